#include "dataaccess/MeteredFile.h"

#include "dataaccess/VfsLayer.h"
#include "dataaccess/WalWriteBuffer.h"
#include "dataaccess/WorkMeter.h"

#include <new>
#include <type_traits>

// The file SQLite holds: ours in front, the file of the way below right after it, to which every
// call goes on.
struct MeteredIo::File {
    sqlite3_file base;                           // first: SQLite sees a sqlite3_file
    const sqlite3_io_methods* methods = nullptr; // the file's below
    Count* count = nullptr;                      // while a MeteredIo lives

    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }

    bool counts(Kind kind) const {
        return count && (count->kind == kind || count->kind == Kind::Both);
    }

    void told(qint64 bytes) {
        count->bytes += bytes;
        tellMeter(count->meter, count->done + count->bytes, count->total);
    }

    void counted(Kind kind, qint64 bytes) {
        if (!counts(kind))
            return;
        told(bytes);
        if (kind != Kind::Writing)
            return;
        count->written += bytes;
        count->unsynced += bytes;
        if (count->unsynced >= kSyncStepBytes) {
            count->unsynced = 0;
            methods->xSync(real(), SQLITE_SYNC_NORMAL);
        }
    }

    // Cut to `size`: writing, a piece at a time from the end.
    int cut(sqlite3_int64 size) {
        sqlite3_int64 now = 0;
        const bool counted = counts(Kind::Writing) && methods->xFileSize(real(), &now) == SQLITE_OK;
        while (counted && now - size > kCutStepBytes) {
            now -= kCutStepBytes;
            if (const int rc = methods->xTruncate(real(), now); rc != SQLITE_OK)
                return rc;
            told(kCutStepBytes / kCutBytesPerWrittenByte);
        }
        const int rc = methods->xTruncate(real(), size);
        if (counted && rc == SQLITE_OK && now > size)
            told((now - size) / kCutBytesPerWrittenByte);
        return rc;
    }
};

namespace {

using File = MeteredIo::File;
// Made in the room SQLite gives and never destroyed: nothing of it needs to be.
static_assert(std::is_trivially_destructible_v<File>);

File* of(sqlite3_file* file) {
    return reinterpret_cast<File*>(file);
}

// The program's own way of opening files, under every connection (WalWriteBuffer.h over
// SQLite's), which the metered one goes through: taken once, as it is made known.
sqlite3_vfs* below() {
    static sqlite3_vfs* const vfs = [] {
        installWalWriteBuffer();
        return sqlite3_vfs_find(nullptr);
    }();
    return vfs;
}

int readFile(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    File* f = of(file);
    const int rc = f->methods->xRead(f->real(), buffer, amount, offset);
    f->counted(MeteredIo::Kind::Reading, amount);
    return rc;
}

int writeFile(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    File* f = of(file);
    const int rc = f->methods->xWrite(f->real(), buffer, amount, offset);
    if (rc == SQLITE_OK)
        f->counted(MeteredIo::Kind::Writing, amount);
    return rc;
}

// A call that goes on to the file below as it is.
template <auto Method> struct Below;
template <typename Result, typename... Args,
          Result (*sqlite3_io_methods::*Method)(sqlite3_file*, Args...)>
struct Below<Method> {
    static Result call(sqlite3_file* file, Args... args) {
        return (of(file)->methods->*Method)(of(file)->real(), args...);
    }
};

int shmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    File* f = of(file);
    return f->methods->iVersion >= 2 ? f->methods->xShmMap(f->real(), region, size, extend, out)
                                     : SQLITE_IOERR;
}
int shmLock(sqlite3_file* file, int offset, int n, int flags) {
    File* f = of(file);
    return f->methods->iVersion >= 2 ? f->methods->xShmLock(f->real(), offset, n, flags)
                                     : SQLITE_IOERR;
}
void shmBarrier(sqlite3_file* file) {
    File* f = of(file);
    if (f->methods->iVersion >= 2)
        f->methods->xShmBarrier(f->real());
}
int shmUnmap(sqlite3_file* file, int deleteFlag) {
    File* f = of(file);
    return f->methods->iVersion >= 2 ? f->methods->xShmUnmap(f->real(), deleteFlag) : SQLITE_OK;
}
// Pages read through a memory map are no bytes read: a file that counts is read without one.
int fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    File* f = of(file);
    if (f->count || f->methods->iVersion < 3) {
        *out = nullptr;
        return SQLITE_OK;
    }
    return f->methods->xFetch(f->real(), offset, amount, out);
}
int unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    File* f = of(file);
    return f->methods->iVersion >= 3 ? f->methods->xUnfetch(f->real(), offset, page) : SQLITE_OK;
}

const sqlite3_io_methods kMethods = {
    3,
    Below<&sqlite3_io_methods::xClose>::call,
    readFile,
    writeFile,
    [](sqlite3_file* file, sqlite3_int64 size) { return of(file)->cut(size); },
    Below<&sqlite3_io_methods::xSync>::call,
    Below<&sqlite3_io_methods::xFileSize>::call,
    Below<&sqlite3_io_methods::xLock>::call,
    Below<&sqlite3_io_methods::xUnlock>::call,
    Below<&sqlite3_io_methods::xCheckReservedLock>::call,
    Below<&sqlite3_io_methods::xFileControl>::call,
    Below<&sqlite3_io_methods::xSectorSize>::call,
    Below<&sqlite3_io_methods::xDeviceCharacteristics>::call,
    shmMap,
    shmLock,
    shmBarrier,
    shmUnmap,
    fetch,
    unfetch,
};

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    File* f = new (file) File;
    const int rc = below()->xOpen(below(), name, f->real(), flags, outFlags);
    // Closed through us whenever the file below has methods, opened or not.
    f->methods = f->real()->pMethods;
    f->base.pMethods = f->methods ? &kMethods : nullptr;
    return rc;
}

sqlite3_vfs* registered() {
    static sqlite3_vfs vfs =
        layeredVfs("jxc_metered", below(), static_cast<int>(sizeof(File)), openFile);
    [[maybe_unused]] static const int rc = sqlite3_vfs_register(&vfs, 1);
    return &vfs;
}

} // namespace

const char* meteredVfs() {
    return registered()->zName;
}

void installMeteredFiles() {
    registered();
}

MeteredIo::MeteredIo(sqlite3* db, Kind kind, WorkMeter* meter, qint64 done, qint64 total)
    : m_count{kind, meter, done, total} {
    const int ops[] = {SQLITE_FCNTL_FILE_POINTER, SQLITE_FCNTL_JOURNAL_POINTER};
    for (int i = 0; i < 2; ++i) {
        sqlite3_file* file = nullptr;
        if (db && sqlite3_file_control(db, "main", ops[i], &file) == SQLITE_OK && file &&
            file->pMethods == &kMethods) {
            m_files[i] = of(file);
            m_files[i]->count = &m_count;
        }
    }
}

MeteredIo::~MeteredIo() {
    for (File* file : m_files)
        if (file)
            file->count = nullptr;
}
