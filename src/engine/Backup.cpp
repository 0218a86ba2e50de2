#include "engine/Backup.h"

#include "dataaccess/DataAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <sqlite3.h>

namespace {

sqlite3* workHandle() {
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

// Copies every page of the source into a new file at path, as one read of the source, and
// leaves the file as a plain rollback-journal database.
QString copyPages(sqlite3* source, const QString& path) {
    sqlite3* target = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = sqlite3_open_v2(name.constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    QString error;
    if (rc == SQLITE_OK) {
        if (sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main")) {
            for (int tries = 0; tries < 50; ++tries) {
                rc = sqlite3_backup_step(backup, -1);
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                    break;
                sqlite3_sleep(100);
            }
            sqlite3_backup_finish(backup);
        }
        rc = sqlite3_errcode(target);
        if (rc == SQLITE_OK || rc == SQLITE_DONE)
            rc = sqlite3_exec(target, "pragma journal_mode=delete", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        error = target ? QString::fromUtf8(sqlite3_errmsg(target))
                       : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(target);
    return error;
}

} // namespace

QString backupFileName(const QString& setName, const QDateTime& when) {
    return setName + when.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
}

bool backupDatabase(const QString& targetPath, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("无法写入备份文件 %1：%2")
                         .arg(QDir::toNativeSeparators(targetPath), why);
        return false;
    };
    sqlite3* source = workHandle();
    if (!source)
        return fail(QStringLiteral("数据库未打开"));
    if (!QFileInfo(QFileInfo(targetPath).absolutePath()).isDir())
        return fail(QStringLiteral("文件夹不存在"));
    const QString part = targetPath + QStringLiteral(".part");
    removeWithCompanions(part);
    const QString why = copyPages(source, part);
    if (!why.isEmpty()) {
        removeWithCompanions(part);
        return fail(why);
    }
    QFile::remove(targetPath);
    if (!QFile::rename(part, targetPath)) {
        removeWithCompanions(part);
        return fail(QStringLiteral("文件无法替换"));
    }
    return true;
}

int deleteBackupFiles(const QString& folder, const QString& setName, int keepDays,
                      const QDateTime& now) {
    if (keepDays <= 0 || setName.isEmpty())
        return 0;
    const QRegularExpression ours(QStringLiteral("^%1(\\(数据结算\\))?"
                                                 "\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}\\.DAT$")
                                      .arg(QRegularExpression::escape(setName)));
    const QDateTime midnight(now.date(), QTime(0, 0));
    constexpr double msPerDay = 24.0 * 3600 * 1000;
    int deleted = 0;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.DAT")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        if (!ours.match(file.fileName()).hasMatch())
            continue;
        const double age = file.lastModified().msecsTo(midnight) / msPerDay;
        if (age > keepDays && QFile::remove(file.absoluteFilePath()))
            ++deleted;
    }
    return deleted;
}

QString backupFolder() {
    return getScalar(QStringLiteral("select back_path from jxc_backup")).trimmed();
}

int backupKeepDays() {
    return getScalar(QStringLiteral("select back_days from jxc_backup")).toInt();
}

BackupOutcome backupToConfiguredFolder(const QString& setName, const QDateTime& now) {
    BackupOutcome outcome;
    const QString folder = backupFolder();
    if (folder.isEmpty())
        return outcome;
    outcome.file = QDir(folder).filePath(backupFileName(setName, now));
    if (!backupDatabase(outcome.file, &outcome.error)) {
        outcome.result = BackupOutcome::Failed;
        return outcome;
    }
    outcome.result = BackupOutcome::Written;
    deleteBackupFiles(folder, setName, backupKeepDays(), now);
    return outcome;
}
