#pragma once

#include <QString>
#include <functional>

// The one guard around a document operation: begun on construction, committed by commit(),
// rolled back when it leaves scope uncommitted (an exception, an early return). A guard
// made while another is open on the same connection joins it: only the outermost commit
// writes, and an inner guard that ends uncommitted dooms the whole operation.
//
// Each connection's guards are counted in a register entry of its own, which belongs to the
// thread that owns the connection (the thread that opened it: Qt hands a connection to no
// other): a guard, its commit and active() run in that thread, which a Debug build asserts.
// The program's own transactions are the window thread's; a thread aside that reads in the
// working connection's stead is never in one. The register itself is guarded, as connections
// of several threads may each have an entry.
//
// On a server the outermost guard takes the set's write lock as it begins (writeLockSql); on a
// file its "begin immediate" takes the file's. A wait for another connection's lock there is a
// LockWait: the window's thread shows it and lets the operator stop it (the guard then throws
// the busy error, having begun nothing). A guard that must not wait (a write kept for later,
// KeptWrites.h) throws the busy error at once when another holds the lock, written to no log;
// on a server it asks with a try (tryWriteLockSql), so a lock found held is no error there.
class Transaction {
public:
    // The page cache of the outermost guard on a file (CachePolicy.h): a document's writes take
    // the writing one; a report that writes only its own scratch rows keeps the reading one.
    enum class Cache { Writing, Reading };
    // Whether the outermost guard waits for another's write lock as it begins.
    enum class Wait { ForLock, Not };

    explicit Transaction(const QString& connection = QStringLiteral("ADOConn"),
                         Cache cache = Cache::Writing, Wait wait = Wait::ForLock);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

    // True while any guard is open on the connection. May run on a thread aside, where it
    // answers for the connection standing in there (never in a transaction).
    static bool active(const QString& connection = QStringLiteral("ADOConn"));

    // What is done as a transaction ends: once the outermost guard on a connection has committed
    // or rolled back (left uncommitted, doomed by an inner guard, a commit that failed), or a
    // transaction failed to begin, each listener is called on that thread with the connection's
    // name and how it ended, in the order the listeners were added; never after an inner
    // guard's commit. Added once by their owners, at start-up or on first use, and kept for the
    // program's life; adding may run on any thread.
    enum class Ended { Committed, RolledBack };
    using EndListener = std::function<void(const QString& connection, Ended ended)>;
    static void addEndListener(EndListener listener);

private:
    QString m_connection;
    bool m_done = false;
};

// Whether work the window's thread starts by itself from its event loop (what a thread aside
// hands back, a write kept for later) may reach `connection` now: no guard is open on it, no
// transaction waits to begin on it (a LockWait, whose box answers posted events from inside the
// wait) and no long work runs (whose beats answer the event loop from inside its statements and
// transactions). Only in the window's thread.
bool idleBetweenCommands(const QString& connection = QStringLiteral("ADOConn"));

// Reads of several statements in one snapshot of a database file, without its write lock:
// other connections may write and commit meanwhile, and none of it is seen here. Ends when it
// leaves scope; nothing may be written inside it. Inside an open Transaction on the
// connection it reads in that transaction. On a server each statement reads on its own. May run
// on a thread aside: it reads on the connection standing in there (threadConnection).
class ReadSnapshot {
public:
    explicit ReadSnapshot(const QString& connection = QStringLiteral("ADOConn"));
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    QString m_connection;
    bool m_begun = false;
};
