#include "dataaccess/WalWriteBuffer.h"

#include "dataaccess/VfsLayer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <sqlite3.h>

// A file layer over SQLite's own: every file is opened by the layer below; the write-ahead
// logs and the statement journals keep a buffer of the bytes appended to them since the last
// write that reached the file. The buffer goes to the file before anything that must see it:
// a sync, a read, a truncation, a size query, a close (but of a file deleted as it closes), a
// file control, and for the logs every memory barrier on a shared wal-index (SQLite raises
// one before it publishes a commit to other connections, so they never read a frame that is
// still in a buffer).

namespace {

constexpr int kBufferBytes = 1 << 20;
// SQLite's own file layer writes at most 128 KB less one byte in one call.
constexpr int kPieceBytes = 64 << 10;

struct BufferedFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool wal;           // a write-ahead log: in the list of open logs
    bool buffered;      // a log or a statement journal
    bool deleteOnClose; // what the buffer holds when the file closes is never read
    char* data;
    int size;
    sqlite3_int64 start;
    BufferedFile* next; // the open logs
    BufferedFile* previous;
};

sqlite3_vfs* g_below = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods[4]; // by the version of the file below
std::recursive_mutex g_mutex;    // the buffers and the list of open logs
BufferedFile* g_logs = nullptr;

BufferedFile* self(sqlite3_file* f) {
    return reinterpret_cast<BufferedFile*>(f);
}

const sqlite3_io_methods* below(sqlite3_file* f) {
    return self(f)->real->pMethods;
}

// Writes the buffer to the file. The bytes of a piece that failed, and those after it, stay in
// the buffer: the next flush (a sync at the latest) writes them again, and fails again while
// the cause lasts, so that no commit is told done with a hole in its log.
int flush(BufferedFile* f) {
    int done = 0;
    int rc = SQLITE_OK;
    while (done < f->size) {
        const int piece = std::min(kPieceBytes, f->size - done);
        rc = f->real->pMethods->xWrite(f->real, f->data + done, piece, f->start + done);
        if (rc != SQLITE_OK)
            break;
        done += piece;
    }
    if (done > 0 && done < f->size)
        std::memmove(f->data, f->data + done, size_t(f->size - done));
    f->size -= done;
    f->start += done;
    return rc;
}

int flushLog(sqlite3_file* file) {
    BufferedFile* f = self(file);
    if (!f->buffered)
        return SQLITE_OK;
    const std::lock_guard lock(g_mutex);
    return flush(f);
}

int flushAllLogs() {
    const std::lock_guard lock(g_mutex);
    int rc = SQLITE_OK;
    for (BufferedFile* f = g_logs; f; f = f->next)
        if (const int r = flush(f); r != SQLITE_OK)
            rc = r;
    return rc;
}

int xClose(sqlite3_file* file) {
    BufferedFile* f = self(file);
    int rc = SQLITE_OK;
    if (f->buffered) {
        const std::lock_guard lock(g_mutex);
        if (f->deleteOnClose)
            f->size = 0;
        else
            rc = flush(f);
        if (f->previous)
            f->previous->next = f->next;
        else if (g_logs == f)
            g_logs = f->next;
        if (f->next)
            f->next->previous = f->previous;
        sqlite3_free(f->data);
        f->data = nullptr;
    }
    const int closed = below(file)->xClose(f->real);
    return rc != SQLITE_OK ? rc : closed;
}

int xRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (const int rc = flushLog(file); rc != SQLITE_OK)
        return rc;
    return below(file)->xRead(self(file)->real, buffer, amount, offset);
}

int xWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    BufferedFile* f = self(file);
    if (!f->buffered)
        return below(file)->xWrite(f->real, buffer, amount, offset);
    const std::lock_guard lock(g_mutex);
    if (f->size > 0) {
        const sqlite3_int64 end = f->start + f->size;
        if (offset == end && f->size + amount <= kBufferBytes) {
            std::memcpy(f->data + f->size, buffer, size_t(amount));
            f->size += amount;
            return SQLITE_OK;
        }
        if (offset >= f->start && offset + amount <= end) { // a frame written again
            std::memcpy(f->data + (offset - f->start), buffer, size_t(amount));
            return SQLITE_OK;
        }
        if (const int rc = flush(f); rc != SQLITE_OK)
            return rc;
    }
    if (amount > kPieceBytes)
        return below(file)->xWrite(f->real, buffer, amount, offset);
    if (!f->data) {
        f->data = static_cast<char*>(sqlite3_malloc(kBufferBytes));
        if (!f->data)
            return below(file)->xWrite(f->real, buffer, amount, offset);
    }
    std::memcpy(f->data, buffer, size_t(amount));
    f->size = amount;
    f->start = offset;
    return SQLITE_OK;
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (const int rc = flushLog(file); rc != SQLITE_OK)
        return rc;
    return below(file)->xTruncate(self(file)->real, size);
}

int xSync(sqlite3_file* file, int flags) {
    BufferedFile* f = self(file);
    if (f->buffered) {
        const std::lock_guard lock(g_mutex);
        if (const int rc = flush(f); rc != SQLITE_OK)
            return rc;
        // What was written is in the file: the buffer's megabyte goes back to the system until
        // the next write rather than staying with each connection all day.
        sqlite3_free(f->data);
        f->data = nullptr;
    }
    return below(file)->xSync(f->real, flags);
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
    if (const int rc = flushLog(file); rc != SQLITE_OK)
        return rc;
    return below(file)->xFileSize(self(file)->real, size);
}

int xLock(sqlite3_file* file, int lock) {
    return below(file)->xLock(self(file)->real, lock);
}

int xUnlock(sqlite3_file* file, int lock) {
    return below(file)->xUnlock(self(file)->real, lock);
}

int xCheckReservedLock(sqlite3_file* file, int* out) {
    return below(file)->xCheckReservedLock(self(file)->real, out);
}

int xFileControl(sqlite3_file* file, int op, void* arg) {
    if (const int rc = flushLog(file); rc != SQLITE_OK)
        return rc;
    return below(file)->xFileControl(self(file)->real, op, arg);
}

int xSectorSize(sqlite3_file* file) {
    return below(file)->xSectorSize(self(file)->real);
}

int xDeviceCharacteristics(sqlite3_file* file) {
    return below(file)->xDeviceCharacteristics(self(file)->real);
}

int xShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return below(file)->xShmMap(self(file)->real, region, size, extend, out);
}

int xShmLock(sqlite3_file* file, int offset, int n, int flags) {
    if (const int rc = flushAllLogs(); rc != SQLITE_OK)
        return rc;
    return below(file)->xShmLock(self(file)->real, offset, n, flags);
}

void xShmBarrier(sqlite3_file* file) {
    flushAllLogs(); // a failed write stays buffered and shows again at the log's sync
    below(file)->xShmBarrier(self(file)->real);
}

int xShmUnmap(sqlite3_file* file, int deleteFlag) {
    return below(file)->xShmUnmap(self(file)->real, deleteFlag);
}

int xFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
    if (const int rc = flushLog(file); rc != SQLITE_OK)
        return rc;
    return below(file)->xFetch(self(file)->real, offset, amount, out);
}

int xUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return below(file)->xUnfetch(self(file)->real, offset, page);
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    BufferedFile* f = self(file);
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->wal = (flags & SQLITE_OPEN_WAL) != 0;
    f->buffered = f->wal || (flags & SQLITE_OPEN_SUBJOURNAL) != 0;
    f->deleteOnClose = (flags & SQLITE_OPEN_DELETEONCLOSE) != 0;
    f->data = nullptr;
    f->size = 0;
    f->start = 0;
    f->next = f->previous = nullptr;
    const int rc = g_below->xOpen(g_below, name, f->real, flags, outFlags);
    if (!f->real->pMethods) {
        file->pMethods = nullptr;
        return rc;
    }
    file->pMethods = &g_methods[f->real->pMethods->iVersion >= 3 ? 3 : f->real->pMethods->iVersion];
    if (f->wal) {
        const std::lock_guard lock(g_mutex);
        f->next = g_logs;
        if (g_logs)
            g_logs->previous = f;
        g_logs = f;
    }
    return rc;
}

void buildMethods() {
    const auto methods = [](int version) {
        sqlite3_io_methods m{};
        m.iVersion = version;
        m.xClose = xClose;
        m.xRead = xRead;
        m.xWrite = xWrite;
        m.xTruncate = xTruncate;
        m.xSync = xSync;
        m.xFileSize = xFileSize;
        m.xLock = xLock;
        m.xUnlock = xUnlock;
        m.xCheckReservedLock = xCheckReservedLock;
        m.xFileControl = xFileControl;
        m.xSectorSize = xSectorSize;
        m.xDeviceCharacteristics = xDeviceCharacteristics;
        if (version >= 2) {
            m.xShmMap = xShmMap;
            m.xShmLock = xShmLock;
            m.xShmBarrier = xShmBarrier;
            m.xShmUnmap = xShmUnmap;
        }
        if (version >= 3) {
            m.xFetch = xFetch;
            m.xUnfetch = xUnfetch;
        }
        return m;
    };
    for (int v = 0; v < 4; ++v)
        g_methods[v] = methods(v < 1 ? 1 : v);
}

} // namespace

void installWalWriteBuffer() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_below = sqlite3_vfs_find(nullptr);
        if (!g_below || g_below->iVersion < 2)
            return;
        buildMethods();
        g_vfs = layeredVfs("jxc-wal-buffer", g_below, int(sizeof(BufferedFile)), xOpen);
        sqlite3_vfs_register(&g_vfs, 1);
    });
}
