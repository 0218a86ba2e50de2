#include "dataaccess/DataAccess.h"

#include "dataaccess/AsideReadConnection.h"
#include "dataaccess/BackgroundWork.h"
#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "dataaccess/DirectStatement.h"
#include "dataaccess/ErrorLog.h"
#include "dataaccess/IdleCheckpoint.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/MeteredFile.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Schema.h"
#include "dataaccess/ServerDatabase.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/SqlFunctions.h"
#include "dataaccess/StalePlan.h"
#include "dataaccess/Transaction.h"
#include "platform/Paths.h"
#include "platform/grid/ConnectionSettings.h"
#include "platform/grid/PagedQueryModel.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <atomic>
#include <optional>
#include <sqlite3.h>

QString databasePath(const QString& fileName) {
    return dataPath(QStringLiteral("data/") + fileName);
}

namespace {

// Set before anything in the program opens a database: SQLite keeps no count of the memory it
// allocates, which nothing reads. The count takes a lock shared by every connection on each
// allocation: some 5-10 % of a walk over the ledger's rows.
[[maybe_unused]] const bool g_sqliteConfigured =
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

QSqlDatabase connection(const QString& given) {
    const QString& name = threadConnection(given);
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isValid() || !db.isOpen())
        throw DbError(QStringLiteral("数据库连接 %1 未打开").arg(name));
    return db;
}

QString errorText(const QSqlError& e) {
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.text();
    return text;
}

// SQLite's primary result code of a failure (SQLITE_BUSY, SQLITE_FULL, ...), 0 when unknown.
// A server's code is a five-character SQLSTATE; SQLite's codes have at most four digits.
int primaryCode(const QSqlError& e) {
    const QString code = e.nativeErrorCode();
    return code.size() == 5 ? 0 : code.toInt() & 0xff;
}

// What the operator is told about a failure the server reported with this SQLSTATE.
DbError::Kind serverKindOf(const QString& state) {
    if (state == u"55P03" || state == u"40P01" || state == u"40001" || state == u"57014")
        return DbError::Kind::Busy; // waited past the time-out, deadlock, conflict
    if (state == u"25006" || state == u"42501")
        return DbError::Kind::ReadOnly;
    if (state.startsWith(QLatin1String("53")) || state == u"58030")
        return DbError::Kind::DiskFull;
    if (state.startsWith(QLatin1String("XX")))
        return DbError::Kind::Corrupt;
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return DbError::Kind::Missing;
    return DbError::Kind::Failed;
}

const QString kBusyMessage =
    QStringLiteral("其他操作员正在保存数据，数据库暂时无法写入，请稍后再试！");

QString logHint() {
    return QStringLiteral("\r\n\r\n详细信息已记入日志文件：") + errorLogPath();
}

// What the operator is told about a failure of SQLite's kind `code`.
DbError::Kind kindOf(int code) {
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError::Kind::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return DbError::Kind::ReadOnly;
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return DbError::Kind::DiskFull;
    case SQLITE_CORRUPT:
        return DbError::Kind::Corrupt;
    case SQLITE_NOTADB:
        return DbError::Kind::NotOurs;
    case SQLITE_CANTOPEN:
        return DbError::Kind::Missing;
    default:
        return DbError::Kind::Failed;
    }
}

QString messageOf(DbError::Kind kind) {
    switch (kind) {
    case DbError::Kind::Busy:
        return kBusyMessage;
    case DbError::Kind::ReadOnly:
        return QStringLiteral("数据库文件或其所在的文件夹是只读的，修改没有保存！") + logHint();
    case DbError::Kind::DiskFull:
        return QStringLiteral("磁盘空间不足或存储设备出错，修改没有保存！") + logHint();
    case DbError::Kind::Corrupt:
        return QStringLiteral("数据库文件已损坏，请从备份恢复数据！") + logHint();
    case DbError::Kind::NotOurs:
        return QStringLiteral("数据库文件不是本系统的数据库！") + logHint();
    case DbError::Kind::Missing:
        return QStringLiteral("数据库文件无法打开或与数据库服务器的连接已断开！") + logHint();
    default:
        return QStringLiteral("数据库操作失败，操作没有完成！") + logHint();
    }
}

} // namespace

DbError statementError(const QSqlError& error, const QString& sql) {
    const QString code = error.nativeErrorCode();
    const DbError::Kind kind = isStalePlan(error) ? DbError::Kind::Failed
                               : code.size() == 5 ? serverKindOf(code)
                                                  : kindOf(primaryCode(error));
    const QString detail = errorText(error) + QStringLiteral(" [") + error.nativeErrorCode() +
                           QStringLiteral("]\n") + sql;
    writeErrorLog(detail);
    return DbError(kind, messageOf(kind), detail);
}

DbError quietStatementError(const QSqlError& error, const QString& sql) {
    // Busy, or interrupted as the file closes.
    const int code = primaryCode(error);
    const bool quiet = error.nativeErrorCode().size() != 5 &&
                       (kindOf(code) == DbError::Kind::Busy || code == SQLITE_INTERRUPT);
    if (!quiet)
        return statementError(error, sql);
    const DbError::Kind kind = code == SQLITE_INTERRUPT ? DbError::Kind::Failed : kindOf(code);
    return DbError(kind, messageOf(kind),
                   errorText(error) + QStringLiteral(" [") + error.nativeErrorCode() +
                       QStringLiteral("]\n") + sql);
}

namespace {
int g_busyTimeoutMs = 15000;
}

int busyTimeout() {
    return g_busyTimeoutMs;
}

void setBusyTimeout(int ms) {
    g_busyTimeoutMs = ms;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen())
            continue;
        if (onServer(name))
            QSqlQuery(db).exec(QStringLiteral("set lock_timeout=%1").arg(ms));
        else
            LockWait::setBusyHandler(name, sqliteHandle(db));
    }
}

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QSqlQuery prepareQuery(const QString& connectionName, const QString& sql,
                       const QVariantList& binds) {
    QSqlQuery q(connection(connectionName));
    q.setForwardOnly(false);
    if (!q.prepare(sql))
        throw statementError(q.lastError(), sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    return q;
}

namespace {

// The statements with values a server connection ran last, prepared once each: every prepare
// and its release is a round trip to the server, and most statements run many times.
struct KeptStatements {
    QHash<QString, QSqlQuery> bySql;
    QStringList order; // least recently used first
};

constexpr int kKeptStatements = 300;

QHash<QString, KeptStatements>& keptStatements(const QString& connectionName) {
    static QHash<QString, KeptStatements> kept;
    thread_local QHash<QString, KeptStatements> keptAside;
    return isAsideConnection(connectionName) ? keptAside : kept;
}

QSqlQuery& keptStatement(const QString& connectionName, const QString& sql) {
    KeptStatements& kept = keptStatements(connectionName)[connectionName];
    auto it = kept.bySql.find(sql);
    if (it != kept.bySql.end()) {
        kept.order.removeOne(sql);
        kept.order.append(sql);
        it->finish();
        return *it;
    }
    if (kept.order.size() >= kKeptStatements)
        kept.bySql.remove(kept.order.takeFirst());
    QSqlQuery q(connection(connectionName));
    q.setForwardOnly(false);
    if (!q.prepare(sql))
        throw statementError(q.lastError(), sql);
    kept.order.append(sql);
    return *kept.bySql.insert(sql, q);
}

// A statement run once on a server. Its plan is kept (keptStatement); a plan made before a
// table changed its columns is made again.
QSqlQuery runOnServer(const QString& given, const QString& sql, const QVariantList& binds) {
    const QString& connectionName = threadConnection(given);
    checkAsideGoesOn(connectionName);
    // Long work of many short statements (a restored set's upgrade and check) keeps the window
    // answering between them.
    LongWork::beatWhileWaiting();
    if (binds.isEmpty()) {
        // Run as it is: a server prepares only queries and data changes, not DDL or
        // transaction control.
        QSqlQuery q(connection(connectionName));
        q.setForwardOnly(false);
        if (!q.exec(sql))
            throw statementError(q.lastError(), sql);
        // A table made, changed or dropped: the kept plans are made again as they are used.
        static const QRegularExpression ddl(QStringLiteral("^\\s*(create|drop|alter)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
        if (ddl.match(sql).hasMatch())
            keptStatements(connectionName).remove(connectionName);
        return q;
    }
    QSqlQuery& q = keptStatement(connectionName, sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!execPrepared(q, connectionName)) {
        const QSqlError error = q.lastError();
        // Not kept: a statement that could not be prepared again is dropped.
        KeptStatements& kept = keptStatements(connectionName)[connectionName];
        kept.bySql.remove(sql);
        kept.order.removeOne(sql);
        throw statementError(error, sql);
    }
    return q;
}

QSqlQuery runQuery(const QString& connectionName, const QString& sql, const QVariantList& binds) {
    if (onServer(connectionName))
        return runOnServer(connectionName, sql, binds);
    QSqlQuery q = prepareQuery(connectionName, sql, binds);
    // A statement outside a transaction that waits for another connection's lock (a write on
    // its own) waits as a transaction's start does: in the window's thread, shown and stoppable.
    std::optional<LockWait> wait;
    if (!LockWait::current() && !Transaction::active(connectionName))
        wait.emplace(connectionName);
    if (!q.exec())
        throw statementError(q.lastError(), sql);
    return q;
}

} // namespace

QString variantText(const QVariant& value) {
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QString s = QString::number(value.toDouble(), 'f', 6);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        return s;
    }
    default:
        return value.toString();
    }
}

void setSqlText(DmQuery& query, const QString& sql, const QVariantList& binds) {
    query.setSqlText(sql, binds);
}

QString getScalar(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = runQuery(kWorkConnection, sql, binds);
    return q.next() ? variantText(q.value(0)) : QString();
}

QString getCatalogScalar(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = runQuery(kCatalogConnection, sql, binds);
    return q.next() ? variantText(q.value(0)) : QString();
}

int execSql(const QString& sql, const QVariantList& binds) {
    return execSqlOn(kWorkConnection, sql, binds);
}

int execSqlOn(const QString& connectionName, const QString& sql, const QVariantList& binds) {
    QSqlQuery q = runQuery(connectionName, sql, binds);
    return q.numRowsAffected();
}

DbError busyError(const QString& detail) {
    return DbError(DbError::Kind::Busy, kBusyMessage, detail);
}

void execStatementsOn(const QString& connectionName, const QStringList& statements) {
    if (!onServer(connectionName)) {
        for (const QString& sql : statements)
            execSqlOn(connectionName, sql);
        return;
    }
    const QString sql = statements.join(QLatin1Char(';'));
    QSqlQuery q = runOnServer(connectionName, sql, {});
    // The server answers each statement; the driver reports the first answer only, and a later
    // statement's failure with the next.
    while (q.nextResult()) {
    }
    if (q.lastError().isValid())
        throw statementError(q.lastError(), sql);
}

DmQuery& openSelect(const QString& sql, const QVariantList& binds) {
    DmQuery& q = F_DataModule->QuerySelect();
    openQuery(q, sql, binds);
    return q;
}

void openQuery(DmQuery& query, const QString& sql, const QVariantList& binds) {
    query.setSqlText(sql, binds);
    query.open();
}

QList<QSqlRecord> selectRecords(const QString& sql, const QVariantList& binds,
                                const QString& connectionName) {
    QSqlQuery q = runQuery(connectionName, sql, binds);
    QList<QSqlRecord> rows;
    while (q.next())
        rows.append(q.record());
    return rows;
}

namespace {

QHash<QString, QHash<QString, QSqlQuery>>& statementCache(const QString& connectionName) {
    static QHash<QString, QHash<QString, QSqlQuery>> cache;
    thread_local QHash<QString, QHash<QString, QSqlQuery>> cacheAside;
    return isAsideConnection(connectionName) ? cacheAside : cache;
}

} // namespace

QSqlQuery& cachedQuery(const QString& sql, const QString& given) {
    const QString& connectionName = threadConnection(given);
    auto& perConnection = statementCache(connectionName)[connectionName];
    auto it = perConnection.find(sql);
    if (it == perConnection.end()) {
        QSqlQuery q(connection(connectionName));
        setForwardWalk(q);
        if (!q.prepare(sql))
            throw statementError(q.lastError(), sql);
        it = perConnection.insert(sql, q);
    }
    it->finish();
    return *it;
}

void execCached(QSqlQuery& query) {
    // The statement is mended where it is the working connection's, whose transactions are
    // known; elsewhere it is only run.
    const QString& work = threadConnection(kWorkConnection);
    const QSqlDatabase db = QSqlDatabase::database(work, false);
    const bool onWork = db.isOpen() && db.driver() == query.driver();
    if (!(onWork ? execPrepared(query, work) : query.exec()))
        throw statementError(query.lastError(), query.lastQuery());
}

bool isStalePlan(const QSqlError& error) {
    const QString state = error.nativeErrorCode();
    if (state == u"XX000")
        return errorText(error).contains(QLatin1String("cache lookup failed"));
    // Feature not supported (a plan's result type changed), undefined table, object or function.
    return state == u"0A000" || state == u"42P01" || state == u"42704" || state == u"42883";
}

bool execPrepared(QSqlQuery& query, const QString& connectionName) {
    if (query.exec())
        return true;
    if (!isStalePlan(query.lastError()) || Transaction::active(connectionName))
        return false;
    const QVariantList values = query.boundValues();
    if (!query.prepare(query.lastQuery()))
        return false;
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    return query.exec();
}

QString likeEscaped(const QString& text) {
    QString escaped;
    for (QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_')
            escaped.append(u'!');
        escaped.append(c);
    }
    return escaped;
}

QString likeContains(const QString& text) {
    return QLatin1Char('%') + likeEscaped(text.left(kSearchTextLimit)) + QLatin1Char('%');
}

QString likeStarts(const QString& text) {
    return likeEscaped(text.left(kSearchTextLimit)) + QLatin1Char('%');
}

QString withoutIndex(const QString& column, bool hidden) {
    if (!hidden || onServer(kWorkConnection))
        return column;                // the server's planner weighs the index itself
    return QLatin1Char('+') + column; // SQLite's unary plus hides the column from its indexes
}

void setForwardWalk(QSqlQuery& query) {
    // A server connection in row-by-row mode cannot run another statement before the
    // result is read to its end: there the result is read at once.
    query.setForwardOnly(!query.driver() || query.driver()->dbmsType() != QSqlDriver::PostgreSQL);
}

qint64 lastInsertId() {
    return getScalar(lastInsertIdSql(dbKind(kWorkConnection))).toLongLong();
}

bool tableExists(const QString& table, const QString& connectionName) {
    QSqlQuery q = runQuery(connectionName, tableExistsSql(dbKind(connectionName)), {table});
    return q.next() && q.value(0).toInt() > 0;
}

bool hasColumn(const QString& table, const QString& column) {
    return QSqlDatabase::database(kWorkConnection, false).record(table).contains(column);
}

void dropTableIfExists(const QString& table) {
    try {
        // Freeing a large table's pages takes no step to beat from: during long work the drop
        // runs aside.
        if (tableExists(table))
            LongWork::execAside(kWorkConnection, QStringLiteral("drop table \"%1\"").arg(table));
    } catch (const DbError&) {
        // A table that cannot be dropped stays; the caller goes on.
    }
}

namespace {

// The size the log file is cut back to when it starts over.
constexpr qint64 kLogLimitBytes = 4194304;

void applySettings(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("pragma busy_timeout=%1").arg(g_busyTimeoutMs));
    q.exec(QStringLiteral("pragma journal_mode=wal"));
    // A document the operator saw saved survives a power cut: every commit reaches the disk.
    q.exec(QStringLiteral("pragma synchronous=full"));
    // The log is folded back at idle moments (IdleCheckpoint), outside the operators' waits;
    // the automatic checkpoint inside a commit stays only as a backstop for long runs without
    // an idle moment, at about 40 MB of log rather than SQLite's 4 MB, so a back-dated audit
    // that rewrites a long ledger history does not wait on the disk. Each time the log
    // starts over, its file is cut back to 4 MB.
    q.exec(QStringLiteral("pragma wal_autocheckpoint=10000"));
    q.exec(QStringLiteral("pragma journal_size_limit=%1").arg(kLogLimitBytes));
    if (sqlite3* const h = sqliteHandle(db))
        registerSqlFunctions(h);
}

// A connection that counts a long result aside, in a thread of its own: it reads with the
// program's SQL functions and never writes.
std::function<void()> setUpAsideConnection(QSqlDatabase& db) {
    if (db.driverName() == QLatin1String("QPSQL")) {
        try {
            setUpReadingServerConnection(db);
        } catch (const DbError&) {
            return {}; // its count fails and is taken in the window's thread
        }
        return serverCanceller(db);
    }
    QSqlQuery q(db);
    q.exec(QStringLiteral("pragma busy_timeout=%1").arg(g_busyTimeoutMs));
    q.exec(QStringLiteral("pragma query_only=1"));
    q.finish();
    sqlite3* const h = sqliteHandle(db);
    if (!h)
        return {};
    CachePolicy::setCache(h, CachePurpose::ReadingAside);
    registerSqlFunctions(h);
    return [h] { sqlite3_interrupt(h); };
}

// Set before any connection opens, for a file as for a server.
[[maybe_unused]] const bool g_asideSetUp =
    (PagedQueryModel::setAsideSetup(setUpAsideConnection), true);

// What a thread aside hands back (a reading's follow-up writing its rows, a count) runs on the
// working connection: never from inside one of its statements, a commit aside, a long work's
// transaction, which a rollback would take it with, or a transaction's wait for the write lock.
// It waits until the long work or the transaction ends (LongWork::Scope and Transaction post it
// again).
[[maybe_unused]] const bool g_handBackGated =
    (PagedQueryModel::setHandBackGate([] { return idleBetweenCommands(kWorkConnection); }), true);

// After every outermost commit or rollback, and after a transaction that failed to begin, in
// this order: the connection's page cache back to what it keeps outside a write; after a commit,
// the connection's log folded back a while after its last commit (IdleCheckpoint); on the
// working connection, the month-end balances built a while after a commit that changed the
// ledger (BalanceBuilder), or what a rollback undid forgotten, and what the gate held back during
// the transaction posted again.
[[maybe_unused]] const bool g_transactionsFollowed =
    (Transaction::addEndListener([](const QString& connection, Transaction::Ended) {
         CachePolicy::transactionEnds(connection);
     }),
     Transaction::addEndListener([](const QString& connection, Transaction::Ended ended) {
         if (ended == Transaction::Ended::Committed)
             IdleCheckpoint::noteCommit(connection);
     }),
     Transaction::addEndListener([](const QString& connection, Transaction::Ended ended) {
         if (connection != kWorkConnection)
             return;
         if (ended == Transaction::Ended::Committed)
             MonthBalances::buildAfterCommit();
         else
             MonthBalances::takeChanged(); // undone with the rest
     }),
     Transaction::addEndListener([](const QString& connection, Transaction::Ended) {
         if (connection == kWorkConnection)
             PagedQueryModel::handBackDeferred();
     }),
     true);

// The error of a database file that could not be used, in the program's words, naming it.
DbError fileError(DbError::Kind kind, const QString& path, const QString& detail) {
    const QString fileName = QFileInfo(path).fileName();
    QString message;
    switch (kind) {
    case DbError::Kind::Missing:
        message = QStringLiteral("找不到数据库文件 %1").arg(fileName);
        break;
    case DbError::Kind::ReadOnly:
        message = QFileInfo(QFileInfo(path).absolutePath()).isWritable()
                      ? QStringLiteral("数据库文件 %1 是只读文件，本系统无法写入！\r\n\r\n"
                                       "请取消它的只读属性（或检查文件权限）后再试。")
                            .arg(fileName)
                      : QStringLiteral("数据文件夹“%1”是只读的或没有写入权限，无法使用其中的"
                                       "数据库文件 %2！\r\n\r\n请检查文件夹的权限后再试。")
                            .arg(QFileInfo(path).absolutePath(), fileName);
        break;
    case DbError::Kind::DiskFull:
        message =
            QStringLiteral("读写数据库文件 %1 时出错：磁盘空间不足或存储设备故障！").arg(fileName);
        break;
    case DbError::Kind::NotOurs:
        message = QStringLiteral("数据库文件 %1 不是本系统的数据库").arg(fileName);
        break;
    case DbError::Kind::Corrupt:
        message = QStringLiteral("数据库文件 %1 已损坏，请从备份恢复数据！").arg(fileName);
        break;
    case DbError::Kind::Busy:
        message = kBusyMessage;
        break;
    default:
        message = QStringLiteral("无法打开数据库文件 %1！").arg(fileName) + logHint();
        break;
    }
    if (detail != message)
        writeErrorLog(path + QStringLiteral(": ") + detail);
    return DbError(kind, message, detail);
}

// A file this program is to work on: there, writable, in a writable folder (write-ahead log
// and lock files go beside it).
void checkUsable(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile())
        throw fileError(DbError::Kind::Missing, path, QStringLiteral("missing"));
    if (!QFileInfo(file.absolutePath()).isWritable())
        throw fileError(DbError::Kind::ReadOnly, path, QStringLiteral("folder not writable"));
    if (!file.isWritable())
        throw fileError(DbError::Kind::ReadOnly, path, QStringLiteral("file not writable"));
}

// A database of this system holds the tables its kind needs. A file that cannot be read is
// reported for what went wrong (a full disk, a damaged file), not as somebody else's.
void checkOurs(QSqlDatabase& db, const QString& path, const QStringList& required) {
    QSqlQuery q(db);
    const auto fail = [&path](const QSqlError& e) {
        const int code = primaryCode(e);
        return fileError(code == SQLITE_ERROR ? DbError::Kind::NotOurs : kindOf(code), path,
                         errorText(e) + QStringLiteral(" [") + e.nativeErrorCode() +
                             QLatin1Char(']'));
    };
    if (!q.exec(QStringLiteral("select count(*) from sqlite_master")))
        throw fail(q.lastError());
    q.finish();
    if (!q.prepare(
            QStringLiteral("select count(*) from sqlite_master where type='table' and name=?")))
        throw fail(q.lastError());
    for (const QString& table : required) {
        q.addBindValue(table);
        if (!q.exec() || !q.next())
            throw fail(q.lastError());
        if (q.value(0).toInt() == 0)
            throw fileError(DbError::Kind::NotOurs, path, QStringLiteral("no table ") + table);
        q.finish();
    }
}

} // namespace

void openDatabaseFile(const QString& connectionName, const QString& path, bool mustExist,
                      const QStringList& requiredTables) {
    installMeteredFiles();
    closeConnection(connectionName);
    if (mustExist)
        checkUsable(path);
    else if (!QFileInfo::exists(path))
        createPrivateFile(path); // a new database is its owner's alone
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyTimeoutMs));
    if (!db.open()) {
        const QSqlError e = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw fileError(kindOf(primaryCode(e)), path, errorText(e));
    }
    try {
        if (mustExist)
            checkOurs(db, path, requiredTables);
        applySettings(db);
        LockWait::setBusyHandler(connectionName, sqliteHandle(db));
        CachePolicy::setOpenedCache(connectionName, sqliteHandle(db));
        LongWork::connectionOpened(connectionName);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
}

sqlite3* openThreadConnection(const QString& connectionName, const QString& path,
                              CachePurpose cache) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(g_busyTimeoutMs));
    if (!QFileInfo(path).isFile() || !db.open()) {
        const QSqlError e = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw fileError(kindOf(primaryCode(e)), path, errorText(e));
    }
    applySettings(db);
    CachePolicy::setCache(sqliteHandle(db), cache);
    return sqliteHandle(db);
}

namespace {

// The aside reading connection standing in for the working connection in this thread, and
// whether it was interrupted.
thread_local const QString* t_asideConnection = nullptr;
thread_local const std::atomic<bool>* t_asideStopped = nullptr;
std::atomic<int> g_asideConnections{0};

// Between steps of a statement on a file: a non-zero answer stops it.
int asideStopRequested(void* stopped) {
    return static_cast<const std::atomic<bool>*>(stopped)->load() ? 1 : 0;
}

} // namespace

AsideReadConnection::AsideReadConnection(const ConnectionSettings& source)
    : m_name(QStringLiteral("jxc-aside-read-%1").arg(++g_asideConnections)) {
    if (source.onServer()) {
        openReadingServerConnection(m_name, source);
        m_cancel = serverCanceller(QSqlDatabase::database(m_name, false));
    } else {
        m_handle = openThreadConnection(m_name, source.database, CachePurpose::ReadingAside);
        QSqlQuery(QSqlDatabase::database(m_name, false))
            .exec(QStringLiteral("pragma query_only=1"));
        if (m_handle)
            sqlite3_progress_handler(m_handle, 1000, asideStopRequested, &m_stopped);
    }
    t_asideConnection = &m_name;
    t_asideStopped = &m_stopped;
}

AsideReadConnection::~AsideReadConnection() {
    finalizeDirectStatements(m_name);
    statementCache(m_name).remove(m_name);
    keptStatements(m_name).remove(m_name);
    t_asideConnection = nullptr;
    t_asideStopped = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void AsideReadConnection::interrupt() {
    m_stopped = true;
    if (m_handle)
        sqlite3_interrupt(m_handle);
    else if (m_cancel)
        m_cancel();
}

const QString& threadConnection(const QString& connection) {
    return t_asideConnection && connection == kWorkConnection ? *t_asideConnection : connection;
}

bool isAsideConnection(const QString& connection) {
    return t_asideConnection && connection == *t_asideConnection;
}

void checkAsideGoesOn(const QString& connection) {
    if (t_asideStopped && *t_asideStopped && isAsideConnection(connection))
        throw DbError(QStringLiteral("数据库操作已中止"));
}

void closeConnection(const QString& connectionName) {
    if (!QSqlDatabase::contains(connectionName))
        return;
    if (F_DataModule)
        F_DataModule->closeQueriesOn(connectionName);
    PagedQueryModel::stopAsideCounts(); // the counting thread's connection to the file closes too
    // And the program's own work on the file (the log folded back, the month-end balances).
    if (connectionName == kWorkConnection)
        MonthBalances::stopBuilding();
    if (const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.isOpen() && db.driverName() == QLatin1String("QSQLITE"))
        BackgroundWork::stop(db.databaseName());
    statementCache(connectionName).remove(connectionName);
    keptStatements(connectionName).remove(connectionName);
    finalizeDirectStatements(connectionName);
    MonthBalances::connectionClosed(connectionName);
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen() && db.driverName() == QLatin1String("QSQLITE")) {
            // Lets SQLite gather the statistics its planner lacks for the tables this
            // session searched (the period queries over years of ledger rows pick their date
            // index only with them); sampled, so it costs a fraction of a second on a large
            // set. A database that cannot be written just keeps what it has.
            QSqlQuery q(db);
            q.exec(QStringLiteral("pragma analysis_limit=1000"));
            q.exec(QStringLiteral("pragma optimize"));
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
}

qint64 logFileBytes(const QSqlDatabase& db) {
    return QFileInfo(db.databaseName() + QStringLiteral("-wal")).size();
}

void checkpointDatabase(const QString& connectionName) {
    const QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen() || onServer(connectionName))
        return;
    // Interrupted as its file closes, or kept waiting by another session: not an error, the
    // next idle moment checkpoints again.
    const QString sql = QStringLiteral("pragma wal_checkpoint(passive)");
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw quietStatementError(q.lastError(), sql);
    q.finish();
    // A log grown far past its limit (a settlement, a recompute, an import) is cut back here
    // rather than by the next commit that starts it over, which would wait for the file system
    // to free hundreds of megabytes. Only where nobody writes or reads an older state at this
    // moment: it does not wait for them (the next checkpoint tries again).
    sqlite3* const handle = sqliteHandle(db);
    if (handle && logFileBytes(db) > kLogLimitBytes) {
        sqlite3_busy_timeout(handle, 0);
        sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        LockWait::setBusyHandler(connectionName, handle);
    }
}

namespace {
QString g_currentFile;
}

void connectDatabase(const QString& fileName) {
    g_currentFile.clear();
    const QStringList required{QStringLiteral("jxc_xtcs"), QStringLiteral("jxc_admin")};
    if (isServerKey(fileName))
        openServerDatabase(kWorkConnection, serverTarget(fileName), required);
    else
        openDatabaseFile(kWorkConnection, databasePath(fileName), true, required);
    g_currentFile = fileName;
}

QString currentDatabaseFile() {
    return g_currentFile;
}

void closeDatabase() {
    closeConnection(kWorkConnection);
    g_currentFile.clear();
}

void connectCatalog() {
    openDatabaseFile(kCatalogConnection, databasePath(kCatalogDbFile), true,
                     {QStringLiteral("jxc_xtzt")});
    // A catalogue made by an older version lacks the columns of server sets.
    const QSqlRecord columns = QSqlDatabase::database(kCatalogConnection).record("jxc_xtzt");
    for (const ColumnDef& c : catalogTable().columns)
        if (!columns.contains(c.name))
            execSqlOn(kCatalogConnection, QStringLiteral("alter table jxc_xtzt add column %1 %2")
                                              .arg(c.name, columnType(DbKind::File, c.type)));
}

void disconnectCatalog() {
    closeConnection(kCatalogConnection);
}
