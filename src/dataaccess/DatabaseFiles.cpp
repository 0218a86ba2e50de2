#include "dataaccess/DatabaseFiles.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/ServerBackup.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <sqlite3.h>

namespace {

// An open handle that closes itself.
class Handle {
public:
    Handle(const QString& path, int flags) {
        const QByteArray name = QFile::encodeName(path);
        m_rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
        if (m_rc == SQLITE_OK)
            sqlite3_busy_timeout(m_db, busyTimeout());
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

// Copies every page of source into target's main database as one write. Empty on success, else
// the reason; *busy tells a lock another connection held past the wait. `locked`, when given,
// runs once the target's write lock is held and before a page is written; a reason it answers
// ends the copy with nothing written.
QString copyPages(sqlite3* source, sqlite3* target, bool* busy = nullptr,
                  const std::function<QString()>& locked = {}) {
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        return QString::fromUtf8(sqlite3_errmsg(target));
    // A part of the pages at a time: long work copying a large file (the settlement's backup)
    // keeps the window answering between them. A first step of no page only takes the lock.
    constexpr int kPagesPerStep = 256;
    bool lockedRan = !locked;
    QString refused;
    int rc = SQLITE_OK;
    for (int tries = 0; tries < 50;) {
        rc = sqlite3_backup_step(backup, lockedRan ? kPagesPerStep : 0);
        if (rc == SQLITE_OK) {
            if (!lockedRan) {
                lockedRan = true;
                refused = locked();
                if (!refused.isEmpty())
                    break;
            }
            LongWork::beat();
            continue;
        }
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        // A wait in scope has waited as long as it should, or the operator stopped it.
        if (LockWait::current())
            break;
        ++tries;
        sqlite3_sleep(100);
    }
    // Rolls the target back unless every page was copied.
    sqlite3_backup_finish(backup);
    if (!refused.isEmpty())
        return refused;
    if (busy)
        *busy = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
    if (rc != SQLITE_DONE)
        return QString::fromUtf8(sqlite3_errstr(rc));
    return {};
}

sqlite3* workingHandle() {
    return sqliteHandle(QSqlDatabase::database(kWorkConnection, false));
}

int pageSizeOf(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int size = 0;
    if (sqlite3_prepare_v2(db, "pragma page_size", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        size = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return size;
}

// The first row's first column of a statement as text; empty when it fails or has no row.
QString firstValue(sqlite3* db, const char* sql, bool* ok = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    QString value;
    bool good = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK;
    if (good) {
        const int rc = sqlite3_step(stmt);
        good = rc == SQLITE_ROW || rc == SQLITE_DONE;
        if (rc == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    if (ok)
        *ok = good;
    return value;
}

// A file chosen by the operator, opened so that nothing is ever written to it or beside it.
Handle openUntouched(const QString& path) {
    const QByteArray uri =
        "file:" + QUrl::fromLocalFile(path).toEncoded(QUrl::RemoveScheme) + "?immutable=1";
    return Handle(QString::fromUtf8(uri), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

bool folderExists(const QString& targetPath) {
    return QFileInfo(QFileInfo(targetPath).absolutePath()).isDir();
}

// Copies source into a new file targetPath, written under a temporary name and left as a
// plain rollback-journal database; a file of that name is replaced only once the copy is
// complete. Empty on success, else the reason.
QString writeNewDatabase(sqlite3* source, const QString& targetPath, int pageSize = 0) {
    const QString part = targetPath + QStringLiteral(".part");
    removeDatabaseFiles(part);
    if (!createPrivateFile(part))
        return QStringLiteral("文件无法建立");
    QString why;
    {
        const Handle target(part, SQLITE_OPEN_READWRITE);
        why = target.ok() ? copyPages(source, target.db()) : target.error();
        if (why.isEmpty() && sqlite3_exec(target.db(), "pragma journal_mode=delete", nullptr,
                                          nullptr, nullptr) != SQLITE_OK)
            why = target.error();
        if (why.isEmpty() && pageSize > 0 && pageSizeOf(target.db()) != pageSize) {
            // Rewritten with the page size of the set it is meant for: the online backup
            // cannot change the page size of a database in write-ahead-log mode.
            const QByteArray sql = "pragma page_size=" + QByteArray::number(pageSize) + ";vacuum";
            if (sqlite3_exec(target.db(), sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                why = target.error();
        }
    }
    if (!why.isEmpty()) {
        removeDatabaseFiles(part);
        return why;
    }
    QFile::remove(targetPath);
    if (!QFile::rename(part, targetPath)) {
        removeDatabaseFiles(part);
        return QStringLiteral("文件无法替换");
    }
    return {};
}

} // namespace

void removeDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

bool readBackupStamp(const QString& path, QString* stamp, QString* why, bool* damaged) {
    if (damaged)
        *damaged = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(why, QStringLiteral("文件无法打开"));
    if (file.size() == 0)
        return fail(why, QStringLiteral("文件是空的"));
    if (file.read(16) != QByteArray("SQLite format 3", 16))
        return fail(why, QStringLiteral("文件不是数据库"));
    file.close();
    // A database file from here on: what fails now is damage, told with SQLite's own words.
    const Handle h = openUntouched(path);
    bool ok = h.ok();
    const QString check = ok ? firstValue(h.db(), "pragma quick_check", &ok) : QString();
    if (!ok || check != u"ok") {
        if (damaged)
            *damaged = true;
        return fail(why, ok ? check : h.error());
    }
    const int tables =
        firstValue(h.db(), "select count(*) from sqlite_master where type='table' and "
                           "name in ('jxc_xtcs','jxc_admin')")
            .toInt();
    const QString found = firstValue(h.db(), "select cs_employdate from jxc_xtcs", &ok);
    if (tables != 2 || !ok)
        return fail(why, QStringLiteral("文件中没有本系统的数据表"));
    if (stamp)
        *stamp = found;
    return true;
}

SetMarks readSetMarks(const QString& path, bool chosen) {
    if (!QFileInfo(path).isFile())
        return {};
    const Handle h = chosen ? openUntouched(path) : Handle(path, SQLITE_OPEN_READONLY);
    if (!h.ok())
        return {};
    SetMarks marks;
    marks.company =
        firstValue(h.db(), "select c_name from jxc_company order by id limit 1").trimmed();
    // A set of an older version has no jxc_ztbs: the statements fail and leave the identity empty.
    marks.identity.id = firstValue(h.db(), "select zt_bs from jxc_ztbs order by id limit 1");
    if (!marks.identity.id.isEmpty())
        marks.identity.stamp = firstValue(h.db(), "select zt_hf from jxc_ztbs order by id limit 1");
    return marks;
}

int databasePageSize(const QString& path) {
    if (!QFileInfo(path).isFile())
        return 0;
    const Handle h(path, SQLITE_OPEN_READONLY);
    return h.ok() ? pageSizeOf(h.db()) : 0;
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

bool copyChosenFile(const QString& sourcePath, const QString& targetPath, int pageSize,
                    QString* error) {
    if (!folderExists(targetPath))
        return fail(error, QStringLiteral("文件夹不存在"));
    const Handle source = openUntouched(sourcePath);
    if (!source.ok())
        return fail(error, source.error());
    const QString why = writeNewDatabase(source.db(), targetPath, pageSize);
    return why.isEmpty() || fail(error, why);
}

bool copyWorkingDatabase(const QString& targetPath, QString* error) {
    if (isServerKey(currentDatabaseFile()))
        return dumpServerDatabase(serverTarget(currentDatabaseFile()), targetPath, error);
    sqlite3* work = workingHandle();
    if (!work)
        return fail(error, QStringLiteral("数据库未打开"));
    if (!folderExists(targetPath))
        return fail(error, QStringLiteral("文件夹不存在"));
    // During long work (the settlement's backup) the copy and its wait for the disk run aside.
    QString why;
    LongWork::runAside([&] { why = writeNewDatabase(work, targetPath); });
    return why.isEmpty() || fail(error, why);
}

bool copyAccountSetDatabase(const QString& dbFile, const QString& targetPath, QString* error) {
    if (isServerKey(dbFile))
        return dumpServerDatabase(serverTarget(dbFile), targetPath, error);
    return copyDatabaseFile(databasePath(dbFile), targetPath, error);
}

bool restoreWorkingDatabase(const QString& sourcePath, QString* error,
                            const std::function<QString()>& locked) {
    sqlite3* work = workingHandle();
    if (!work)
        return fail(error, QStringLiteral("数据库未打开"));
    const Handle source(sourcePath, SQLITE_OPEN_READONLY);
    if (!source.ok())
        return fail(error, source.error());
    // The write lock another program holds is waited for as a transaction waits for it: shown
    // in the window, which the operator may stop (nothing is then written).
    const LockWait wait(kWorkConnection);
    bool busy = false;
    const QString why = copyPages(source.db(), work, &busy, locked);
    return why.isEmpty() || fail(error, busy ? busyError(QString()).message() : why);
}
