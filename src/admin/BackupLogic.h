#pragma once

#include "admin/RestoreLogic.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

class Prompt;

// What the backup windows (备份/恢复数据库, the guide's 备份当前数据库) and the data clearing
// do to the working database of the set logged in.

struct BackupSettings {
    bool autoBackup = false;
    int hours = 1;    // 1 to 24
    int keepDays = 7; // one of keepDayItems()
    QString path;
    bool onExit = false;
};

// The items of "保留最近" in list order.
const QStringList& keepDayItems();

// The stored settings as the window shows them: a keep-days value that is not an item
// shows as 7.
BackupSettings readBackupSettings();

// The backup window's OK on its backup page: stores the settings (replacing the row), puts
// them into force, then backs the set up into the folder and prunes its old backups.
// False (with the message) when the path is missing, the folder does not exist or the copy
// failed; the settings are stored in the last two cases too.
bool saveSettingsAndBackUp(const BackupSettings& settings, Prompt& prompt,
                           const QDateTime& now = Clock::now(), const CopyProgress& progress = {});

// The guide's backup: stores the folder and the exit backup (automatic backup and pruning
// off), then backs up. False (with the message) when refused or failed.
bool backUpFromGuide(const QString& path, bool onExit, Prompt& prompt,
                     const QDateTime& now = Clock::now(), const CopyProgress& progress = {});

// The backup window's OK on its restore page: the restore of the set logged in
// (restoreSetFromFile), then the parameters reloaded and "恢复完成！". False (with the
// message) when refused, answered No or failed: the data is then as it was.
bool restoreFromBackup(const QString& file, Prompt& prompt, const CopyProgress& progress = {});

// Where the restore file chooser opens: the folder of the file typed (when it exists), else
// the backup folder of the settings of the set logged in, else the data folder.
QString restoreStartFolder(const QString& typed);

// The data clearing's backup into the data folder, after its question, told to `progress` as
// the other backups are. True when the operator said No or the backup was written (and
// reported); false when it failed (told).
bool backUpBeforeClearing(Prompt& prompt, const QDateTime& now = Clock::now(),
                          const CopyProgress& progress = {});

// The clearing routines the clearing window and the guide offer.
enum class Clearing {
    Business,    // clearBusinessData: keeps goods and the core master data
    AllButGoods, // clearAllButGoods: also suppliers and customers
    Everything,  // createAllTables: only the seed rows stay
};
// Closes every shared query, runs the routine (one transaction) and reloads the parameters.
// The routine is told to `progress` as a copy is: started as it begins, the meter moving a step
// for each table made anew, finished (true when cleared) as it ends, before anything else.
void runClearing(Clearing kind, const CopyProgress& progress = {});

// The clearing window's F6: the backup question (a backup that fails stops everything),
// then "是否要删除所有营业数据？", the clearing and its notice. The backup is told to `backup`,
// the clearing to `clearing`.
enum class ClearingOutcome { Cleared, Declined, BackupFailed };
ClearingOutcome clearDataAfterBackup(Clearing kind, Prompt& prompt,
                                     const QDateTime& now = Clock::now(),
                                     const CopyProgress& backup = {},
                                     const CopyProgress& clearing = {});
