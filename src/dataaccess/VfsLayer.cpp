/*
 * Builds an SQLite VFS that sits on top of another VFS. Only opening a file is the caller's own.
 * Every other call is passed to the VFS below, which the layer keeps in its pAppData. Each open
 * file gets room for fileBytes of the layer's own data plus room for the lower VFS's file.
 */
#include "dataaccess/VfsLayer.h"

namespace {

// Returns the VFS this layer forwards to, which layeredVfs stores. Every forwarding function here
// relies on it.
sqlite3_vfs* below(sqlite3_vfs* layer) {
    return static_cast<sqlite3_vfs*>(layer->pAppData);
}

int deleteFile(sqlite3_vfs* layer, const char* name, int syncDir) {
    return below(layer)->xDelete(below(layer), name, syncDir);
}
int access(sqlite3_vfs* layer, const char* name, int flags, int* out) {
    return below(layer)->xAccess(below(layer), name, flags, out);
}
int fullPathname(sqlite3_vfs* layer, const char* name, int size, char* out) {
    return below(layer)->xFullPathname(below(layer), name, size, out);
}
void* dlOpen(sqlite3_vfs* layer, const char* name) {
    return below(layer)->xDlOpen(below(layer), name);
}
void dlError(sqlite3_vfs* layer, int size, char* out) {
    below(layer)->xDlError(below(layer), size, out);
}
void (*dlSym(sqlite3_vfs* layer, void* library, const char* symbol))(void) {
    return below(layer)->xDlSym(below(layer), library, symbol);
}
void dlClose(sqlite3_vfs* layer, void* library) {
    below(layer)->xDlClose(below(layer), library);
}
int randomness(sqlite3_vfs* layer, int size, char* out) {
    return below(layer)->xRandomness(below(layer), size, out);
}
int sleepFor(sqlite3_vfs* layer, int microseconds) {
    return below(layer)->xSleep(below(layer), microseconds);
}
int currentTime(sqlite3_vfs* layer, double* out) {
    return below(layer)->xCurrentTime(below(layer), out);
}
int lastError(sqlite3_vfs* layer, int size, char* out) {
    // If the VFS below has no xGetLastError, this returns 0, as if no error were recorded.
    return below(layer)->xGetLastError ? below(layer)->xGetLastError(below(layer), size, out) : 0;
}
int currentTimeInt64(sqlite3_vfs* layer, sqlite3_int64* out) {
    return below(layer)->xCurrentTimeInt64(below(layer), out);
}

} // namespace

sqlite3_vfs layeredVfs(const char* name, sqlite3_vfs* below, int fileBytes,
                       int (*open)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*)) {
    sqlite3_vfs vfs{};
    // Version 2 includes xCurrentTimeInt64 but not the system-call overrides of version 3.
    vfs.iVersion = 2;
    // For example, with fileBytes 16 and a lower szOsFile of 120, SQLite allocates 136 bytes for
    // each open file.
    vfs.szOsFile = fileBytes + below->szOsFile;
    vfs.mxPathname = below->mxPathname;
    vfs.zName = name;
    // The name and the VFS below are held as the pointers given, so both must outlive the returned
    // VFS's registration.
    vfs.pAppData = below;
    vfs.xOpen = open;
    vfs.xDelete = deleteFile;
    vfs.xAccess = access;
    vfs.xFullPathname = fullPathname;
    vfs.xDlOpen = dlOpen;
    vfs.xDlError = dlError;
    vfs.xDlSym = dlSym;
    vfs.xDlClose = dlClose;
    vfs.xRandomness = randomness;
    vfs.xSleep = sleepFor;
    vfs.xCurrentTime = currentTime;
    vfs.xGetLastError = lastError;
    vfs.xCurrentTimeInt64 = currentTimeInt64;
    return vfs;
}
