#include "dataaccess/DatabaseFiles.h"

#include "dataaccess/DataAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <sqlite3.h>

namespace {

// The tables every account set of this system has had from its first version.
const char* const kCoreTables[] = {"jxc_xtcs",    "jxc_admin", "jxc_role",
                                   "jxc_company", "jxc_goods", "jxc_goodslist"};

// An open handle that closes itself.
class Handle {
public:
    Handle(const QString& path, int flags) {
        const QByteArray name = QFile::encodeName(path);
        m_rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
        if (m_rc == SQLITE_OK)
            sqlite3_busy_timeout(m_db, 5000);
    }
    ~Handle() { sqlite3_close(m_db); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3* db() const { return m_db; }
    QString error() const {
        return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                    : QString::fromUtf8(sqlite3_errstr(m_rc));
    }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

bool fail(QString* out, const QString& why) {
    if (out)
        *out = why;
    return false;
}

// Copies every page of source into target's main database as one write.
QString copyPages(sqlite3* source, sqlite3* target) {
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        return QString::fromUtf8(sqlite3_errmsg(target));
    int rc = SQLITE_OK;
    for (int tries = 0; tries < 50; ++tries) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(100);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return QString::fromUtf8(sqlite3_errstr(rc));
    return {};
}

sqlite3* workingHandle() {
    QSqlDatabase db = QSqlDatabase::database(kWorkConnection, false);
    if (!db.isValid() || !db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

void removeWithCompanions(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

bool folderExists(const QString& targetPath) {
    return QFileInfo(QFileInfo(targetPath).absolutePath()).isDir();
}

// Copies source into a new file targetPath, written under a temporary name and left as a
// plain rollback-journal database; a file of that name is replaced only once the copy is
// complete. Empty on success, else the reason.
QString writeNewDatabase(sqlite3* source, const QString& targetPath) {
    const QString part = targetPath + QStringLiteral(".part");
    removeWithCompanions(part);
    QString why;
    {
        const Handle target(part, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        why = target.ok() ? copyPages(source, target.db()) : target.error();
        if (why.isEmpty() && sqlite3_exec(target.db(), "pragma journal_mode=delete", nullptr,
                                          nullptr, nullptr) != SQLITE_OK)
            why = target.error();
    }
    if (!why.isEmpty()) {
        removeWithCompanions(part);
        return why;
    }
    QFile::remove(targetPath);
    if (!QFile::rename(part, targetPath)) {
        removeWithCompanions(part);
        return QStringLiteral("文件无法替换");
    }
    return {};
}

} // namespace

bool isAccountSetDatabase(const QString& path, QString* why) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(why, QStringLiteral("文件无法打开"));
    if (file.read(16) != QByteArray("SQLite format 3", 16))
        return fail(why, QStringLiteral("文件不是数据库"));
    file.close();
    const Handle h(path, SQLITE_OPEN_READONLY);
    if (!h.ok())
        return fail(why, h.error());
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h.db(), "pragma quick_check", -1, &stmt, nullptr) != SQLITE_OK)
        return fail(why, h.error());
    const bool intact =
        sqlite3_step(stmt) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") == 0;
    sqlite3_finalize(stmt);
    if (!intact)
        return fail(why, QStringLiteral("数据库文件已损坏"));
    if (sqlite3_prepare_v2(h.db(),
                           "select count(*) from sqlite_master where type='table' and name=?", -1,
                           &stmt, nullptr) != SQLITE_OK)
        return fail(why, h.error());
    QStringList missing;
    for (const char* table : kCoreTables) {
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, table, -1, SQLITE_STATIC);
        if (sqlite3_step(stmt) != SQLITE_ROW || sqlite3_column_int(stmt, 0) == 0)
            missing.append(QString::fromLatin1(table));
    }
    sqlite3_finalize(stmt);
    if (!missing.isEmpty())
        return fail(why, QStringLiteral("缺少数据表 ") + missing.join(QLatin1Char(',')));
    return true;
}

bool copyDatabaseFile(const QString& sourcePath, const QString& targetPath, QString* error) {
    if (!folderExists(targetPath))
        return fail(error, QStringLiteral("文件夹不存在"));
    // The source may be a set in use (write-ahead log): opened as its users open it.
    const Handle source(sourcePath, SQLITE_OPEN_READWRITE);
    if (!source.ok())
        return fail(error, source.error());
    const QString why = writeNewDatabase(source.db(), targetPath);
    return why.isEmpty() || fail(error, why);
}

bool copyWorkingDatabase(const QString& targetPath, QString* error) {
    sqlite3* work = workingHandle();
    if (!work)
        return fail(error, QStringLiteral("数据库未打开"));
    if (!folderExists(targetPath))
        return fail(error, QStringLiteral("文件夹不存在"));
    const QString why = writeNewDatabase(work, targetPath);
    return why.isEmpty() || fail(error, why);
}

bool restoreDatabaseFile(const QString& sourcePath, const QString& targetPath, QString* error) {
    const Handle source(sourcePath, SQLITE_OPEN_READONLY);
    if (!source.ok())
        return fail(error, source.error());
    const Handle target(targetPath, SQLITE_OPEN_READWRITE);
    if (!target.ok())
        return fail(error, target.error());
    const QString why = copyPages(source.db(), target.db());
    return why.isEmpty() || fail(error, why);
}

bool restoreWorkingDatabase(const QString& sourcePath, QString* error) {
    sqlite3* work = workingHandle();
    if (!work)
        return fail(error, QStringLiteral("数据库未打开"));
    const Handle source(sourcePath, SQLITE_OPEN_READONLY);
    if (!source.ok())
        return fail(error, source.error());
    const QString why = copyPages(source.db(), work);
    return why.isEmpty() || fail(error, why);
}
