#pragma once

#include "admin/RestoreLogic.h"
#include "dataaccess/ServerDatabase.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QString>

class Prompt;

// Account sets: rows of the catalogue's jxc_xtzt, each with its database file in data/.
// Every routine works on the catalogue connection (connected by the caller) and on files;
// the working connection ends on the set logged in (dbFileName) whatever happens.

// "jxc_" + number + ".db"
QString accountSetFileName(const QString& sn);

// Creates a set: a catalogue row with the next number and a new database built from the
// table registry. Returns the new number; empty (with the notice) when the name is missing.
QString createAccountSet(const QString& name, const QString& note, Prompt& prompt);
// The same for a set on a database server: the tables are made in the server's empty
// database; a database that already holds a set (made from another computer) is used as it is
// after the question; one holding other tables, or out of reach, is refused with the reason.
// A password typed (else the password file's) serves this run of the program only.
QString createServerAccountSet(const QString& name, const QString& note, const ServerTarget& server,
                               const QString& password, Prompt& prompt);

// Edits name, note and the default mark of the set row id; a ticked mark clears it on every
// other set. False (with the notice) when the name is missing.
bool modifyAccountSet(qint64 id, const QString& name, const QString& note, bool isDefault,
                      Prompt& prompt);

// Marks the built-in set "100001" as default when no set carries the mark.
void setDefaultZT();

// Deletes a set with its database file after the checks and the question.
bool deleteAccountSet(qint64 id, Prompt& prompt);

// Backs the set up into folder as name + stamp + ".DAT"; says so. False (told) on failure.
bool backUpAccountSet(qint64 id, const QString& folder, Prompt& prompt,
                      const QDateTime& now = Clock::now(), const CopyProgress& progress = {});

// Whether the set may be restored from its window: not the one logged in (notice).
bool mayRestoreAccountSet(qint64 id, Prompt& prompt);
// Replaces the data of a set by a backup file of this program (restoreSetFromFile, which
// refuses while another session is logged in on it), after the question.
bool restoreAccountSet(qint64 id, const QString& file, Prompt& prompt,
                       const CopyProgress& progress = {});
