#include "dataaccess/Transaction.h"

#include "dataaccess/AsideReadConnection.h"
#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// The turns in which a shown wait asks a server for the write lock, from the first: the wait is
// looked at (and the window painted) between two, so a turn and its round trip hold the window
// for no longer than a beat of long work does.
constexpr int kServerTurnMs = LongWork::kBeatMs;

struct State {
    int depth = 0;
    bool doomed = false;
};

// Stops a Debug build unless the calling thread owns `connection`, or nobody does (not opened,
// or closed): Qt hands a connection to the thread that opened it and to no other.
void assertOwnedHere(const QString& connection) {
    Q_ASSERT_X(
        !QSqlDatabase::contains(connection) || QSqlDatabase::database(connection, false).isValid(),
        "Transaction", "a connection's transactions belong to the thread that owns the connection");
    Q_UNUSED(connection);
}

// The guards open on each connection. An entry is touched only by the thread that owns its
// connection (asserted); the table is guarded, as threads with connections of their own add
// entries while others use theirs. An entry stays where it is as others are added.
class Register {
public:
    static Register& instance() {
        static Register r;
        return r;
    }

    // The entry of `connection`, made on first use.
    State& of(const QString& connection) {
        assertOwnedHere(connection);
        const std::lock_guard lock(m_mutex);
        return m_states[connection];
    }

    // The number of guards open on `connection`.
    int depth(const QString& connection) {
        assertOwnedHere(connection);
        const std::lock_guard lock(m_mutex);
        const auto it = m_states.find(connection);
        return it == m_states.end() ? 0 : it->second.depth;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<QString, State> m_states;
};

// The listeners called as each outermost guard ends, in the order they were added.
class EndListeners {
public:
    static EndListeners& instance() {
        static EndListeners l;
        return l;
    }

    void add(Transaction::EndListener listener) {
        const std::lock_guard lock(m_mutex);
        m_listeners.push_back(std::move(listener));
    }

    // Calls each, outside the lock: a listener may add another.
    void notify(const QString& connection, Transaction::Ended ended) {
        std::vector<Transaction::EndListener> listeners;
        {
            const std::lock_guard lock(m_mutex);
            listeners = m_listeners;
        }
        for (const Transaction::EndListener& listener : listeners)
            listener(connection, ended);
    }

private:
    std::mutex m_mutex;
    std::vector<Transaction::EndListener> m_listeners;
};

void undo(const QString& connection) {
    try {
        execSqlOn(connection, QStringLiteral("rollback"));
    } catch (const DbError&) {
        // Nothing left to undo: SQLite may already have rolled back on its own.
    }
}

void rollback(const QString& connection) {
    undo(connection);
    EndListeners::instance().notify(connection, Transaction::Ended::RolledBack);
}

// Begins a server's transaction and runs `lockSql` in the same round trip, whose last row
// answers whether it took the set's write lock: false, with the transaction rolled back, when it
// did not. A lock not had is no error, so nothing of the try reaches the server's log.
bool beginOnServerIfLocked(const QString& connection, const QString& lockSql) {
    const QString sql = beginSql(DbKind::Server) + QLatin1Char(';') + lockSql;
    QSqlQuery q(QSqlDatabase::database(connection, false));
    bool locked = false;
    bool answered = false;
    if (q.exec(sql)) {
        do {
            if (q.isSelect() && q.next()) {
                locked = q.value(0).toBool();
                answered = true;
            }
        } while (q.nextResult());
    }
    if (q.lastError().isValid() || !answered) {
        const QSqlError error = q.lastError();
        undo(connection);
        throw statementError(error, sql);
    }
    if (locked)
        return true;
    undo(connection);
    return false;
}

// Begins a server's transaction with the set's write lock; a failure leaves no transaction open.
// Shown, the lock is waited for in the server's queue in turns of kServerTurnMs that cannot fail,
// each rolled back when the lock did not come, the wait looked at between them; not waiting, once
// with a try that answers whether it was free; else in one round trip, waiting for the busy
// time-out (the session's lock_timeout).
void beginOnServer(const QString& connection, bool waits) {
    LockWait wait(connection, waits);
    if (!waits) {
        if (!beginOnServerIfLocked(connection, tryWriteLockSql()))
            throw busyError(QStringLiteral("not waiting for the write lock\n") + tryWriteLockSql());
        return;
    }
    if (!wait.shown()) {
        try {
            execStatementsOn(connection, {beginSql(DbKind::Server), writeLockSql()});
        } catch (const DbError&) {
            undo(connection);
            throw;
        }
        return;
    }
    // The rest of the transaction waits for its other locks as long as ever.
    const QString turn = writeLockTurnSql(kServerTurnMs, busyTimeout());
    while (!beginOnServerIfLocked(connection, turn))
        if (!wait.goOn())
            throw busyError(QStringLiteral("stopped waiting for the write lock\n") +
                            writeLockSql());
}

// Begins a file's transaction with its write lock ("begin immediate"). Not waiting, the lock
// found held is no error for the log.
void beginOnFile(const QString& connection, bool waits) {
    LockWait wait(connection, waits);
    const QString sql = beginSql(DbKind::File);
    if (waits) {
        execSqlOn(connection, sql);
        return;
    }
    QSqlQuery q(QSqlDatabase::database(connection, false));
    if (!q.exec(sql))
        throw quietStatementError(q.lastError(), sql);
}

} // namespace

Transaction::Transaction(const QString& connection, Cache cache, Wait wait)
    : m_connection(connection) {
    State& s = Register::instance().of(connection);
    if (s.depth == 0) {
        const bool waits = wait == Wait::ForLock;
        if (dbKind(connection) == DbKind::Server) {
            try {
                beginOnServer(connection, waits);
            } catch (const DbError&) {
                EndListeners::instance().notify(connection, Ended::RolledBack);
                throw;
            }
        } else {
            if (cache == Cache::Writing)
                CachePolicy::writingBegins(connection);
            try {
                beginOnFile(connection, waits);
            } catch (const DbError&) {
                EndListeners::instance().notify(connection, Ended::RolledBack);
                throw;
            }
        }
        s.doomed = false;
    }
    ++s.depth;
}

Transaction::~Transaction() {
    if (m_done)
        return;
    State& s = Register::instance().of(m_connection);
    --s.depth;
    if (s.depth == 0)
        rollback(m_connection);
    else
        s.doomed = true;
}

void Transaction::commit() {
    if (m_done)
        return;
    State& s = Register::instance().of(m_connection);
    m_done = true;
    --s.depth;
    if (s.depth > 0)
        return;
    if (s.doomed) {
        rollback(m_connection);
        throw DbError(QStringLiteral("操作未能完成，所做的修改已全部撤销。"));
    }
    try {
        LongWork::execAside(m_connection, QStringLiteral("commit"));
    } catch (const DbError&) {
        rollback(m_connection);
        throw;
    }
    EndListeners::instance().notify(m_connection, Ended::Committed);
}

bool Transaction::active(const QString& given) {
    // A thread's aside reading connection (AsideReadConnection) is never in a transaction: such
    // a thread never touches the register.
    const QString& connection = threadConnection(given);
    return !isAsideConnection(connection) && Register::instance().depth(connection) > 0;
}

void Transaction::addEndListener(EndListener listener) {
    EndListeners::instance().add(std::move(listener));
}

bool idleBetweenCommands(const QString& connection) {
    return !Transaction::active(connection) && !LockWait::current() && !LongWork::running();
}

ReadSnapshot::ReadSnapshot(const QString& connection) : m_connection(threadConnection(connection)) {
    if (Transaction::active(m_connection) || dbKind(m_connection) == DbKind::Server)
        return;
    // Deferred: the first read takes the snapshot, and no lock is taken for writing.
    execSqlOn(m_connection, QStringLiteral("begin"));
    m_begun = true;
}

ReadSnapshot::~ReadSnapshot() {
    if (!m_begun)
        return;
    try {
        LongWork::execAside(m_connection, QStringLiteral("commit"));
    } catch (const DbError&) {
        // Nothing was written: ending the read cannot lose anything.
    }
}
