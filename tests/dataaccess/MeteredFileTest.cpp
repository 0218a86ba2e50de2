#include "dataaccess/MeteredFile.h"
#include "dataaccess/WorkMeter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Counts its moves.
class CountingMeter final : public WorkMeter {
public:
    int moves = 0;

protected:
    void moved(int) override { ++moves; }
};

// A database of some megabytes in a folder of its own, and a handle on it that closes itself.
class MeteredFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(open(nullptr));
        ASSERT_EQ(run("create table t (id integer primary key, note text not null);"
                      "with recursive n(i) as (select 1 union all select i+1 from n where i<4000)"
                      " insert into t (note) select printf('%0500d', i) from n"),
                  SQLITE_OK);
        sqlite3_close(db);
        db = nullptr;
        size = QFileInfo(path).size();
    }
    void TearDown() override { sqlite3_close(db); }

    bool open(const char* vfs) {
        sqlite3_close(db);
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs) == SQLITE_OK;
    }
    int run(const char* sql) const { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.db"));
    sqlite3* db = nullptr;
    qint64 size = 0;
};

} // namespace

// A statement reading the whole file moves the meter with the bytes it reads, a step at a
// time; one writing moves it with the bytes written, not with those read.
TEST_F(MeteredFileTest, ReadsOrWritesMoveTheMeterAsTheyGo) {
    ASSERT_TRUE(open(meteredVfs()));
    CountingMeter reading;
    {
        const MeteredIo io(db, MeteredIo::Kind::Reading, &reading, 0, size);
        ASSERT_EQ(run("pragma quick_check"), SQLITE_OK);
    }
    EXPECT_EQ(reading.percent(), 100);
    EXPECT_GE(reading.moves, 50);

    CountingMeter writing;
    {
        const MeteredIo io(db, MeteredIo::Kind::Writing, &writing, size, 2 * size);
        ASSERT_EQ(run("create table copied as select * from t"), SQLITE_OK);
    }
    // Told from the half on: the bytes before were done.
    EXPECT_GE(writing.percent(), 95);
    EXPECT_GE(writing.moves, 20);

    // Once it has gone, nothing counts.
    CountingMeter partly;
    {
        const MeteredIo io(db, MeteredIo::Kind::Reading, &partly, 0, 100 * size);
        ASSERT_EQ(run("pragma quick_check"), SQLITE_OK);
    }
    const int moves = partly.moves;
    EXPECT_GE(moves, 1);
    ASSERT_EQ(run("pragma cache_size=0; pragma quick_check"), SQLITE_OK);
    EXPECT_EQ(partly.moves, moves);
}

// A handle opened through SQLite's own way counts nothing; a metered handle without a MeteredIo
// neither, and works on the file as any other. Once made known, the metered way is the default
// one.
TEST_F(MeteredFileTest, OnlyAMeteredHandleCounts) {
    ASSERT_TRUE(open("unix"));
    CountingMeter meter;
    {
        const MeteredIo io(db, MeteredIo::Kind::Reading, &meter, 0, size);
        ASSERT_EQ(run("pragma quick_check"), SQLITE_OK);
    }
    EXPECT_EQ(meter.moves, 0);

    ASSERT_TRUE(open(meteredVfs()));
    ASSERT_EQ(run("pragma journal_mode=wal; insert into t (note) values ('wal')"), SQLITE_OK);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE,
                              nullptr),
              SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "select count(*) from t", -1, &count, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 4001);
    sqlite3_finalize(count);
    sqlite3_close(other);
    EXPECT_EQ(meter.moves, 0);
    EXPECT_STREQ(sqlite3_vfs_find(nullptr)->zName, meteredVfs());
}

// Cut shorter while writing, a file gives its room back a piece at a time from its end, each
// piece moving the meter, and ends at the size asked.
TEST_F(MeteredFileTest, ACutGivesTheRoomBackAPieceAtATime) {
    ASSERT_TRUE(open(meteredVfs()));
    ASSERT_EQ(run("select count(*) from t"), SQLITE_OK);
    // A long file of holes: nothing to write.
    const qint64 large = 4 * MeteredIo::kCutStepBytes + 4096;
    ASSERT_TRUE(QFile::resize(path, large));
    sqlite3_file* file = nullptr;
    ASSERT_EQ(sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file), SQLITE_OK);
    CountingMeter meter;
    {
        const MeteredIo io(db, MeteredIo::Kind::Writing, &meter, 0,
                           large / MeteredIo::kCutBytesPerWrittenByte);
        ASSERT_EQ(file->pMethods->xTruncate(file, size), SQLITE_OK);
    }
    EXPECT_EQ(QFileInfo(path).size(), size);
    EXPECT_GE(meter.moves, 4);
    EXPECT_GE(meter.percent(), 90);
}
