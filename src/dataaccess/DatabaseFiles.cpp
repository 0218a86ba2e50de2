#include "dataaccess/DatabaseFiles.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/MeteredFile.h"
#include "dataaccess/ServerBackup.h"
#include "dataaccess/UnfinishedCopy.h"
#include "dataaccess/WorkMeter.h"
#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>
#include <QUrl>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// The pages a copy takes at a time: long work copying a large file keeps the window answering
// and its progress moving between them.
constexpr int kPagesPerStep = 256;

// The share of a restore's step the pages copied into the set take, of four: the log they
// went into is folded back into the set's file in the rest (a checkpoint writes them again,
// without reading the copy).
constexpr qint64 kPagesShare = 3;
constexpr qint64 kShares = 4;

// The steps of a copy between two syncs of the log it writes into.
constexpr int kStepsPerSync = 32;

// An open handle that closes itself; `vfs` names the way of opening (SQLite's own by default).
class Handle {
public:
    Handle(const QString& path, int flags, const char* vfs = nullptr) {
        const QByteArray name = QFile::encodeName(path);
        m_rc = sqlite3_open_v2(name.constData(), &m_db, flags, vfs);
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

// Sends what a copy wrote into a set's write-ahead log to the disk every kStepsPerSync steps, so
// that the sync of its commit waits only for the last of them, not for the whole log while its
// meter stands still. The log is opened on its own for it (SQLite locks no log file).
class LogSyncedInSteps {
public:
    explicit LogSyncedInSteps(sqlite3* db)
        : m_fd(::open(sqlite3_filename_wal(sqlite3_db_filename(db, "main")),
                      O_RDONLY | O_CLOEXEC)) {}
    ~LogSyncedInSteps() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    LogSyncedInSteps(const LogSyncedInSteps&) = delete;
    LogSyncedInSteps& operator=(const LogSyncedInSteps&) = delete;

    void stepDone() {
        if (m_fd >= 0 && ++m_steps % kStepsPerSync == 0)
            ::fdatasync(m_fd);
    }

private:
    int m_fd;
    int m_steps = 0;
};

// Copies every page of source into a new database target as one write, telling the meter how
// far it is. Empty on success, else the reason.
QString copyPages(sqlite3* source, sqlite3* target, WorkMeter* meter) {
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        return QString::fromUtf8(sqlite3_errmsg(target));
    int rc = SQLITE_OK;
    for (int tries = 0; tries < 50;) {
        rc = sqlite3_backup_step(backup, kPagesPerStep);
        if (rc == SQLITE_OK) {
            tellMeter(meter, sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup),
                      sqlite3_backup_pagecount(backup));
            LongWork::beat();
            continue;
        }
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        ++tries;
        sqlite3_sleep(100);
    }
    // Rolls the target back unless every page was copied.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return QString::fromUtf8(sqlite3_errstr(rc));
    tellMeter(meter, 1, 1);
    return {};
}

// Gives the room of a restore's copy back to the file system as its pages are used up: only a
// RestoreCopy, which the restore alone makes, is ever opened here.
class RoomGivenBack {
public:
    explicit RoomGivenBack(const RestoreCopy& copy)
        : m_fd(::open(QFile::encodeName(copy.path()).constData(), O_WRONLY | O_CLOEXEC)) {}
    ~RoomGivenBack() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RoomGivenBack(const RoomGivenBack&) = delete;
    RoomGivenBack& operator=(const RoomGivenBack&) = delete;

    // The room of the bytes before `end`, but for the first `kept`: the file keeps its size and
    // reads zeros there. Nothing where the file system cannot (the room then goes back as the
    // file is removed).
    void before(qint64 end, qint64 kept) const {
        constexpr qint64 kChunk = 4 * 1024 * 1024;
        const qint64 to = end / kChunk * kChunk;
        if (m_fd >= 0 && to > kept)
            ::fallocate(m_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, kept, to - kept);
    }

private:
    int m_fd = -1;
};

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

// A file chosen by the operator, opened so that nothing is ever written to it or beside it (its
// reads may tell a meter: MeteredFile.h).
Handle openUntouched(const QString& path) {
    const QByteArray uri =
        "file:" + QUrl::fromLocalFile(path).toEncoded(QUrl::RemoveScheme) + "?immutable=1";
    return Handle(QString::fromUtf8(uri), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, meteredVfs());
}

bool folderExists(const QString& targetPath) {
    return QFileInfo(QFileInfo(targetPath).absolutePath()).isDir();
}

// Copies source into a new file targetPath, written under a temporary name and left as a
// plain rollback-journal database; a file of that name is replaced only once the copy is
// complete. Empty on success, else the reason.
QString writeNewDatabase(sqlite3* source, const QString& targetPath, int pageSize = 0,
                         WorkMeter* meter = nullptr) {
    UnfinishedCopy part(targetPath);
    if (!part.made())
        return QStringLiteral("文件无法建立");
    QString why;
    {
        // Its pages go to the disk as they are written (MeteredIo), so that the commit's sync
        // waits only for the last of them.
        const Handle target(part.path(), SQLITE_OPEN_READWRITE, meteredVfs());
        if (target.ok()) {
            const MeteredIo synced(target.db(), MeteredIo::Kind::Writing, nullptr, 0, 0);
            why = copyPages(source, target.db(), meter);
        } else {
            why = target.error();
        }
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
    if (!why.isEmpty())
        return why;
    if (!part.complete())
        return QStringLiteral("文件无法替换");
    return {};
}

// Folds the log of the database at path, `written` bytes of pages, back into its file and cuts
// it, on a handle of its own whose writes and cut move the meter over the last of kShares parts
// of its step (MeteredIo), not waiting for another connection that reads an older state (the
// idle checkpoint then does it).
void foldLogBack(const QString& path, qint64 written, WorkMeter* meter) {
    const Handle set(path, SQLITE_OPEN_READWRITE, meteredVfs());
    if (!set.ok())
        return;
    sqlite3_busy_handler(set.db(), nullptr, nullptr);
    // The file reaches the disk before the log is cut, as on the working connection; a read
    // opens the log.
    sqlite3_exec(set.db(), "pragma synchronous=full; select count(*) from sqlite_master", nullptr,
                 nullptr, nullptr);
    const qint64 work = written + QFileInfo(path + QStringLiteral("-wal")).size() /
                                      MeteredIo::kCutBytesPerWrittenByte;
    const MeteredIo io(set.db(), MeteredIo::Kind::Writing, meter, work * kPagesShare,
                       work * kShares);
    sqlite3_wal_checkpoint_v2(set.db(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

} // namespace

void removeDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

bool readBackupStamp(const QString& path, QString* stamp, QString* why, bool* damaged,
                     WorkMeter* meter) {
    if (damaged)
        *damaged = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(why, QStringLiteral("文件无法打开"));
    if (file.size() == 0)
        return fail(why, QStringLiteral("文件是空的"));
    if (file.read(16) != QByteArray("SQLite format 3", 16))
        return fail(why, QStringLiteral("文件不是数据库"));
    const qint64 size = file.size();
    file.close();
    // A database file from here on: what fails now is damage, told with SQLite's own words.
    const Handle h = openUntouched(path);
    bool ok = h.ok();
    QString check;
    // Reads the whole file, about twice (every tree's pages, then the tables' rows again): aside
    // during long work, the meter moving with the bytes read.
    if (ok)
        LongWork::runAside([&] {
            const MeteredIo reading(h.db(), MeteredIo::Kind::Reading, meter, 0, 2 * size);
            check = firstValue(h.db(), "pragma quick_check", &ok);
        });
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

bool copyDatabaseFile(const QString& sourcePath, const QString& targetPath, QString* error,
                      WorkMeter* meter) {
    if (!folderExists(targetPath))
        return fail(error, QStringLiteral("文件夹不存在"));
    // The source may be a set in use (write-ahead log): opened as its users open it.
    const Handle source(sourcePath, SQLITE_OPEN_READWRITE);
    if (!source.ok())
        return fail(error, source.error());
    QString why;
    LongWork::runAside([&] { why = writeNewDatabase(source.db(), targetPath, 0, meter); });
    return why.isEmpty() || fail(error, why);
}

std::optional<RestoreCopy> copyChosenFile(const QString& sourcePath, const QString& targetPath,
                                          int pageSize, QString* error, WorkMeter* meter) {
    if (!folderExists(targetPath)) {
        fail(error, QStringLiteral("文件夹不存在"));
        return std::nullopt;
    }
    const Handle source = openUntouched(sourcePath);
    if (!source.ok()) {
        fail(error, source.error());
        return std::nullopt;
    }
    QString why;
    LongWork::runAside([&] { why = writeNewDatabase(source.db(), targetPath, pageSize, meter); });
    if (!why.isEmpty()) {
        fail(error, why);
        return std::nullopt;
    }
    return RestoreCopy(targetPath);
}

bool copyWorkingDatabase(const QString& targetPath, QString* error, WorkMeter* meter) {
    if (isServerKey(currentDatabaseFile()))
        return dumpServerDatabase(serverTarget(currentDatabaseFile()), targetPath, error, meter);
    sqlite3* work = workingHandle();
    if (!work)
        return fail(error, QStringLiteral("数据库未打开"));
    if (!folderExists(targetPath))
        return fail(error, QStringLiteral("文件夹不存在"));
    // During long work the copy and its wait for the disk run aside.
    QString why;
    LongWork::runAside([&] { why = writeNewDatabase(work, targetPath, 0, meter); });
    return why.isEmpty() || fail(error, why);
}

bool copyAccountSetDatabase(const QString& dbFile, const QString& targetPath, QString* error,
                            WorkMeter* meter) {
    if (isServerKey(dbFile))
        return dumpServerDatabase(serverTarget(dbFile), targetPath, error, meter);
    return copyDatabaseFile(databasePath(dbFile), targetPath, error, meter);
}

bool restoreWorkingDatabase(RestoreCopy copy, QString* error,
                            const std::function<QString()>& locked, WorkMeter* meter) {
    sqlite3* work = workingHandle();
    if (!work)
        return fail(error, QStringLiteral("数据库未打开"));
    const Handle source(copy.path(), SQLITE_OPEN_READONLY);
    if (!source.ok())
        return fail(error, source.error());
    sqlite3_backup* backup = sqlite3_backup_init(work, "main", source.db(), "main");
    if (!backup)
        return fail(error, QString::fromUtf8(sqlite3_errmsg(work)));
    // A first step of no page takes the write lock, which another program may hold: waited for
    // as a transaction waits for it, shown in the window, which the operator may stop (nothing
    // is then written). The wait ends with it: what follows waits for no other program.
    int rc = SQLITE_OK;
    {
        const LockWait wait(kWorkConnection);
        rc = sqlite3_backup_step(backup, 0);
    }
    QString why;
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        sqlite3_backup_finish(backup);
        const bool busy = rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
        return fail(error,
                    busy ? busyError(QString()).message() : QString::fromUtf8(sqlite3_errstr(rc)));
    }
    if (locked)
        why = locked();
    if (!why.isEmpty()) {
        sqlite3_backup_finish(backup); // nothing written
        return fail(error, why);
    }
    // The pages, aside during long work. The copy is used up: the room of its pages goes back
    // to the file system as they are copied (all but the first, which tells the copy what it
    // holds), so that the set's log does not need as much again beside it.
    const qint64 pageSize = pageSizeOf(source.db());
    qint64 pages = 0;
    {
        const RoomGivenBack room(copy);
        LongWork::runAside([&] {
            LogSyncedInSteps log(work);
            while ((rc = sqlite3_backup_step(backup, kPagesPerStep)) == SQLITE_OK) {
                pages = sqlite3_backup_pagecount(backup);
                const qint64 copied = pages - sqlite3_backup_remaining(backup);
                tellMeter(meter, copied * kPagesShare, pages * kShares);
                room.before(copied * pageSize, pageSize);
                log.stepDone();
            }
            pages = sqlite3_backup_pagecount(backup);
            // Rolls the set back unless every page was copied.
            sqlite3_backup_finish(backup);
        });
    }
    if (rc != SQLITE_DONE)
        return fail(error, QString::fromUtf8(sqlite3_errstr(rc)));
    // The set's log, as large as the new content, folded back and cut now, aside, rather than
    // by the next commit, the meter moving with the pages written into the set's file.
    const QString set = QString::fromUtf8(sqlite3_db_filename(work, "main"));
    LongWork::runAside([&] { foldLogBack(set, pages * pageSize, meter); });
    tellMeter(meter, 1, 1);
    return true;
}
