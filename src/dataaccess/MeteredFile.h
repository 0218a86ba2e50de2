#pragma once

#include <QtGlobal>

struct sqlite3;
class WorkMeter;

// Database files whose reads and writes can tell a meter how far a statement is that reads or
// writes a whole file in one step, with no step of its own to tell from (an integrity check, a
// checkpoint). A handle opened through meteredVfs() (the zVfs of sqlite3_open_v2) works on its
// files through the way every connection of the program does (WalWriteBuffer.h over SQLite's:
// the same locks and shared memory, shared with every other connection to the file); a
// MeteredIo on it makes its files count.

// The name of the way of opening, made known to SQLite at the first call as its default: every
// connection opened after it (the program's own, through installMeteredFiles, as it opens a set)
// goes through it, and counts only while a MeteredIo lives on it.
const char* meteredVfs();
void installMeteredFiles();

// While it lives, each byte the database file of `db` and its log or journal (when open by then:
// a read on `db` opens the log) read (Kind::Reading), write (Kind::Writing) or both (Kind::Both)
// moves `meter` (when
// given) on, told as done + the bytes so far of `total`, from the thread that works on `db`, which
// alone may; it lives no longer than the handle. Written bytes also go to the disk every
// kSyncStepBytes (the file synced), so that the sync ending the write waits only for the last of
// them rather than standing still for the whole. Writing, a file cut shorter (the log a
// checkpoint cuts) is cut kCutStepBytes at a time from its end, kCutBytesPerWrittenByte bytes
// given back counting as one written: freeing the room of a large file takes a while too.
// Nothing is counted when `db` was not opened through meteredVfs().
class MeteredIo {
public:
    enum class Kind { Reading, Writing, Both };
    static constexpr qint64 kSyncStepBytes = 32 * 1024 * 1024;
    static constexpr qint64 kCutStepBytes = 64 * 1024 * 1024;
    static constexpr qint64 kCutBytesPerWrittenByte = 4;

    MeteredIo(sqlite3* db, Kind kind, WorkMeter* meter, qint64 done, qint64 total);
    ~MeteredIo();
    MeteredIo(const MeteredIo&) = delete;
    MeteredIo& operator=(const MeteredIo&) = delete;

    // The bytes counted so far, and those of them written.
    qint64 bytes() const { return m_count.bytes; }
    qint64 written() const { return m_count.written; }

    // A file opened through meteredVfs() (MeteredFile.cpp).
    struct File;

private:
    // What counts, whom it tells, and how far it is.
    struct Count {
        Kind kind;
        WorkMeter* meter;
        qint64 done;
        qint64 total;
        qint64 bytes = 0;
        qint64 written = 0;
        qint64 unsynced = 0;
    };

    Count m_count;
    File* m_files[2] = {}; // the database file, its log or journal
};
