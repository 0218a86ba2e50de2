#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"

#include "dataaccess/BackgroundWork.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/DmQuery.h"
#include "dataaccess/IdleCheckpoint.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/Transaction.h"
#include "platform/widgets/grid/DataGrid.h"

#include <QApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>

namespace {

constexpr int kRows = 120000; // more than a list reads whole

class OpenListsTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        Transaction tx;
        execSql(QStringLiteral("create table t_list (id %1, name text)")
                    .arg(columnType(dbKind(kWorkConnection), QStringLiteral("Counter"))));
        execSql("with recursive n(i) as (select 1 union all select i+1 from n where i<?) "
                "insert into t_list (name) select '行'||i from n",
                {kRows});
        tx.commit();
    }
    void TearDown() override {
        for (const char* name : {"other_session", "reader_session"})
            closeConnection(name);
        AccountSetTest::TearDown();
    }

    static QString databaseFile() { return databasePath(currentDatabaseFile()); }

    // One transaction of `blocks` quarter megabytes into a new table t_big.
    static void writeBlocks(int blocks) {
        Transaction tx;
        execSql("create table t_big (b blob)");
        for (int i = 0; i < blocks; ++i)
            execSql("insert into t_big values (randomblob(262144))");
        tx.commit();
    }
};

} // namespace

// Another session commits while this session shows a long list it has not scrolled through
// (and a third session holds a list half read): this session's next write still succeeds,
// as no list keeps a read snapshot on the connection that writes.
TEST_F(OpenListsTest, WriteSucceedsWhileListsAreHalfReadAfterAnotherSessionCommitted) {
    DmQuery list("Q_List", kWorkConnection);
    openQuery(list, "select * from t_list order by id");
    DataGrid grid;
    grid.setModel(&list);
    grid.resize(400, 300);
    grid.show();
    QApplication::processEvents();
    ASSERT_TRUE(list.isPaged());
    EXPECT_LT(list.heldRows(), kRows);
    EXPECT_EQ(grid.rowCount(), kRows);

    openSameDatabase("reader_session");
    QSqlQuery halfRead(QSqlDatabase::database("reader_session"));
    ASSERT_TRUE(halfRead.exec("select * from t_list order by id"));
    for (int i = 0; i < kRows / 2; ++i)
        ASSERT_TRUE(halfRead.next());

    openSameDatabase("other_session");
    {
        Transaction other("other_session");
        execSqlOn("other_session", "insert into t_list (name) values ('别的会话')");
        other.commit();
    }

    EXPECT_NO_THROW({
        Transaction tx;
        execSql("insert into t_list (name) values ('本会话')");
        tx.commit();
    });
    grid.view()->scrollToBottom();
    QApplication::processEvents();
    EXPECT_NO_THROW(execSql("update t_list set name='改' where id=1"));
    list.requery();
    EXPECT_EQ(grid.rowCount(), kRows + 2);
    EXPECT_EQ(grid.value(kRows + 1, "name").toString(), "本会话");
}

// The log is folded back after the commits stop, never inside a transaction, and its file
// is cut back once it starts over.
TEST_F(OpenListsTest, IdleCheckpointFoldsTheLogBackOutsideTransactions) {
    SKIP_ON_TEST_SERVER();
    const QString wal = databaseFile() + "-wal";
    writeBlocks(48); // 12 MB
    EXPECT_TRUE(IdleCheckpoint::isPending());
    EXPECT_GT(QFileInfo(wal).size(), 12 * 1024 * 1024);

    {
        Transaction open;
        IdleCheckpoint::runPending(); // a command between its statements: not now
        EXPECT_TRUE(IdleCheckpoint::isPending());
        open.commit();
    }
    IdleCheckpoint::runPending();
    EXPECT_FALSE(IdleCheckpoint::isPending());
    QSqlQuery q(QSqlDatabase::database(kWorkConnection));
    ASSERT_TRUE(q.exec("pragma wal_checkpoint(passive)") && q.next());
    EXPECT_EQ(q.value(1).toInt(), q.value(2).toInt()); // every frame is in the database
    q.finish();

    execSql("insert into t_list (name) values ('再写一行')"); // the log starts over
    EXPECT_LE(QFileInfo(wal).size(), 4 * 1024 * 1024);
}

// After a long writer (a settlement rewrites most of the file) the log is folded back at once,
// and its file is cut in the background rather than by the next commit that starts it over.
TEST_F(OpenListsTest, LongLogIsFoldedBackAndCutAtOnceInTheBackground) {
    SKIP_ON_TEST_SERVER();
    const QString wal = databaseFile() + "-wal";
    writeBlocks(80);                           // 20 MB
    EXPECT_FALSE(IdleCheckpoint::isPending()); // handed to the background at once
    BackgroundWork::waitIdle();
    EXPECT_EQ(QFileInfo(wal).size(), 0);
    execSql("insert into t_list (name) values ('再写一行')");
    EXPECT_EQ(getScalar("select count(*) from t_big"), "80");
}
