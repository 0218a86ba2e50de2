#pragma once

#include <sqlite3.h>

// A file layer of the program over another way of opening files (WalWriteBuffer.h,
// MeteredFile.h): a VFS named `name` whose files hold `fileBytes` of the layer's own before the
// file of the way `below`, and which `open` opens; the rest (full names, access, deletes, time,
// randomness, libraries) is the way below's. The caller keeps it alive and makes it known
// (sqlite3_vfs_register).
sqlite3_vfs layeredVfs(const char* name, sqlite3_vfs* below, int fileBytes,
                       int (*open)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*));
