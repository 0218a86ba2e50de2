#pragma once

#include "dataaccess/ServerDatabase.h"
#include "dataaccess/SetIdentity.h"

#include <QString>

class WorkMeter;

// Backups of an account set on a database server, made and restored with the server's own
// tools (pg_dump, pg_restore and psql, of the postgresql-client package). The programs run with an
// argument list, never through a shell, and end with the program; a password typed at login
// reaches them through a password file that exists in memory only (PGPASSFILE), never on their
// command line or on a disk.

// The path of the server's dump or restore program, found on PATH or among the installed
// server versions; empty when it is not installed.
QString serverToolPath(const QString& program);

// True when the file is a dump of the server's own (custom) format.
bool isServerDump(const QString& path);

// Dumps the server database into targetPath, replacing a file of that name only once the dump
// is complete. False with the reason on failure.
bool dumpServerDatabase(const ServerTarget& target, const QString& targetPath,
                        QString* error = nullptr, WorkMeter* meter = nullptr);

// Checks that a dump holds the tables of this system (jxc_xtcs and jxc_admin). False with the
// reason otherwise; *damaged then tells a dump the tool could not read (the reason is the
// tool's).
bool checkServerDump(const QString& path, QString* error = nullptr, bool* damaged = nullptr);

// The identity and the company name the data of a dump hold (read with pg_restore, nothing
// sent to a server), each empty when the dump has none (a dump of an older version has no
// identity) or cannot be read.
SetMarks readServerDumpMarks(const QString& path);

// Replaces everything of the set in the server database by the dump's, in one transaction
// (pg_restore writes the dump's statements, psql runs them): the tables, columns, functions and
// uses of extensions the set gained after the backup go too, so that a backup of any earlier
// version restores as it was made. Other sessions see the old data or the new, and a failure
// leaves the old. The drop of the set's tables waits for other sessions reading them (another
// program's backup of the set, a long report) as a write waits for the write lock (LockWait, a
// wait for a reader: shown in the window, which the operator may stop: the set then stays as it
// was, and the reason says so); the wait ends as they are dropped, and nothing of it reaches the
// program's log or the server's. A non-empty `identity` is written as the set's in the same
// transaction, where the dump's data have the table for it, so that the restored data carry their
// new stamp from the moment they are in. The set's write lock (Transaction.h) is not taken: the
// caller holds it on the working connection, open on the set, while the tools run, so that they
// wait for no other program's write; the drop's wait goes on while that connection lets it.
// False with the reason; *damaged then tells a dump whose statements the tool could not read
// whole (nothing was changed).
bool restoreServerDatabase(const ServerTarget& target, const QString& dumpPath,
                           const SetIdentity& identity, QString* error = nullptr,
                           bool* damaged = nullptr, WorkMeter* meter = nullptr);
