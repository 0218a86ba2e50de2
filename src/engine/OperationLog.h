#pragma once

#include <QDateTime>
#include <QString>

// Appends one row to the operation log jxc_log: the current time, the operator logged in
// (operatorName) and the note.
void writeLog(const QString& note);
// The same for a row the operator must not wait for (the login's): written once the set's write
// lock is free (dataaccess/KeptWrites.h), with the time of this call.
void writeLogWhenFree(const QString& note);

// The log's time stamp: "yyyy-MM-dd HH:mm:ss", only the date at exactly midnight.
QString logTimeText(const QDateTime& when);
