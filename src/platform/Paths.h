#pragma once

#include <QString>

// What ships with the program (report/, skinfiles/, 模板文件/, readme.htm) lives in programDir();
// what the program writes (data/, picture/, Layout/, tmp/, backups) lives in dataDir().
// Both end without a separator; join with "/".
QString programDir();

// JXC_HOME when set; else the program folder when it is writable; else the user's data folder.
// The folder is created (for its owner only) when missing.
QString dataDir();
// The same folder, without creating it.
QString dataDirLocation();

// dataDir() + "/" + relative, creating the parent folder of the result when missing.
QString dataPath(const QString& relative);

// Creates a missing folder with its missing parents; the folder itself is made readable by
// its owner only. True when the folder exists afterwards.
bool makePrivateFolder(const QString& path);
// Creates a new empty file readable and writable by its owner only. False when it exists
// already or cannot be made.
bool createPrivateFile(const QString& path);
