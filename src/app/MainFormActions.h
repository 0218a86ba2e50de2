#pragma once

#include <QString>

class Prompt;

// What the main window does to the data, without its widgets.

// The exit question "是否要退出系统？". On Yes: writes "退出系统" to the log (a failing
// write does not keep the program from ending) and backs the database up when backup on
// exit is set. Returns true when the program is to end.
bool confirmExit(Prompt& prompt);

// One backup of the working database into the configured folder (automatic backup and exit
// backup), as long work: the window paints meanwhile and a progress window follows the copy.
// Nothing happens without a folder; a failed copy is reported and prunes nothing.
void runBackup(Prompt& prompt);

// The automatic-backup interval in milliseconds for the stored hours; 0 (the timer stays
// off) for zero or negative hours; capped at the longest interval a timer takes.
int backupIntervalMs(int hours);

// The tip of the day is shown unless its parameter is "0" or "False"; empty counts as on.
bool startupWindowWanted(const QString& parameter);

// brandWord + "进销存管理系统 [" + companyShortName + "] " + versionText
QString mainWindowTitle();
