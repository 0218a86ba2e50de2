/*
 * Builds the two built-in database files and inspects the data folder. Each build writes to a
 * ".new" file, checkpoints its write-ahead log into it and only then renames it to its final name,
 * so a build that fails leaves no file under that name. inspectDataFolder sorts the folder into a
 * fault, a missing folder, a first start or a list of missing files; ensureBuiltInDatabases
 * creates whichever of the two files is absent.
 */
#include "dataaccess/AccountSetFiles.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A connection of its own for building the catalogue, apart from kWorkConnection.
const QString kBuildConnection = QStringLiteral("jxc_build");

// Runs build() on a fresh file under a temporary name, then moves it into place.
template <typename Build>
void buildDatabaseFile(const QString& fileName, const QString& connection, Build build) {
    const QString path = databasePath(fileName);
    // An existing database file is never overwritten.
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("数据库文件 %1 已经存在").arg(fileName));
    const QString tmp = path + QStringLiteral(".new");
    // Clears what an earlier killed build left, with its WAL and shared-memory files, so the build
    // starts from an empty file.
    for (const QString& f : {tmp, tmp + QStringLiteral("-wal"), tmp + QStringLiteral("-shm")})
        QFile::remove(f);
    try {
        openDatabaseFile(connection, tmp, false);
        build();
        // A truncating checkpoint moves the log into the main file and empties the log, so the
        // renamed file holds every row by itself.
        execSqlOn(connection, QStringLiteral("pragma wal_checkpoint(truncate)"));
        closeConnection(connection);
    } catch (...) {
        closeConnection(connection);
        QFile::remove(tmp);
        throw;
    }
    // QFile::rename does not replace an existing file, so a file that appeared under the name
    // meanwhile makes this fail.
    if (!QFile::rename(tmp, path)) {
        QFile::remove(tmp);
        throw DbError(QStringLiteral("无法建立数据库文件 %1").arg(fileName));
    }
}

} // namespace

void createAccountSetDatabase(const QString& fileName) {
    // The set is built on kWorkConnection, so the open working database is closed first.
    closeDatabase();
    buildDatabaseFile(fileName, kWorkConnection, [] { createAllTables(); });
}

void createCatalogDatabase() {
    buildDatabaseFile(kCatalogDbFile, kBuildConnection, [] {
        execSqlOn(kBuildConnection, createTableSql(catalogTable(), catalogTable().name));
        // The one catalogue row: serial 100001, default flag 1, forbid flag 0, empty note, the
        // built-in set's file and an empty password.
        execSqlOn(
            kBuildConnection,
            QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,"
                           "zt_note,zt_dbname,zt_dbpwd) values (?,?,1,0,?,?,'')"),
            {QStringLiteral("100001"), QStringLiteral("默认帐套"), QString(), kBuiltInDbFile});
    });
}

DataFolderState inspectDataFolder() {
    DataFolderState state;
    state.folder = dataDirLocation();
    const QFileInfo folder(state.folder);
    const QFileInfo data(state.folder + QStringLiteral("/data"));
    const QString readOnly =
        QStringLiteral("数据文件夹“%1”是只读的或没有写入权限，本系统无法在其中保存数据！");
    if (!folder.exists()) {
        // A folder the user named (on a drive that may not be plugged in) is not made
        // without asking; the program's own default is made on its first start.
        state.folderMissing = !qEnvironmentVariableIsEmpty("JXC_HOME");
        state.firstStart = !state.folderMissing;
        return state;
    }
    if (!folder.isDir() || !folder.isWritable()) {
        state.fault = readOnly.arg(QDir::toNativeSeparators(state.folder));
        return state;
    }
    // A "data" entry that is a file, or a folder that cannot be written, is a fault.
    if (data.exists() && (!data.isDir() || !data.isWritable())) {
        state.fault = readOnly.arg(QDir::toNativeSeparators(data.filePath()));
        return state;
    }
    // No database at all yet: the first start in this folder.
    if (!data.exists() ||
        QDir(data.filePath()).entryList({QStringLiteral("*.db")}, QDir::Files).isEmpty()) {
        state.firstStart = true;
        return state;
    }
    // Otherwise each of the two expected files that is absent is listed for the question.
    for (const QString& file : {kBuiltInDbFile, kCatalogDbFile})
        if (!QFileInfo::exists(data.filePath() + QLatin1Char('/') + file))
            state.missing.append(file);
    return state;
}

// Only an absent file is built; an existing one is left as it is.
void ensureBuiltInDatabases() {
    if (!QFileInfo::exists(databasePath(kBuiltInDbFile)))
        createAccountSetDatabase(kBuiltInDbFile);
    if (!QFileInfo::exists(databasePath(kCatalogDbFile)))
        createCatalogDatabase();
}
