#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QString>

class WorkMeter;

// Backups of an account set: "<set name><yy_MM_dd_hh_mm_ss>.DAT" files made with SQLite's
// online backup of the working connection, so a copy taken while operators write is a
// consistent database. Used by the main window's automatic and exit backups and by the
// backup windows.

// "<set name><yy_MM_dd_hh_mm_ss>.DAT"; the settlement copy passes "<set name>(数据结算)".
QString backupFileName(const QString& setName, const QDateTime& when);

// Copies the working database into targetPath, replacing a file of that name only when the
// copy is complete. On failure returns false, leaves any older file as it was and puts the
// reason into *error.
// The meter, when given, is told how far the copy is.
bool backupDatabase(const QString& targetPath, QString* error = nullptr,
                    WorkMeter* meter = nullptr);

// Deletes, in folder, the backup files of the set (the names backupFileName makes, with or
// without the settlement mark) last written more than keepDays days before today's midnight.
// keepDays 0 or less keeps everything; other files are never touched. Returns how many went.
int deleteBackupFiles(const QString& folder, const QString& setName, int keepDays,
                      const QDateTime& now = Clock::now());

// The backup settings' folder and retention (first row of jxc_backup); empty folder and 0
// when none is stored.
QString backupFolder();
int backupKeepDays();

// One backup of the working database into the configured folder under the set's name,
// followed by the pruning of that set's old files when the copy was written.
struct BackupOutcome {
    enum Result { NoFolder, Written, Failed } result = NoFolder;
    QString file;  // the file written or attempted
    QString error; // why it failed
};
BackupOutcome backupToConfiguredFolder(const QString& setName, const QDateTime& now = Clock::now(),
                                       WorkMeter* meter = nullptr);
