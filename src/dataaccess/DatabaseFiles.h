#pragma once

#include <QString>

// Whole-database copies between files and the working connection, through SQLite's online
// backup (never a byte copy of an open file), so that neither side is ever a half-written file.

// True when path is a readable, intact SQLite database holding the tables of an account
// set of this system; otherwise false with the reason in *why.
bool isAccountSetDatabase(const QString& path, QString* why = nullptr);

// Copies the database at sourcePath into a new file targetPath (replacing a file of that
// name only once the copy is complete). False with the reason on failure.
bool copyDatabaseFile(const QString& sourcePath, const QString& targetPath,
                      QString* error = nullptr);

// The same from the working connection's database, read as one consistent state while other
// connections write.
bool copyWorkingDatabase(const QString& targetPath, QString* error = nullptr);

// Replaces the whole content of the database at targetPath by that of sourcePath, as one
// write of the target. False with the reason on failure; the target is then unchanged.
bool restoreDatabaseFile(const QString& sourcePath, const QString& targetPath,
                         QString* error = nullptr);

// The same into the working connection's database, which stays open.
bool restoreWorkingDatabase(const QString& sourcePath, QString* error = nullptr);
