#pragma once

#include "dataaccess/SetIdentity.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

class WorkMeter;

// Whole-database copies between files and the working connection, through SQLite's online
// backup (never a byte copy of an open file), so that neither side is ever a half-written file.
// Every file made here is readable and writable by its owner only; a copy is written as a part
// that takes its name once complete, and what a copy killed part way leaves is removed at the
// next start (UnfinishedCopy.h). During long work (LongWork.h) the copies and the checks that
// read a whole file run aside while the window answers, telling the meter, when given, how far
// they are.

// The first checks of a file chosen for a restore: an intact SQLite database (not empty, not
// another kind of file) that holds this system's parameter and operator tables. Answers the
// schema stamp it carries (jxc_xtcs.cs_employdate, empty for a new set); otherwise false with
// the reason in *why. *damaged tells a database file that cannot be read whole (cut short,
// overwritten in part); *why then holds SQLite's reason. The check of the whole file moves the
// meter of its step, when given, with the bytes it reads.
bool readBackupStamp(const QString& path, QString* stamp, QString* why, bool* damaged = nullptr,
                     WorkMeter* meter = nullptr);

// The identity and the company name a set's database holds, each empty when there is none or it
// cannot be read. A `chosen` file (a backup) is only read, as copyChosenFile reads it.
SetMarks readSetMarks(const QString& path, bool chosen);

// Copies the database at sourcePath (a set, possibly in use) into a new file targetPath
// (replacing a file of that name only once the copy is complete). False with the reason on
// failure.
bool copyDatabaseFile(const QString& sourcePath, const QString& targetPath,
                      QString* error = nullptr, WorkMeter* meter = nullptr);

// A restore's own copy of the backup file the operator chose, made by copyChosenFile: the only
// file restoreWorkingDatabase takes, since it gives the room of the pages it has copied back to
// the file system. Nothing else makes one, so that no path of the operator's (the chosen backup
// itself) can ever lose its room.
class RestoreCopy {
public:
    RestoreCopy(RestoreCopy&&) = default;
    RestoreCopy& operator=(RestoreCopy&&) = default;

    const QString& path() const { return m_path; }

private:
    explicit RestoreCopy(QString path) : m_path(std::move(path)) {}
    friend std::optional<RestoreCopy> copyChosenFile(const QString&, const QString&, int, QString*,
                                                     WorkMeter*);

    QString m_path;
};

// The same for a file the operator chose, which is only read: nothing is written to it or
// beside it. With pageSize above 0 the copy gets that page size, so that it can be written
// into a set of that page size. Answers the copy, or nothing with the reason.
std::optional<RestoreCopy> copyChosenFile(const QString& sourcePath, const QString& targetPath,
                                          int pageSize, QString* error = nullptr,
                                          WorkMeter* meter = nullptr);

// The same from the working connection's database, read as one consistent state while other
// connections write (on a server set, a dump of the server's own format).
bool copyWorkingDatabase(const QString& targetPath, QString* error = nullptr,
                         WorkMeter* meter = nullptr);

// The same for the set whose database is dbFile (a file name in data/, or a server key): a
// server set is dumped with the server's own tool (see ServerBackup.h).
bool copyAccountSetDatabase(const QString& dbFile, const QString& targetPath,
                            QString* error = nullptr, WorkMeter* meter = nullptr);

// The page size of a database file; 0 when it cannot be read.
int databasePageSize(const QString& path);

// Replaces the whole content of the working connection's database, which stays open, by that
// of sourcePath, as one write: connections of other sessions see the old content or the new
// one, never a mixture. A write lock another connection holds is waited for as a Transaction
// waits for it (LockWait: shown in the window's thread, the operator may stop it), and the wait
// ends as the lock comes. False with the reason on failure (the busy message when the lock was
// not had); the database is then unchanged. `locked` runs once the write lock is held and before
// anything is written, while other connections still read the content replaced (the present
// data kept); a reason it answers ends the replacement, unchanged, with that reason. The copy
// is the restore's own, which the replacement uses up: the room of its pages goes back to the
// file system as they are copied (where it can), so that the set's write-ahead log, as large as
// the new content, needs no more room than the copy had; it is to be removed after.
// The meter of its step, when given, moves with the pages copied over the first three quarters
// and, in the last, as the log they went into is folded back into the set's file and cut at the
// end (MeteredFile.h: the pages written, the room given back).
bool restoreWorkingDatabase(RestoreCopy copy, QString* error = nullptr,
                            const std::function<QString()>& locked = {},
                            WorkMeter* meter = nullptr);

// Removes a database file with its journal, write-ahead log and shared-memory files.
void removeDatabaseFiles(const QString& path);
