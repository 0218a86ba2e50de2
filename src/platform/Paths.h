#pragma once

#include <QString>

// What ships with the program (report/, skinfiles/, 模板文件/, readme.htm) lives in programDir();
// what the program writes (data/, picture/, Layout/, tmp/, backups) lives in dataDir().
// Both end without a separator; join with "/".
QString programDir();

// JXC_HOME when set; else the program folder when it is writable; else the user's data folder.
// The folder is created when missing.
QString dataDir();

// dataDir() + "/" + relative, creating the parent folder of the result when missing.
QString dataPath(const QString& relative);
