#pragma once

#include <QString>

// The program's error log, log/jxc.log in the data folder (owner only): what the database
// said about a failure, with the statement, so that the operator sees the program's own
// words and the detail is still at hand.
QString errorLogPath();

// Appends one entry with the time, in one write; a log that cannot be written is skipped. May
// run on a thread aside: a statement's error there is logged from there.
void writeErrorLog(const QString& text);
