/*
 * Carries out on the working database what the backup windows and the data clearing ask for.
 * Settings live as one row of jxc_backup, replaced whole, and are also copied into the globals
 * autoBackup, backupOnExit and backupHours so they apply at once. Every backup goes through
 * backUpInto, which names the file from the set and the time and reports start and end to the
 * progress callbacks. Restores and clearings end by reloading parameters and calling the
 * dataReplaced hook when one is set.
 */
#include "admin/BackupLogic.h"

#include "admin/AdminHooks.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"
#include "engine/Backup.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlRecord>
#include <algorithm>

namespace {

// The delete and the insert run inside one Transaction, so once commit runs the table holds just
// the new row.
void storeSettings(bool autoOn, const QVariant& hours, int keepDays, const QVariant& path,
                   bool onExit) {
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_backup"));
    execSql(QStringLiteral("insert into jxc_backup (back_auto,back_exit,back_sj,back_days,"
                           "back_path) values (?,?,?,?,?)"),
            {autoOn ? 1 : 0, onExit ? 1 : 0, hours, keepDays, path});
    tx.commit();
}

// Backs the set up into folder; tells the operator when it fails.
bool backUpInto(const QString& folder, const QDateTime& now, Prompt& prompt, QString* file,
                const CopyProgress& progress = {}) {
    *file = QDir(folder).filePath(backupFileName(accountSetName, now));
    QString error;
    // Each callback is checked before use, so either one may be left unset.
    if (progress.started)
        progress.started();
    const bool written = backupDatabase(*file, &error, progress.meter);
    // finished gets the outcome before any warning is shown.
    if (progress.finished)
        progress.finished(written);
    if (written)
        return true;
    prompt.warn(QStringLiteral("数据库备份失败！\r\n\r\n") + error);
    return false;
}

// Parameters are reloaded before the hook runs, so whatever the hook refreshes sees the new
// values.
void dataReplaced() {
    loadParameters();
    if (adminHooks().dataReplaced)
        adminHooks().dataReplaced();
}

} // namespace

const QStringList& keepDayItems() {
    static const QStringList items = {QStringLiteral("5"), QStringLiteral("7"),
                                      QStringLiteral("10"), QStringLiteral("15")};
    return items;
}

BackupSettings readBackupSettings() {
    BackupSettings s;
    // Only the first row by id is read. An empty table gives the struct defaults: 1 hour, 7 days,
    // an empty path and both flags off.
    const auto rows = selectRecords(QStringLiteral("select * from jxc_backup order by id"));
    if (rows.isEmpty())
        return s;
    const QSqlRecord& row = rows.first();
    s.path = variantText(row.value(QStringLiteral("back_path")));
    s.autoBackup = row.value(QStringLiteral("back_auto")).toInt() != 0;
    s.onExit = row.value(QStringLiteral("back_exit")).toInt() != 0;
    // A stored 0 becomes 1 and a stored 48 becomes 24, which keeps the spin box in range.
    s.hours = std::clamp(row.value(QStringLiteral("back_sj")).toInt(), 1, 24);
    const QString days = variantText(row.value(QStringLiteral("back_days")));
    // Any value that is not an item falls back to 7; for example, a stored 30 shows as 7.
    s.keepDays = keepDayItems().contains(days) ? days.toInt() : 7;
    return s;
}

bool saveSettingsAndBackUp(const BackupSettings& s, Prompt& prompt, const QDateTime& now,
                           const CopyProgress& progress) {
    const QString folder = s.path.trimmed();
    if (folder.isEmpty()) {
        prompt.inform(QStringLiteral("备份路径必须填写！"));
        return false;
    }
    storeSettings(s.autoBackup, s.hours, s.keepDays,
                  folder.size() <= 128 ? QVariant(folder) : QVariant(), s.onExit);
    // The globals change before the folder check, so the new settings apply even when the backup
    // then fails.
    autoBackup = s.autoBackup ? QStringLiteral("1") : QStringLiteral("0");
    backupOnExit = s.onExit ? QStringLiteral("1") : QStringLiteral("0");
    backupHours = s.hours;
    if (!QFileInfo(folder).isDir()) {
        prompt.inform(QStringLiteral("备份失败，文件夹不存在！"));
        return false;
    }
    QString file;
    if (!backUpInto(folder, now, prompt, &file, progress))
        return false;
    prompt.inform(QStringLiteral("备份完成！"));
    // Pruning runs only after a successful copy, with the same now that named the new file.
    deleteBackupFiles(folder, accountSetName, s.keepDays, now);
    return true;
}

bool backUpFromGuide(const QString& path, bool onExit, Prompt& prompt, const QDateTime& now,
                     const CopyProgress& progress) {
    const QString folder = path.trimmed();
    if (folder.isEmpty()) {
        prompt.inform(QStringLiteral("备份路径必须填写！"));
        return false;
    }
    // The folder's existence is not checked here; backUpInto warns with whatever error
    // backupDatabase gives.
    storeSettings(false, QVariant(), 0, folder, onExit);
    autoBackup = QStringLiteral("0");
    backupOnExit = onExit ? QStringLiteral("1") : QStringLiteral("0");
    backupHours = 0;
    QString file;
    if (!backUpInto(folder, now, prompt, &file, progress))
        return false;
    prompt.inform(QStringLiteral("备份完成！"));
    return true;
}

// The question and the reload travel in the request; restoreSetFromFile decides when to ask and
// when to call replaced.
bool restoreFromBackup(const QString& file, Prompt& prompt, const CopyProgress& progress) {
    RestoreRequest request;
    request.file = file;
    request.dbFile = dbFileName;
    request.setName = accountSetName;
    request.question = QStringLiteral("恢复后，当前帐套的全部数据将被备份文件中的数据替换，"
                                      "\r\n\r\n确定要恢复吗？");
    request.replaced = dataReplaced;
    return restoreSetFromFile(request, prompt, progress);
}

QString restoreStartFolder(const QString& typed) {
    const QFileInfo chosen(typed.trimmed());
    // For example, a typed C:/bak/x.dat opens C:/bak when that folder exists. A file whose folder
    // is gone falls through to the settings.
    if (!typed.trimmed().isEmpty() && QFileInfo(chosen.absolutePath()).isDir())
        return chosen.absolutePath();
    QString folder;
    try {
        folder = backupFolder();
    } catch (const DbError&) {
        // No settings to read: the data folder.
    }
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : dataDir();
}

bool backUpBeforeClearing(Prompt& prompt, const QDateTime& now, const CopyProgress& progress) {
    // Answering No skips the backup but still returns true, so the clearing question still
    // follows.
    if (!prompt.ask(QStringLiteral("系统初始化之前建议先备份数据库，现在是否备份数据库？")))
        return true;
    QString file;
    if (!backUpInto(dataDir(), now, prompt, &file, progress))
        return false;
    prompt.inform(QStringLiteral("备份成功！备份文件保存在") + QDir::toNativeSeparators(file));
    return true;
}

void runClearing(Clearing kind, const CopyProgress& progress) {
    // Every shared query is closed before any table is touched.
    F_DataModule->closeAllQueries();
    {
        if (progress.started)
            progress.started();
        bool cleared = false;
        // Told also when the routine fails, before the failure is.
        const auto ended = qScopeGuard([&] {
            if (progress.finished)
                progress.finished(cleared);
        });
        switch (kind) {
        case Clearing::Business:
            clearBusinessData(progress.meter);
            break;
        case Clearing::AllButGoods:
            clearAllButGoods(progress.meter);
            break;
        case Clearing::Everything:
            createAllTables(progress.meter);
            break;
        }
        // This line is reached only when the routine returns. If the routine throws, the guard
        // reports false and the exception leaves before dataReplaced runs.
        cleared = true;
    }
    dataReplaced();
}

// Steps run in this order: backup question and backup, the clearing question, the clearing, then
// the notice. A No to either question does nothing further.
ClearingOutcome clearDataAfterBackup(Clearing kind, Prompt& prompt, const QDateTime& now,
                                     const CopyProgress& backup, const CopyProgress& clearing) {
    if (!backUpBeforeClearing(prompt, now, backup))
        return ClearingOutcome::BackupFailed;
    if (!prompt.ask(QStringLiteral("是否要删除所有营业数据？")))
        return ClearingOutcome::Declined;
    runClearing(kind, clearing);
    prompt.inform(QStringLiteral("删除完成！"));
    return ClearingOutcome::Cleared;
}
