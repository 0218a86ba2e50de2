/*
 * Writes timestamped backup files of the working database and prunes old ones.
 * backupToConfiguredFolder reads the folder from jxc_backup, names the file with backupFileName
 * and copies through backupDatabase. Only when that copy succeeds does it delete the same set's
 * files older than the stored number of days.
 */
#include "engine/Backup.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QString backupFileName(const QString& setName, const QDateTime& when) {
    // The timestamp starts with a two-digit year and uses only underscores between fields, which
    // is the shape the pruning pattern expects.
    return setName + when.toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) + QStringLiteral(".DAT");
}

bool backupDatabase(const QString& targetPath, QString* error, WorkMeter* meter) {
    QString why;
    if (copyWorkingDatabase(targetPath, &why, meter))
        return true;
    if (error)
        *error = QStringLiteral("无法写入备份文件 %1：%2")
                     .arg(QDir::toNativeSeparators(targetPath), why);
    return false;
}

int deleteBackupFiles(const QString& folder, const QString& setName, int keepDays,
                      const QDateTime& now) {
    // A non-positive keepDays or an empty set name deletes nothing.
    if (keepDays <= 0 || setName.isEmpty())
        return 0;
    // The set name is escaped so characters special to regular expressions match literally. The
    // optional group admits settlement copies.
    const QRegularExpression ours(QStringLiteral("^%1(\\(数据结算\\))?"
                                                 "\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}\\.DAT$")
                                      .arg(QRegularExpression::escape(setName)));
    // Age is counted in fractional days back from today's midnight. A file written 36 hours before
    // midnight is 1.5 days old: deleted with keepDays 1, kept with 2.
    const QDateTime midnight(now.date(), QTime(0, 0));
    constexpr double msPerDay = 24.0 * 3600 * 1000;
    int deleted = 0;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.DAT")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& file : files) {
        if (!ours.match(file.fileName()).hasMatch())
            continue;
        const double age = file.lastModified().msecsTo(midnight) / msPerDay;
        // Only files whose removal succeeded are counted.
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

BackupOutcome backupToConfiguredFolder(const QString& setName, const QDateTime& now,
                                       WorkMeter* meter) {
    BackupOutcome outcome;
    const QString folder = backupFolder();
    // Without a folder the outcome stays NoFolder and no file is attempted.
    if (folder.isEmpty())
        return outcome;
    outcome.file = QDir(folder).filePath(backupFileName(setName, now));
    if (!backupDatabase(outcome.file, &outcome.error, meter)) {
        outcome.result = BackupOutcome::Failed;
        return outcome;
    }
    outcome.result = BackupOutcome::Written;
    // The pruning's count is not reported in the outcome.
    deleteBackupFiles(folder, setName, backupKeepDays(), now);
    return outcome;
}
