#include "support/AccountSetFixture.h"

#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/DmQuery.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/Transaction.h"
#include "dataaccess/WorkMeter.h"

#include <QSqlDatabase>
#include <atomic>
#include <chrono>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <thread>

namespace {

class LongWorkTest : public AccountSetTest {};

// Waits, in the aside thread, until the scope's beat has come `beats` times; false when it never
// comes (a wait that holds the beating thread would otherwise hang the test).
bool waitForBeats(const std::atomic<int>& seen, int beats) {
    for (int i = 0; i < 10000 && seen.load() < beats; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return seen.load() >= beats;
}

} // namespace

// Work run aside runs in a thread of its own while the scope's thread beats as from inside a
// statement; without a scope it runs in the caller's thread and nothing beats.
TEST_F(LongWorkTest, WorkRunsAsideWhileTheScopeBeats) {
    const struct {
        bool scope;
        bool elsewhere;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scope);
        std::atomic<int> beats = 0;
        std::atomic<bool> insideOnly = true;
        const std::thread::id caller = std::this_thread::get_id();
        std::optional<LongWork::Scope> scope;
        if (c.scope)
            scope.emplace([&](bool insideStatement) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                insideOnly = insideOnly && insideStatement;
                ++beats;
            });
        bool elsewhere = false;
        bool beaten = false;
        LongWork::runAside([&] {
            elsewhere = std::this_thread::get_id() != caller;
            LongWork::beat(); // from the aside thread: does nothing
            beaten = c.scope && waitForBeats(beats, 2);
        });
        EXPECT_EQ(elsewhere, c.elsewhere);
        EXPECT_EQ(beaten, c.scope);
        EXPECT_TRUE(insideOnly);
    }
}

// What the work throws is thrown to the caller once it has ended.
TEST_F(LongWorkTest, WhatTheWorkThrowsReachesTheCaller) {
    const LongWork::Scope scope([](bool) {});
    EXPECT_THROW(LongWork::runAside([] { throw DbError(QStringLiteral("停")); }), DbError);
    EXPECT_THROW(LongWork::runAside([] { throw std::runtime_error("x"); }), std::runtime_error);
}

// During long work a statement of the working connection that waits for another connection to
// let the database go (the background build writing its month, a checkpoint, another operator's
// commit) beats while it waits, as it does while it steps: here the other connection lets go
// only at a beat. The wait still ends at the busy time-out.
TEST_F(LongWorkTest, AWaitForAnotherConnectionsLockBeats) {
    SKIP_ON_TEST_SERVER();
    execSql(QStringLiteral("create table t_wait (i integer)"));
    const int timeout = busyTimeout();
    setBusyTimeout(1000);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(databasePath(currentDatabaseFile()).toUtf8().constData(), &other),
              SQLITE_OK);
    const auto holdLock = [other] {
        return sqlite3_exec(other, "begin immediate; insert into t_wait values (2)", nullptr,
                            nullptr, nullptr);
    };
    ASSERT_EQ(holdLock(), SQLITE_OK);
    int beats = 0;
    {
        const LongWork::Scope scope([&](bool insideStatement) {
            EXPECT_TRUE(insideStatement);
            if (beats++ == 0)
                sqlite3_exec(other, "commit", nullptr, nullptr, nullptr);
        });
        EXPECT_NO_THROW(execSql(QStringLiteral("insert into t_wait values (1)")));
        EXPECT_GT(beats, 0);
        // Never let go: the statement fails once the time-out has passed.
        ASSERT_EQ(holdLock(), SQLITE_OK);
        beats = 1;
        EXPECT_THROW(execSql(QStringLiteral("insert into t_wait values (3)")), DbError);
        EXPECT_GT(beats, 1);
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(getScalar(QStringLiteral("select group_concat(i) from (select i from t_wait "
                                       "order by i)")),
              QStringLiteral("1,2"));
    sqlite3_close(other);
    setBusyTimeout(timeout);
}

// During long work a statement run aside (a commit, an index made) does what it does on the
// working connection, and a failing one throws the database's error there, as outside it. (On
// a server the statements run as ever.)
TEST_F(LongWorkTest, StatementsRunAsideOnTheWorkingConnection) {
    SKIP_ON_TEST_SERVER();
    execSql(QStringLiteral("create table t_aside (i integer)"));
    for (const bool longWork : {true, false}) {
        SCOPED_TRACE(longWork);
        std::optional<LongWork::Scope> scope;
        if (longWork)
            scope.emplace([](bool) {});
        {
            Transaction tx;
            execSql(QStringLiteral("insert into t_aside values (1)"));
            tx.commit(); // aside during long work
        }
        LongWork::execAside(kWorkConnection,
                            QStringLiteral("create index ix_aside on t_aside (i)"));
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from sqlite_master where "
                                           "name='ix_aside'")),
                  QStringLiteral("1"));
        EXPECT_THROW(LongWork::execAside(kWorkConnection,
                                         QStringLiteral("create index ix_aside on t_aside (i)")),
                     DbError);
        LongWork::execAside(kWorkConnection, QStringLiteral("drop index ix_aside"));
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from sqlite_master where "
                                           "name='ix_aside'")),
                  QStringLiteral("0"));
    }
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from t_aside")), QStringLiteral("2"));
}

// Long work starts with the pages the searches before it read given back (the work fills the
// cache with its own); inside a transaction, whose pages may be the only copy of what it wrote,
// a nested scope leaves the cache alone, and what was written stays.
namespace {

// The bytes of the working connection's page cache in use.
int cacheUsed() {
    int used = 0;
    int highest = 0;
    sqlite3_db_status(sqliteHandle(QSqlDatabase::database(kWorkConnection)),
                      SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    return used;
}

// A table of 6,000 rows over about 3 MB of pages.
void makePages() {
    execSql(QStringLiteral("create table t_pages (v text)"));
    execSql(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where "
                           "i<6000) insert into t_pages select hex(randomblob(250)) from n"));
}

} // namespace

TEST_F(LongWorkTest, LongWorkStartsWithTheSearchesPagesGivenBack) {
    SKIP_ON_TEST_SERVER();
    makePages();
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from t_pages where v like '%G%'")),
              QStringLiteral("0")); // reads every page: about 3 MB
    ASSERT_GT(cacheUsed(), kListPagesGivenBackKb * 1024);
    {
        const LongWork::Scope scope([](bool) {});
        EXPECT_LT(cacheUsed(), 256 * 1024);
        Transaction tx;
        execSql(QStringLiteral("update t_pages set v=lower(v)"));
        const int written = cacheUsed();
        {
            const LongWork::Scope nested([](bool) {});
            EXPECT_GE(cacheUsed(), written);
        }
        tx.commit();
    }
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from t_pages where v=lower(v)")),
              QStringLiteral("6000"));
}

// A list that read many pages to show its rows or its footer gives them back once it has read
// them; inside a transaction they stay with the pages written, and a list that read a few keeps
// them.
TEST_F(LongWorkTest, AListGivesBackTheManyPagesItRead) {
    SKIP_ON_TEST_SERVER();
    makePages();
    DmQuery list(QStringLiteral("Q_Pages"), kWorkConnection);
    PagedQueryModel::Limits paged; // past its first page, counted and totalled by a statement
    paged.wholeRows = paged.pageRows;
    list.setWantedSummaries({{QStringLiteral("n"), SummaryKind::Sum}});
    const QString everyPage = QStringLiteral("select length(v) as n from t_pages where v like ?");
    list.open(everyPage, {QStringLiteral("%G%")}, paged); // reads every page, shows none
    EXPECT_EQ(list.recordCount(), 0);
    EXPECT_LT(cacheUsed(), 256 * 1024);
    list.open(everyPage, {QStringLiteral("%")}, paged);
    ASSERT_TRUE(list.isPaged());
    EXPECT_EQ(list.summary(QStringLiteral("n"), SummaryKind::Sum).toDouble(), 6000.0 * 500);
    EXPECT_LT(cacheUsed(), 256 * 1024);
    {
        Transaction tx;
        execSql(QStringLiteral("insert into t_pages values ('A')"));
        list.open(everyPage, {QStringLiteral("%G%")}, paged);
        EXPECT_GT(cacheUsed(), kListPagesGivenBackKb * 1024);
        tx.commit();
    }
    CachePolicy::releasePages(QSqlDatabase::database(kWorkConnection));
    list.open(QStringLiteral("select v from t_pages where rowid<=10"), {}, paged);
    EXPECT_EQ(list.recordCount(), 10);
    EXPECT_GT(cacheUsed(), 0);
}

// The working connection opened again while a scope lives (a restore puts it on the copy it
// checks, or on another set) beats from inside its statements as the one before it did: here a
// statement that would run for minutes ends at its first beat.
TEST_F(LongWorkTest, AWorkingConnectionOpenedInsideTheScopeBeats) {
    SKIP_ON_TEST_SERVER();
    bool beaten = false;
    const LongWork::Scope scope([&beaten](bool insideStatement) {
        if (!insideStatement || beaten)
            return;
        beaten = true;
        sqlite3_interrupt(sqliteHandle(QSqlDatabase::database(kWorkConnection, false)));
    });
    connectDatabase(currentDatabaseFile());
    EXPECT_THROW(getScalar("with recursive n(i) as (select 1 union all select i+1 from n "
                           "where i<2000000000) select count(*) from n"),
                 DbError);
    EXPECT_TRUE(beaten);
}

// A meter tells how far the whole work is from how far each stage is, within the part of the
// whole the stage covers, and never goes back (a copy begun anew).
TEST(WorkMeterTest, EachStageCoversItsPartOfTheWhole) {
    WorkMeter meter;
    EXPECT_EQ(meter.percent(), 0);
    meter.stage(10, 35);
    EXPECT_EQ(meter.percent(), 10);
    meter.tell(128, 256);
    EXPECT_EQ(meter.percent(), 22);
    meter.tell(64, 256);
    EXPECT_EQ(meter.percent(), 22);
    meter.tell(5, 0);
    EXPECT_EQ(meter.percent(), 22);
    meter.tell(300, 256);
    EXPECT_EQ(meter.percent(), 35);
    meter.stage(35, 40);
    meter.tell(1, 2);
    EXPECT_EQ(meter.percent(), 37);
}
