#include "support/FileAccess.h"

#include "dataaccess/WalWriteBuffer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

// A log's bytes that a failed write (a full disk) could not put into the file stay buffered:
// the next sync writes them once the disk has room, and the log has no hole.
TEST(WalWriteBufferTest, BytesOfAFailedWriteReachTheLogLater) {
    installWalWriteBuffer();
    QTemporaryDir dir;
    QFile database(dir.filePath(QStringLiteral("t.db")));
    ASSERT_TRUE(database.open(QIODevice::WriteOnly));
    database.close();
    const QByteArray log = dir.filePath(QStringLiteral("t.db-wal")).toUtf8();
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    std::vector<char> storage(size_t(vfs->szOsFile));
    auto* file = reinterpret_cast<sqlite3_file*>(storage.data());
    int flags = 0;
    ASSERT_EQ(vfs->xOpen(vfs, log.constData(), file,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_WAL, &flags),
              SQLITE_OK);
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        const std::string piece(4096, char('a' + i));
        ASSERT_EQ(file->pMethods->xWrite(file, piece.data(), 4096, sqlite3_int64(i) * 4096),
                  SQLITE_OK);
        bytes += piece;
    }

    // The disk takes 4 KB only: the buffer cannot go out.
    sqlite3_int64 size = 0;
    int full = SQLITE_OK;
    {
        const FileSizeLimit disk(4096);
        full = file->pMethods->xFileSize(file, &size);
    }
    EXPECT_NE(full, SQLITE_OK);

    EXPECT_EQ(file->pMethods->xSync(file, SQLITE_SYNC_NORMAL), SQLITE_OK);
    EXPECT_EQ(file->pMethods->xFileSize(file, &size), SQLITE_OK);
    EXPECT_EQ(size, 4 * 4096);
    std::string read(bytes.size(), '\0');
    EXPECT_EQ(file->pMethods->xRead(file, read.data(), int(read.size()), 0), SQLITE_OK);
    EXPECT_TRUE(read == bytes);

    // The sync gave the buffer back: the next frames take a new one and reach the file too.
    for (int i = 4; i < 6; ++i) {
        const std::string piece(4096, char('a' + i));
        ASSERT_EQ(file->pMethods->xWrite(file, piece.data(), 4096, sqlite3_int64(i) * 4096),
                  SQLITE_OK);
        bytes += piece;
    }
    EXPECT_EQ(file->pMethods->xSync(file, SQLITE_SYNC_NORMAL), SQLITE_OK);
    read.assign(bytes.size(), '\0');
    EXPECT_EQ(file->pMethods->xRead(file, read.data(), int(read.size()), 0), SQLITE_OK);
    EXPECT_TRUE(read == bytes);
    file->pMethods->xClose(file);
}
