#pragma once

// Leaves nothing of the working database in the operating system's file cache: the connection
// is closed (which folds the log back into the database file and removes it), the file synced
// and its cached pages dropped; then the connection is opened again, with an empty page cache
// of its own.
void dropFileCache();

// Opens the working connection again, its page cache empty, the file left in the operating
// system's file cache: as a program started on a set it read a while ago.
void reconnectDatabase();
