#include "dataaccess/WritesWhenFree.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/ServerDatabase.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/Transaction.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QTimer>
#include <sqlite3.h>

namespace {

using WritesWhenFree::Statement;

// The connection a kept write of a set other than the working connection's is written on.
const QString kSideConnection = QStringLiteral("jxc-writes-when-free");
constexpr int kRetryMs = 500;

struct Entry {
    QString dbFile; // as the working connection names it (a file in data/ or a server key)
    QString path;   // a file's full path, fixed when the write was made
    QList<Statement> statements;
};

QList<Entry>& kept() {
    static QList<Entry> entries;
    return entries;
}

enum class Outcome { Written, Busy, Failed };

void rollbackQuietly(const QString& connection) {
    QSqlQuery(QSqlDatabase::database(connection, false)).exec(QStringLiteral("rollback"));
}

// Begins a transaction holding the set's write lock, without waiting for another's.
Outcome beginWithoutWaiting(const QString& connection) {
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    QSqlQuery q(db);
    if (onServer(connection)) {
        // The statements themselves wait no longer for a lock of another's (a table cleared).
        const QString lock = tryWriteLockSql();
        if (!q.exec(QStringLiteral("begin")) ||
            !q.exec(QStringLiteral("set local lock_timeout=200")) || !q.exec(lock) || !q.next()) {
            const DbError e = statementError(q.lastError(), lock);
            rollbackQuietly(connection);
            return e.kind() == DbError::Kind::Busy ? Outcome::Busy : Outcome::Failed;
        }
        if (q.value(0).toBool())
            return Outcome::Written;
        q.finish();
        rollbackQuietly(connection);
        return Outcome::Busy;
    }
    sqlite3* const handle = sqliteHandle(db);
    if (handle)
        sqlite3_busy_timeout(handle, 0);
    const QString sql = beginSql(DbKind::File);
    const bool begun = q.exec(sql);
    LockWait::setBusyHandler(connection, handle);
    if (begun)
        return Outcome::Written;
    // Busy is the expected answer while another writes: not an error worth the log.
    if (quietStatementError(q.lastError(), sql).kind() == DbError::Kind::Busy)
        return Outcome::Busy;
    statementError(q.lastError(), sql);
    return Outcome::Failed;
}

Outcome writeOn(const QString& connection, const QList<Statement>& statements) {
    if (const Outcome begun = beginWithoutWaiting(connection); begun != Outcome::Written)
        return begun;
    try {
        for (const Statement& s : statements)
            execSqlOn(connection, s.sql, s.binds);
        execSqlOn(connection, QStringLiteral("commit"));
    } catch (const DbError& e) {
        rollbackQuietly(connection);
        return e.kind() == DbError::Kind::Busy ? Outcome::Busy : Outcome::Failed;
    }
    return Outcome::Written;
}

Outcome attempt(const Entry& entry) {
    if (currentDatabaseFile() == entry.dbFile) {
        // Inside one of the program's own transactions: written after its commit.
        if (Transaction::active())
            return Outcome::Busy;
        return writeOn(kWorkConnection, entry.statements);
    }
    try {
        if (isServerKey(entry.dbFile))
            openServerDatabase(kSideConnection, serverTarget(entry.dbFile));
        else
            openDatabaseFile(kSideConnection, entry.path, true);
    } catch (const DbError& e) {
        closeConnection(kSideConnection);
        return e.kind() == DbError::Kind::Busy ? Outcome::Busy : Outcome::Failed;
    }
    const Outcome outcome = writeOn(kSideConnection, entry.statements);
    closeConnection(kSideConnection);
    return outcome;
}

// In the window's thread, whose event loop runs it; null without an application.
QTimer* retryTimer() {
    static QPointer<QTimer> t;
    if (!t && QCoreApplication::instance()) {
        t = new QTimer(QCoreApplication::instance());
        t->setInterval(kRetryMs);
        QObject::connect(t, &QTimer::timeout, [] { WritesWhenFree::flush(); });
        // A commit of the program's own means the lock was free a moment ago.
        Transaction::addEndListener([](const QString& connection, Transaction::Ended ended) {
            if (connection != kWorkConnection || ended != Transaction::Ended::Committed)
                return;
            if (QTimer* timer = t)
                QMetaObject::invokeMethod(
                    timer,
                    [] {
                        if (!kept().isEmpty())
                            WritesWhenFree::flush();
                    },
                    Qt::QueuedConnection);
        });
    }
    return t;
}

} // namespace

bool writeLockFreeNow(const QString& connection) {
    if (Transaction::active(connection))
        return true;
    if (!QSqlDatabase::database(connection, false).isOpen())
        return false;
    if (beginWithoutWaiting(connection) != Outcome::Written)
        return false;
    rollbackQuietly(connection);
    return true;
}

namespace WritesWhenFree {

bool write(const QList<Statement>& statements) {
    const QString dbFile = currentDatabaseFile();
    if (dbFile.isEmpty() || statements.isEmpty())
        return false;
    Entry entry{dbFile, isServerKey(dbFile) ? QString() : databasePath(dbFile), statements};
    const Outcome outcome = attempt(entry);
    if (outcome != Outcome::Busy)
        return outcome == Outcome::Written;
    kept().append(std::move(entry));
    if (QTimer* t = retryTimer(); t && !t->isActive())
        t->start();
    return false;
}

bool flush() {
    static bool running = false;
    if (running)
        return kept().isEmpty();
    running = true;
    for (qsizetype i = 0; i < kept().size();) {
        if (attempt(kept().at(i)) == Outcome::Busy)
            ++i;
        else
            kept().removeAt(i);
    }
    running = false;
    if (QTimer* t = retryTimer()) {
        if (kept().isEmpty())
            t->stop();
        else if (!t->isActive())
            t->start();
    }
    return kept().isEmpty();
}

int pending() {
    return int(kept().size());
}

} // namespace WritesWhenFree

WriteWhenFree::WriteWhenFree(QObject* parent, const QString& connection)
    : QObject(parent), m_connection(connection) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kRetryMs);
    connect(&m_timer, &QTimer::timeout, this, &WriteWhenFree::retry);
}

bool WriteWhenFree::run(Write write) {
    m_write = std::move(write);
    m_timer.stop();
    if (tryNow())
        return true;
    m_timer.start();
    return false;
}

void WriteWhenFree::cancel() {
    m_write = {};
    m_timer.stop();
}

bool WriteWhenFree::tryNow() {
    if (!writeLockFreeNow(m_connection))
        return false;
    try {
        // Another program may take the lock between the look and the write: the write then
        // waits for it as any write does.
        const Write write = m_write;
        write();
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::Busy)
            throw;
        return false;
    }
    m_write = {};
    return true;
}

void WriteWhenFree::retry() {
    if (!m_write)
        return;
    // Never inside an operation of the window's: its transaction holds the connection.
    if ((m_mayTry && !m_mayTry()) || Transaction::active(m_connection)) {
        m_timer.start();
        return;
    }
    try {
        if (!tryNow())
            m_timer.start();
    } catch (const DbError&) {
        m_write = {};
    }
}
