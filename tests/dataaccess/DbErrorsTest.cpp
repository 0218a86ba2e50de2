#include "support/AccountSetFixture.h"
#include "support/FileAccess.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ErrorLog.h"
#include "dataaccess/ServerDatabase.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"

#include <QFile>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace {

const QString kBusy = QStringLiteral("其他操作员正在保存数据，数据库暂时无法写入，请稍后再试！");

QString logText() {
    QFile f(errorLogPath());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Another session on the same set, holding the write lock until told otherwise.
class OtherSession {
public:
    explicit OtherSession(const QString& path) {
        sqlite3_open(QFile::encodeName(path).constData(), &m_db);
        sqlite3_exec(m_db, "begin immediate", nullptr, nullptr, nullptr);
    }
    ~OtherSession() {
        commit();
        sqlite3_close(m_db);
    }
    void commit() { sqlite3_exec(m_db, "commit", nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

class DbErrorsTest : public AccountSetTest {
protected:
    void TearDown() override {
        setBusyTimeout(15000);
        AccountSetTest::TearDown();
    }
};

} // namespace

// A failed statement reaches the operator as the program's own Chinese message; what the
// database said, with the statement, goes to the error log (the owner's alone).
TEST_F(DbErrorsTest, FailedStatementIsToldInChineseWithTheDetailInTheLog) {
    try {
        execSql("update no_such_table set x=1");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Failed);
        EXPECT_TRUE(e.message().startsWith("数据库操作失败，操作没有完成！"))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(errorLogPath()));
        EXPECT_FALSE(e.message().contains("no_such_table"));
        EXPECT_FALSE(e.message().contains("update"));
        EXPECT_TRUE(e.detail().contains("no_such_table"));
    }
    EXPECT_TRUE(logText().contains("no_such_table"));
    EXPECT_TRUE(logText().contains("update no_such_table set x=1"));
    EXPECT_EQ(fileMode(errorLogPath()), "600");
}

// Another session's long write is waited for; past the wait the operator is told in the
// program's words, never SQLite's, and nothing of the operation is left.
TEST_F(DbErrorsTest, BusyDatabaseIsWaitedForThenReportedInTheProgramsWords) {
    SKIP_ON_TEST_SERVER();
    auto other = std::make_unique<OtherSession>(dataFile("data/jxc.db"));
    setBusyTimeout(200);
    for (const bool guarded : {true, false}) {
        try {
            if (guarded) {
                Transaction tx;
                execSql("insert into jxc_log (log_note) values ('a')");
                tx.commit();
            } else {
                execSql("insert into jxc_log (log_note) values ('a')");
            }
            FAIL();
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Busy);
            EXPECT_EQ(e.message(), kBusy);
            EXPECT_TRUE(e.detail().contains("locked")) << e.detail().toStdString();
        }
    }
    EXPECT_FALSE(Transaction::active());

    // A lock given up within the wait lets the write through.
    setBusyTimeout(10000);
    std::thread release([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->commit();
    });
    {
        Transaction tx;
        execSql("insert into jxc_log (log_note) values ('b')");
        tx.commit();
    }
    release.join();
    EXPECT_EQ(getScalar("select group_concat(log_note) from jxc_log"), "b");
}

// On a server set, a write that waited past the wait for the set's write lock, which another
// workstation holds, is told as on a file, and the log keeps the lock's own error (the time-out
// of the lock or of the statement), not only what the transaction said after it; nothing of the
// operation is left, and the next one goes through once the lock is given up.
TEST_F(DbErrorsTest, ServerWriteLockThatTimesOutIsToldAsOnAFile) {
    if (!onTestServer())
        GTEST_SKIP() << "a database server's own behaviour";
    const QString other = QStringLiteral("other_workstation");
    openServerDatabase(other, serverTarget(dbFileName));
    execSqlOn(other, "begin");
    execSqlOn(other, writeLockSql());
    struct Case {
        const char* timeout;
        const char* state;
    };
    for (const Case c : {Case{"lock", "55P03"}, Case{"statement", "57014"}}) {
        SCOPED_TRACE(c.timeout);
        if (QLatin1String(c.timeout) == QLatin1String("lock")) {
            setBusyTimeout(300);
        } else {
            setBusyTimeout(0); // waits without end for the lock; the statement's time-out ends it
            execSql("set statement_timeout=300");
        }
        QFile::remove(errorLogPath());
        try {
            Transaction tx;
            execSql("insert into jxc_log (log_note) values ('a')");
            tx.commit();
            ADD_FAILURE() << "written while another workstation held the lock";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Busy);
            EXPECT_EQ(e.message(), kBusy);
            EXPECT_TRUE(e.detail().contains(c.state)) << e.detail().toStdString();
        }
        EXPECT_FALSE(Transaction::active());
        EXPECT_TRUE(logText().contains(c.state)) << logText().toStdString();
        EXPECT_FALSE(logText().contains("25P02")) << logText().toStdString();
        execSql("set statement_timeout=0");
        EXPECT_EQ(getScalar("select count(*) from jxc_log where log_note='a'"), "0");
    }
    execSqlOn(other, "commit");
    closeConnection(other);
    setBusyTimeout(10000);
    {
        Transaction tx;
        execSql("insert into jxc_log (log_note) values ('b')");
        tx.commit();
    }
    EXPECT_EQ(getScalar("select count(*) from jxc_log where log_note='b'"), "1");
}

TEST(LikePatterns, WildcardsAreLiteralAndLongTextsCut) {
    EXPECT_EQ(likeContains("A_B"), "%A!_B%");
    EXPECT_EQ(likeContains("50%"), "%50!%%");
    EXPECT_EQ(likeContains("!x"), "%!!x%");
    EXPECT_EQ(likeStarts("子_"), "子!_%");
    EXPECT_EQ(likeContains(QString(100 * 1024, 'x')).size(), kSearchTextLimit + 2);
}
