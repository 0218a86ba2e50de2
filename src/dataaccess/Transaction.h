#pragma once

#include <QString>

// The one guard around a document operation: begun on construction, committed by commit(),
// rolled back when it leaves scope uncommitted (an exception, an early return). A guard
// made while another is open on the same connection joins it: only the outermost commit
// writes, and an inner guard that ends uncommitted dooms the whole operation.
class Transaction {
public:
    // The page cache of the outermost guard on a file (CachePolicy.h): a document's writes take
    // the writing one; a report that writes only its own scratch rows keeps the reading one.
    enum class Cache { Writing, Reading };

    explicit Transaction(const QString& connection = QStringLiteral("ADOConn"),
                         Cache cache = Cache::Writing);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

    // True while any guard is open on the connection. May run on a thread aside, where it
    // answers for the connection standing in there (never in a transaction).
    static bool active(const QString& connection = QStringLiteral("ADOConn"));

private:
    QString m_connection;
    bool m_done = false;
};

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
