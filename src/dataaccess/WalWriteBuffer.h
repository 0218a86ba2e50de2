#pragma once

// Makes SQLite write its write-ahead logs in large pieces: a commit appends one frame header
// and one page after the other to the log, two small writes per page; they are gathered and
// written together before the log is synced, read, cut or closed, so a commit of thousands of
// pages costs a few system calls instead of thousands. Nothing is held past a sync, so a
// commit is on the disk when SQLite says it is. Installed as SQLite's default file layer
// before the first connection opens; installing it again does nothing.
void installWalWriteBuffer();
