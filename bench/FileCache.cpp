/*
 * Closes and reopens the built-in database's connection, optionally first syncing the file and
 * telling the system to drop its cached pages.
 */
#include "FileCache.h"

#include "dataaccess/DataAccess.h"

#include <QByteArray>
#include <fcntl.h>
#include <unistd.h>

void dropFileCache() {
    closeDatabase();
    const QByteArray path = databasePath(kBuiltInDbFile).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDONLY);
    // A file that cannot be opened skips the drop, but the connection is still reopened.
    if (fd >= 0) {
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
    connectDatabase(kBuiltInDbFile);
}

void reconnectDatabase() {
    closeDatabase();
    connectDatabase(kBuiltInDbFile);
}
