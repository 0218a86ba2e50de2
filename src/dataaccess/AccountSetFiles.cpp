#include "dataaccess/AccountSetFiles.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kBuildConnection = QStringLiteral("jxc_build");

// Runs build() on a fresh file under a temporary name, then moves it into place.
template <typename Build>
void buildDatabaseFile(const QString& fileName, const QString& connection, Build build) {
    const QString path = databasePath(fileName);
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("数据库文件 %1 已经存在").arg(fileName));
    const QString tmp = path + QStringLiteral(".new");
    for (const QString& f : {tmp, tmp + QStringLiteral("-wal"), tmp + QStringLiteral("-shm")})
        QFile::remove(f);
    try {
        openDatabaseFile(connection, tmp, false);
        build();
        execSqlOn(connection, QStringLiteral("pragma wal_checkpoint(truncate)"));
        closeConnection(connection);
    } catch (...) {
        closeConnection(connection);
        QFile::remove(tmp);
        throw;
    }
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        throw DbError(QStringLiteral("无法建立数据库文件 %1").arg(fileName));
    }
}

} // namespace

void createAccountSetDatabase(const QString& fileName) {
    closeDatabase();
    buildDatabaseFile(fileName, kWorkConnection, [] { createAllTables(); });
}

void createCatalogDatabase() {
    buildDatabaseFile(kCatalogDbFile, kBuildConnection, [] {
        execSqlOn(kBuildConnection, createTableSql(catalogTable(), catalogTable().name));
        execSqlOn(
            kBuildConnection,
            QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,"
                           "zt_note,zt_dbname,zt_dbpwd) values (?,?,1,0,?,?,'')"),
            {QStringLiteral("100001"), QStringLiteral("默认帐套"), QString(), kBuiltInDbFile});
    });
}

void ensureBuiltInDatabases() {
    if (!QFileInfo::exists(databasePath(kBuiltInDbFile)))
        createAccountSetDatabase(kBuiltInDbFile);
    if (!QFileInfo::exists(databasePath(kCatalogDbFile)))
        createCatalogDatabase();
}
