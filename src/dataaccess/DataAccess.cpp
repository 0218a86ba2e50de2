#include "dataaccess/DataAccess.h"

#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "dataaccess/DirectStatement.h"
#include "dataaccess/SqlFunctions.h"
#include "platform/Paths.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

QString databasePath(const QString& fileName) {
    return dataPath(QStringLiteral("data/") + fileName);
}

namespace {

QSqlDatabase connection(const QString& name) {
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

} // namespace

QSqlQuery prepareQuery(const QString& connectionName, const QString& sql,
                       const QVariantList& binds) {
    QSqlQuery q(connection(connectionName));
    q.setForwardOnly(false);
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError()) + QStringLiteral("\n") + sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    return q;
}

namespace {

QSqlQuery runQuery(const QString& connectionName, const QString& sql, const QVariantList& binds) {
    QSqlQuery q = prepareQuery(connectionName, sql, binds);
    if (!q.exec())
        throw DbError(errorText(q.lastError()) + QStringLiteral("\n") + sql);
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

QHash<QString, QHash<QString, QSqlQuery>>& statementCache() {
    static QHash<QString, QHash<QString, QSqlQuery>> cache;
    return cache;
}

} // namespace

QSqlQuery& cachedQuery(const QString& sql, const QString& connectionName) {
    auto& perConnection = statementCache()[connectionName];
    auto it = perConnection.find(sql);
    if (it == perConnection.end()) {
        QSqlQuery q(connection(connectionName));
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError(errorText(q.lastError()) + QStringLiteral("\n") + sql);
        it = perConnection.insert(sql, q);
    }
    it->finish();
    return *it;
}

void execCached(QSqlQuery& query) {
    if (!query.exec())
        throw DbError(errorText(query.lastError()) + QStringLiteral("\n") + query.lastQuery());
}

qint64 lastInsertId() {
    return getScalar(QStringLiteral("select last_insert_rowid()")).toLongLong();
}

bool tableExists(const QString& table, const QString& connectionName) {
    QSqlQuery q = runQuery(connectionName,
                           QStringLiteral("select count(*) from sqlite_master where "
                                          "type='table' and name=? collate nocase"),
                           {table});
    return q.next() && q.value(0).toInt() > 0;
}

void dropTableIfExists(const QString& table) {
    try {
        if (tableExists(table))
            execSql(QStringLiteral("drop table \"%1\"").arg(table));
    } catch (const DbError&) {
        // A table that cannot be dropped stays; the caller goes on.
    }
}

namespace {

void applySettings(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("pragma busy_timeout=5000"));
    q.exec(QStringLiteral("pragma journal_mode=wal"));
    // A document the operator saw saved survives a power cut: every commit reaches the disk.
    q.exec(QStringLiteral("pragma synchronous=full"));
    // Checkpoint at about 40 MB of log rather than SQLite's 4 MB, so a back-dated audit that
    // rewrites a long ledger history does not wait on the disk; checkpointDatabase() runs
    // the rest at idle moments and on exit.
    q.exec(QStringLiteral("pragma wal_autocheckpoint=10000"));
    // 32 MB of pages rather than SQLite's 2 MB: a back-dated document re-costs thousands of
    // ledger rows scattered over the file, and each page fetched again costs a system call.
    q.exec(QStringLiteral("pragma cache_size=-32768"));
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
        if (auto* h = *static_cast<sqlite3* const*>(handle.data()))
            registerSqlFunctions(h);
    }
}

// A database of this system holds the tables its kind needs.
void checkOurs(QSqlDatabase& db, const QString& fileName, const QStringList& required) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"));
    for (const QString& table : required) {
        q.addBindValue(table);
        if (!q.exec() || !q.next())
            throw DbError(QStringLiteral("数据库文件 %1 不是本系统的数据库：%2")
                              .arg(fileName, errorText(q.lastError())));
        if (q.value(0).toInt() == 0)
            throw DbError(QStringLiteral("数据库文件 %1 不是本系统的数据库").arg(fileName));
        q.finish();
    }
}

} // namespace

void openDatabaseFile(const QString& connectionName, const QString& path, bool mustExist,
                      const QStringList& requiredTables) {
    const QString fileName = QFileInfo(path).fileName();
    closeConnection(connectionName);
    if (mustExist && !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("找不到数据库文件 %1").arg(fileName));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        const QString msg = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw DbError(QStringLiteral("无法打开数据库文件 %1：%2").arg(fileName, msg));
    }
    try {
        if (mustExist)
            checkOurs(db, fileName, requiredTables);
        applySettings(db);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
}

void closeConnection(const QString& connectionName) {
    if (!QSqlDatabase::contains(connectionName))
        return;
    if (F_DataModule)
        F_DataModule->closeQueriesOn(connectionName);
    statementCache().remove(connectionName);
    finalizeDirectStatements(connectionName);
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen()) {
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

void checkpointDatabase(const QString& connectionName) {
    if (QSqlDatabase::database(connectionName, false).isOpen())
        execSqlOn(connectionName, QStringLiteral("pragma wal_checkpoint(passive)"));
}

namespace {
QString g_currentFile;
}

void connectDatabase(const QString& fileName) {
    g_currentFile.clear();
    openDatabaseFile(kWorkConnection, databasePath(fileName), true,
                     {QStringLiteral("jxc_xtcs"), QStringLiteral("jxc_admin")});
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
}

void disconnectCatalog() {
    closeConnection(kCatalogConnection);
}
