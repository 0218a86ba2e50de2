#include "dataaccess/Transaction.h"

#include "dataaccess/AsideReadConnection.h"
#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/IdleCheckpoint.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/SqlDialect.h"
#include "platform/grid/PagedQueryModel.h"

#include <QHash>

namespace {

struct State {
    int depth = 0;
    bool doomed = false;
};

QHash<QString, State>& states() {
    static QHash<QString, State> map;
    return map;
}

void rollback(const QString& connection) {
    try {
        execSqlOn(connection, QStringLiteral("rollback"));
    } catch (const DbError&) {
        // Nothing left to undo: SQLite may already have rolled back on its own.
    }
    CachePolicy::transactionEnds(connection);
    if (connection == kWorkConnection) {
        MonthBalances::takeChanged(); // undone with the rest
        PagedQueryModel::handBackDeferred();
    }
}

} // namespace

Transaction::Transaction(const QString& connection, Cache cache) : m_connection(connection) {
    State& s = states()[connection];
    if (s.depth == 0) {
        const DbKind kind = dbKind(connection);
        if (kind == DbKind::Server) {
            // One round trip: the transaction and the set's write lock at once.
            try {
                execStatementsOn(connection, {beginSql(kind), writeLockSql()});
            } catch (const DbError&) {
                rollback(connection);
                throw;
            }
        } else {
            if (cache == Cache::Writing)
                CachePolicy::writingBegins(connection);
            try {
                execSqlOn(connection, beginSql(kind));
            } catch (const DbError&) {
                CachePolicy::transactionEnds(connection);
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
    State& s = states()[m_connection];
    --s.depth;
    if (s.depth == 0)
        rollback(m_connection);
    else
        s.doomed = true;
}

void Transaction::commit() {
    if (m_done)
        return;
    State& s = states()[m_connection];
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
    CachePolicy::transactionEnds(m_connection);
    IdleCheckpoint::noteCommit(m_connection);
    if (m_connection == kWorkConnection) {
        MonthBalances::buildAfterCommit();
        PagedQueryModel::handBackDeferred();
    }
}

bool Transaction::active(const QString& given) {
    // A thread's aside reading connection (AsideReadConnection) is never in a transaction, whose
    // register belongs to the window's thread: such a thread never reads it.
    const QString& connection = threadConnection(given);
    return !isAsideConnection(connection) && states().value(connection).depth > 0;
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
