#pragma once

// Makes SQLite write its write-ahead logs in large pieces: a commit appends one frame header
// and one page after the other to the log, two small writes per page; they are gathered and
// written together before the log is synced, read, cut or closed, so a commit of thousands of
// pages costs a few system calls instead of thousands. Nothing is held past a sync, so a
// commit is on the disk when SQLite says it is. Statement journals are gathered the same way:
// a statement that changes many rows inside a transaction (a re-costing walk over a long
// history) copies each page it changes to its journal first, two small writes per page; the
// journal is read only when the statement fails, and never once the transaction ends.
// Installed as SQLite's default file layer before the first connection opens; installing it
// again does nothing.
void installWalWriteBuffer();
