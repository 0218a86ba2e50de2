#include "support/AccountSetFixture.h"

#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "dataaccess/DirectStatement.h"
#include "dataaccess/DmQuery.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"

#include "platform/Numeric.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

using DataAccessTest = AccountSetTest;

TEST_F(DataAccessTest, GetScalarReadsFirstFieldOfFirstRowOrEmpty) {
    execSql("create table t (id integer, a text, b real)");
    execSql("insert into t (id,a,b) values (1,?,?),(2,?,?)", {"x", 1.5, QVariant(), 2.0});
    EXPECT_EQ(getScalar("select a from t where id=99"), "");         // no row
    EXPECT_EQ(getScalar("select a from t where id=2"), "");          // null
    EXPECT_EQ(getScalar("select a from t order by id"), "x");        // several rows
    EXPECT_EQ(getScalar("select b from t where id=?", {1}), "1.5");  // bound
    EXPECT_EQ(getScalar("select 12345678901.25"), "12345678901.25"); // never exponent form
}

TEST_F(DataAccessTest, BoundTextNeverChangesTheStatement) {
    execSql("create table t (a text)");
    const QString evil = "x'); drop table t; --";
    execSql("insert into t (a) values (?)", {evil});
    EXPECT_EQ(getScalar("select a from t"), evil);
    EXPECT_TRUE(tableExists("t"));
}

TEST_F(DataAccessTest, DropTableIfExistsIgnoresMissingTables) {
    EXPECT_NO_THROW(dropTableIfExists("jxc_nothing"));
    execSql("create table t2 (a text)");
    dropTableIfExists("t2");
    EXPECT_FALSE(tableExists("t2"));
}

TEST_F(DataAccessTest, BadStatementRaises) {
    EXPECT_THROW(execSql("select * from jxc_nosuchtable"), DbError);
    EXPECT_THROW(getScalar("selec 1"), DbError);
}

TEST_F(DataAccessTest, SharedQueriesAreNamedAndDeclaredOnesKeepTheirStatement) {
    EXPECT_TRUE(module->hasQuery("Q_Goods"));
    EXPECT_TRUE(module->hasQuery("Q_Jhsp2"));
    EXPECT_THROW(module->query("Q_NoSuch"), DbError);

    DmQuery& q = openSelect("select r_sn, r_name from jxc_role");
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.text(0, "r_name"), "系统管理员");
    EXPECT_THROW(q.value(0, "nope"), DbError);

    // Q_Role reads every role in the order they were made.
    execSql("insert into jxc_role (r_sn, r_name) values ('0', '后加的角色')");
    DmQuery& roles = module->query("Q_Role");
    roles.open();
    ASSERT_EQ(roles.recordCount(), 2);
    EXPECT_EQ(roles.text(0, "r_name"), "系统管理员");
    EXPECT_EQ(roles.text(1, "r_name"), "后加的角色");
}

TEST_F(DataAccessTest, FailedStatementInsideTheGuardLeavesNoTrace) {
    execSql("create table t (a int)");
    try {
        Transaction tx;
        execSql("insert into t values (1)");
        {
            Transaction inner; // joins the outer one
            execSql("insert into t values (2)");
            execSql("insert into nowhere values (3)");
            inner.commit();
        }
        tx.commit();
        FAIL() << "the bad statement should have raised";
    } catch (const DbError&) {
    }
    EXPECT_EQ(getScalar("select count(*) from t"), "0");
    EXPECT_FALSE(Transaction::active());
}

TEST_F(DataAccessTest, InnerGuardLeftUncommittedDoomsTheOuter) {
    execSql("create table t (a int)");
    Transaction tx;
    execSql("insert into t values (1)");
    {
        Transaction inner;
        execSql("insert into t values (2)");
    } // left without commit
    EXPECT_THROW(tx.commit(), DbError);
    EXPECT_EQ(getScalar("select count(*) from t"), "0");
}

TEST_F(DataAccessTest, CommittedGuardKeepsEverything) {
    execSql("create table t (a int)");
    {
        Transaction tx;
        execSql("insert into t values (1)");
        Transaction inner;
        execSql("insert into t values (2)");
        inner.commit();
        tx.commit();
    }
    EXPECT_EQ(getScalar("select sum(a) from t"), "3");
}

// The working connection holds a large page cache only while it writes: after the write,
// however it ended, it is back to the reading one, which a search over years of rows fills.
TEST_F(DataAccessTest, PageCacheIsLargeOnlyWhileWriting) {
    if (onServer(kWorkConnection))
        GTEST_SKIP() << "a server keeps its own cache";
    execSql("create table t (a int)");
    const QString reading = getScalar("pragma cache_size");
    EXPECT_EQ(reading.toInt(), -cacheKb(CachePurpose::Reading));
    const std::vector<std::pair<const char*, std::function<void(Transaction&)>>> endings{
        {"committed", [](Transaction& tx) { tx.commit(); }},
        {"left without commit", [](Transaction&) {}},
        {"doomed by an inner guard",
         [](Transaction& tx) {
             { Transaction inner; }
             EXPECT_THROW(tx.commit(), DbError);
         }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        {
            Transaction tx;
            execSql("insert into t values (1)");
            EXPECT_EQ(getScalar("pragma cache_size").toInt(), -cacheKb(CachePurpose::Writing));
            end(tx);
        }
        EXPECT_EQ(getScalar("pragma cache_size"), reading);
    }
    EXPECT_EQ(getScalar("select count(*) from t"), "1");
    // A guard that asks for the reading cache writes with it; an inner guard changes nothing.
    {
        Transaction tx(kWorkConnection, Transaction::Cache::Reading);
        {
            Transaction inner;
            execSql("insert into t values (2)");
            EXPECT_EQ(getScalar("pragma cache_size"), reading);
            inner.commit();
        }
        tx.commit();
    }
    EXPECT_EQ(getScalar("pragma cache_size"), reading);
    EXPECT_EQ(getScalar("select count(*) from t"), "2");
    // Long work (a settlement, a recompute) writes through the whole ledger: it keeps half the
    // reading cache, which bounds the program's memory while it runs, and reads with it too.
    const int longWork = -cacheKb(CachePurpose::LongWork);
    EXPECT_EQ(longWork, reading.toInt() / 2);
    {
        const LongWork::Scope scope([](bool) {});
        EXPECT_EQ(getScalar("pragma cache_size").toInt(), longWork);
        Transaction tx;
        execSql("insert into t values (3)");
        EXPECT_EQ(getScalar("pragma cache_size").toInt(), longWork);
        tx.commit();
        EXPECT_EQ(getScalar("pragma cache_size").toInt(), longWork);
    }
    EXPECT_EQ(getScalar("pragma cache_size"), reading);
    EXPECT_EQ(getScalar("select count(*) from t"), "3");
}

// The working connection keeps the cache of the innermost cache scope alive (long work's
// included), else a write transaction's while one is open, else the reading one: whatever order
// the scopes and the transactions begin and end in, the cache after each step is that one.
TEST_F(DataAccessTest, InnermostCacheScopeDecidesWhateverTheOrder) {
    if (onServer(kWorkConnection))
        GTEST_SKIP() << "a server keeps its own cache";
    execSql("create table t (a int)");
    enum class Step {
        BeginWrite,
        EndWrite,
        BeginLongWork,
        EndLongWork,
        BeginIndexSort,
        EndIndexSort,
        BeginBuild,
        EndBuild,
    };
    using enum Step;
    using P = CachePurpose;
    const struct {
        const char* order;
        std::vector<std::pair<Step, P>> steps; // each step and the cache in force after it
    } orders[] = {
        {"a write inside an index sort's scope",
         {{BeginIndexSort, P::IndexSort},
          {BeginWrite, P::IndexSort},
          {EndWrite, P::IndexSort},
          {EndIndexSort, P::Reading}}},
        {"an index sort's scope inside a write",
         {{BeginWrite, P::Writing},
          {BeginIndexSort, P::IndexSort},
          {EndIndexSort, P::Writing},
          {EndWrite, P::Reading}}},
        {"long work begun inside a write, which ends first",
         {{BeginWrite, P::Writing},
          {BeginLongWork, P::LongWork},
          {EndWrite, P::LongWork},
          {EndLongWork, P::Reading}}},
        {"a write begun in long work, which ends first",
         {{BeginLongWork, P::LongWork},
          {BeginWrite, P::LongWork},
          {EndLongWork, P::Writing},
          {EndWrite, P::Reading}}},
        {"a write inside the build of long work",
         {{BeginLongWork, P::LongWork},
          {BeginBuild, P::BuildInLongWork},
          {BeginWrite, P::BuildInLongWork},
          {EndWrite, P::BuildInLongWork},
          {EndBuild, P::LongWork},
          {EndLongWork, P::Reading}}},
        {"the outer of two scopes ended first",
         {{BeginIndexSort, P::IndexSort},
          {BeginBuild, P::BuildInLongWork},
          {EndIndexSort, P::BuildInLongWork},
          {EndBuild, P::Reading}}},
    };
    for (const auto& [order, steps] : orders) {
        SCOPED_TRACE(order);
        std::optional<Transaction> write;
        std::optional<LongWork::Scope> longWork;
        std::optional<CacheFor> indexSort;
        std::optional<CacheFor> build;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const auto& [step, inForce] = steps[i];
            switch (step) {
            case BeginWrite:
                write.emplace();
                execSql("insert into t values (1)");
                break;
            case EndWrite:
                write->commit();
                write.reset();
                break;
            case BeginLongWork:
                longWork.emplace([](bool) {});
                break;
            case EndLongWork:
                longWork.reset();
                break;
            case BeginIndexSort:
                indexSort.emplace(P::IndexSort);
                break;
            case EndIndexSort:
                indexSort.reset();
                break;
            case BeginBuild:
                build.emplace(P::BuildInLongWork);
                break;
            case EndBuild:
                build.reset();
                break;
            }
            EXPECT_EQ(getScalar("pragma cache_size").toInt(), -cacheKb(inForce))
                << "after step " << i + 1;
        }
    }
    EXPECT_EQ(getScalar("select count(*) from t"), "5");
}

// A read snapshot sees the file as it was when it first read, and leaves the write lock to
// another connection, which may commit meanwhile without waiting.
TEST_F(DataAccessTest, ReadSnapshotLetsAnotherConnectionWriteAndSeesNoneOfIt) {
    SKIP_ON_TEST_SERVER(); // a file's lock
    execSql("create table t (a int)");
    execSql("insert into t values (1)");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(dataFile("data/jxc.db"));
        ASSERT_TRUE(other.open());
        QSqlQuery w(other);
        ASSERT_TRUE(w.exec("pragma busy_timeout=0"));
        {
            const ReadSnapshot snapshot;
            EXPECT_EQ(getScalar("select sum(a) from t"), "1");
            ASSERT_TRUE(w.exec("begin immediate")) << w.lastError().text().toStdString();
            ASSERT_TRUE(w.exec("insert into t values (2)"));
            ASSERT_TRUE(w.exec("commit")) << w.lastError().text().toStdString();
            EXPECT_EQ(getScalar("select sum(a) from t"), "1");
        }
        EXPECT_EQ(getScalar("select sum(a) from t"), "3");
        {
            // Inside a transaction it reads in it, and its end leaves the transaction open.
            Transaction tx;
            execSql("insert into t values (4)");
            {
                const ReadSnapshot snapshot;
                EXPECT_EQ(getScalar("select sum(a) from t"), "7");
            }
            EXPECT_FALSE(w.exec("begin immediate"));
        }
        EXPECT_EQ(getScalar("select sum(a) from t"), "3");
        w.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase("other");
}

// A statement that fails halfway inside a transaction is undone alone, from its journal (kept
// in memory by the file layer until it must reach the file; here several megabytes, so part of
// it was written out and part not), and the transaction goes on.
TEST_F(DataAccessTest, StatementFailingHalfwayInATransactionIsUndoneAlone) {
    SKIP_ON_TEST_SERVER(); // SQLite's statement journal
    execSql("create table t (a integer primary key, b text, u int unique)");
    execSql("with recursive r(i) as (select 1 union all select i+1 from r where i<6000) "
            "insert into t select i, printf('%.*c', 400, 'x'), i from r");
    Transaction tx;
    execSql("insert into t values (6001, 'y', 6001)");
    // The last row takes the first one's unique value once every other row has changed.
    EXPECT_THROW(execSql("update t set b=upper(b), u=case when a=6000 then 1 else u end"), DbError);
    execSql("insert into t values (6002, 'z', 6002)");
    tx.commit();
    EXPECT_EQ(getScalar("select count(*) from t where b=printf('%.*c', 400, 'x')"), "6000");
    EXPECT_EQ(getScalar("select group_concat(b) from t where a>6000"), "y,z");
    EXPECT_EQ(getScalar("select sum(u=a) from t"), "6002");
}

// Direct statements join the guard's transaction and go with their connection: after the
// account set is opened again they are prepared anew on it.
TEST_F(DataAccessTest, DirectStatementsJoinTheTransactionAndFollowTheConnection) {
    execSql("create table t (a real, b text)");
    {
        Transaction tx;
        DirectStatement::cached("insert into t values (?,?)").bind(0, 1.5).bind(1, "x").run();
        DirectStatement& q = DirectStatement::cached("select a,b from t where b=?");
        q.bind(0, QStringLiteral("x"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.real(0), 1.5);
        EXPECT_TRUE(q.textIs(1, "X"));
        EXPECT_FALSE(q.next());
    } // not committed
    EXPECT_EQ(getScalar("select count(*) from t"), "0");
    EXPECT_THROW(DirectStatement::cached("select nothing from nowhere"), DbError);

    closeDatabase();
    connectDatabase(dbFileName);
    execSql("insert into t values (2, 'y')");
    DirectStatement& q = DirectStatement::cached("select a,b from t where b=?");
    q.bind(0, QStringLiteral("y"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.real(0), 2);
    EXPECT_EQ(q.text(1), QStringLiteral("y"));
}

// On a server, the statements the working connection prepared (those run with values, the
// cached ones of the ledger walks, the direct ones) go on working after another session dropped
// and made again the table and the type they name, as a restore of the set does; inside a
// transaction, where nothing can be run again, the failure is not told as a damaged set.
TEST_F(DataAccessTest, PreparedStatementsOutliveTheirTablesMadeAgainOnAServer) {
    if (!onTestServer())
        GTEST_SKIP() << "a server's prepared statements";
    const QStringList make{"create type jxc_mood as enum ('好','坏')",
                           "create table jxc_moods (id integer, m jxc_mood)",
                           "insert into jxc_moods values (1,'好'),(2,'坏')"};
    for (const QString& sql : make)
        execSql(sql);
    const QString byMood = "select count(*) from jxc_moods where m=?";
    const QString idOfMood = "select id from jxc_moods where m=?";
    const auto cachedId = [&idOfMood](const QString& mood) {
        QSqlQuery& q = cachedQuery(idOfMood);
        q.bindValue(0, mood);
        execCached(q);
        return q.next() ? q.value(0).toInt() : 0;
    };
    const auto directId = [](const QString& mood) {
        DirectStatement& q = DirectStatement::cached("select id from jxc_moods where m=?1");
        q.bind(0, mood);
        const int id = q.next() ? int(q.integer(0)) : 0;
        q.finish();
        return id;
    };
    const auto makeAgain = [&make, this] {
        const QString other = "jxc_other_session";
        openServerDatabase(other, serverTarget(dbFileName));
        execSqlOn(other, "drop table jxc_moods");
        execSqlOn(other, "drop type jxc_mood");
        for (const QString& sql : make)
            execSqlOn(other, sql);
        closeConnection(other);
    };
    EXPECT_EQ(getScalar(byMood, {"好"}), "1");
    EXPECT_EQ(cachedId("坏"), 2);
    EXPECT_EQ(directId("坏"), 2);

    makeAgain();
    EXPECT_EQ(getScalar(byMood, {"好"}), "1");
    EXPECT_EQ(cachedId("坏"), 2);
    EXPECT_EQ(directId("坏"), 2);

    makeAgain();
    {
        Transaction tx;
        try {
            getScalar(byMood, {"好"});
            ADD_FAILURE() << "a statement prepared on the old type ran in the transaction";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Failed) << e.detail().toStdString();
        }
    }
    EXPECT_EQ(getScalar(byMood, {"好"}), "1");
}

// A long list is counted and totalled as it is first read (a file steps the statement
// itself, a server reads on through the query), past countedRows or without it by one
// aggregate statement; every way gives the whole result's figures, null quantities left out.
TEST_F(DataAccessTest, LongListsCountAndTotalTheWholeResultHoweverCounted) {
    execSql("create table t (id integer, g_name text, qty real)");
    {
        Transaction tx;
        for (int i = 1; i <= 3000; ++i)
            execSql("insert into t values (?,?,?)",
                    {i, QStringLiteral("商品%1").arg(i % 97),
                     i % 7 == 0 ? QVariant() : QVariant(0.25 * (i % 13))});
        tx.commit();
    }
    const double sum = getScalar("select sum(qty) from t").toDouble();
    const double average = getScalar("select avg(qty) from t").toDouble();
    for (const int counted : {10000, 2000, 0}) {
        SCOPED_TRACE(counted);
        DmQuery q(QStringLiteral("Q_Long"), kWorkConnection);
        q.setLimits({300, 100, 2, counted});
        q.setWantedSummaries({{QStringLiteral("qty"), SummaryKind::Sum},
                              {QStringLiteral("qty"), SummaryKind::Average}});
        q.setSqlText("select * from t order by g_name,id");
        q.open();
        ASSERT_TRUE(q.isPaged());
        EXPECT_EQ(q.recordCount(), 3000);
        EXPECT_DOUBLE_EQ(q.summary(QStringLiteral("qty"), SummaryKind::Sum).toDouble(), sum);
        EXPECT_NEAR(q.summary(QStringLiteral("qty"), SummaryKind::Average).toDouble(), average,
                    1e-6); // the database's text of it has six decimals
        EXPECT_EQ(q.text(0, QStringLiteral("g_name")), QStringLiteral("商品0"));
        EXPECT_LE(q.heldRows(), 200);
    }
}

// A counting statement gives a long list its count and footer, never its rows; a new statement
// goes without it.
TEST_F(DataAccessTest, CountingStatementCountsAndTotalsButShowsNothing) {
    execSql("create table t (id integer, qty real)");
    {
        Transaction tx;
        for (int i = 1; i <= 1000; ++i)
            execSql("insert into t values (?,?)", {i, 1});
        tx.commit();
    }
    DmQuery q(QStringLiteral("Q_Counted"), kWorkConnection);
    q.setLimits({300, 100, 2, 0});
    q.setWantedSummaries({{QStringLiteral("qty"), SummaryKind::Sum}});
    // The counting statement here differs from the shown one only so that its use shows.
    q.setSqlText("select * from t order by id");
    q.setCountingStatement("select * from t where id>? order by id", {400});
    q.open();
    ASSERT_TRUE(q.isPaged());
    EXPECT_EQ(q.recordCount(), 600);
    EXPECT_EQ(q.summary(QStringLiteral("qty"), SummaryKind::Sum).toDouble(), 600);
    EXPECT_EQ(q.text(0, QStringLiteral("id")), QStringLiteral("1"));

    q.setSqlText("select * from t order by id");
    q.open();
    EXPECT_EQ(q.recordCount(), 1000);
}

TEST_F(DataAccessTest, SqlFunctionsAreRegistered) {
    EXPECT_EQ(getScalar("select isnumeric('12.5')"), "1");
    EXPECT_EQ(getScalar("select isnumeric('12a')"), "0");
    EXPECT_EQ(getScalar("select isnumeric(null)"), "0");
    EXPECT_EQ(getScalar("select jround(2.675, 2)"), "2.68");
    EXPECT_EQ(getScalar("select jround(1.005, 2)"), "1.01");
    EXPECT_EQ(getScalar("select round(2.675, 2)"), "2.68");
}

// Both databases round as the program does, to the same bits: halves and negative halves at
// every decimals the settings offer, values a hair below a half, and the values binary
// floating point holds just below what they print as.
TEST_F(DataAccessTest, RoundingInSqlIsTheProgramsRounding) {
    const double values[] = {
        0.5,    1.5,     2.5,        -0.5,   -1.5,   -2.5,      0.125,       -0.125,
        0.135,  -0.135,  2.675,      -2.675, 1.005,  -1.005,    0.285,       -0.285,
        1.0049, -1.0049, 0.0045,     1e-10,  -1e-10, 0,         1234567.895, -1234567.895,
        99.995, -99.995, 0.49999999, 8.345,  -8.345, 4.4449999, 5.0000005};
    for (const double v : values)
        for (int d = 0; d <= 6; ++d) {
            const QString got = getScalar("select jround(?,?)", {v, d});
            EXPECT_EQ(got, variantText(roundTo(v, d))) << v << " at " << d;
            // The stored double, not only its text.
            const auto row = selectRecords("select jround(?,?)", {v, d});
            EXPECT_EQ(row.first().value(0).toDouble(), roundTo(v, d)) << v << " at " << d;
        }
}

// The application handler: an error naming the built-in set ends the program, as "format
// not recognised" only when the file is not ours; any other is shown as it is (document
// numbers keep their case) and the program goes on.
TEST(ApplicationErrorHandler, BuiltInDatabaseErrorsEndTheProgramInTheirOwnWords) {
    using K = DbError::Kind;
    const QString ending = "\r\n\r\n系统将退出！";
    struct Case {
        DbError error;
        TF_DataModule::ErrorOutcome outcome;
        QString shown;
    } cases[] = {
        {DbError(K::NotOurs, "数据库文件 jxc.db 不是本系统的数据库", "file is not a database"),
         TF_DataModule::ErrorOutcome::Quit, "数据库格式不可识别！" + ending},
        {DbError(K::Missing, "找不到数据库文件 JXC.DB", "missing"),
         TF_DataModule::ErrorOutcome::Quit, "找不到数据库文件 JXC.DB" + ending},
        {DbError(K::ReadOnly, "数据库文件 jxc.db 是只读文件，本系统无法写入！", "readonly"),
         TF_DataModule::ErrorOutcome::Quit,
         "数据库文件 jxc.db 是只读文件，本系统无法写入！" + ending},
        {DbError("找不到数据库文件 jxc_100002.db"), TF_DataModule::ErrorOutcome::Continue,
         "找不到数据库文件 jxc_100002.db"},
        {DbError("单据CJ19030510001不存在，不能审核！"), TF_DataModule::ErrorOutcome::Continue,
         "单据CJ19030510001不存在，不能审核！"},
    };
    for (const auto& c : cases) {
        ScriptedPrompt p;
        EXPECT_EQ(TF_DataModule::ApplicationEvents1Exception(c.error, p), c.outcome);
        EXPECT_EQ(p.last(), c.shown);
    }
}

TEST_F(DataAccessTest, ConnectingNamesTheFileAndRefusesForeignFiles) {
    SKIP_ON_TEST_SERVER();
    try {
        connectDatabase("jxc_100002.db");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("jxc_100002.db"));
    }
    EXPECT_FALSE(QFile::exists(dataFile("data/jxc_100002.db"))); // never created silently

    QFile junk(dataFile("data/junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a database at all, just some bytes to fill a page........");
    junk.close();
    EXPECT_THROW(connectDatabase("junk.db"), DbError);

    // An SQLite file of somebody else's.
    openDatabaseFile("other", dataFile("data/other.db"), false);
    execSqlOn("other", "create table foo (a int)");
    closeConnection("other");
    EXPECT_THROW(connectDatabase("other.db"), DbError);

    connectDatabase(kBuiltInDbFile);
    EXPECT_EQ(getScalar("select a_name from jxc_admin"), "admin");
}

#ifdef QT_NO_DEBUG
TEST_F(DataAccessTest, ACacheScopeOnAnotherThreadTripsTheAssertion) {
    GTEST_SKIP() << "the assertion is checked in Debug builds";
}
#else
// A cache scope decides the cache of the window thread's working connection: one made on
// another thread (which would shrink the cache of a write under way there) stops a Debug build
// at once. The window's thread is not stopped.
TEST_F(DataAccessTest, ACacheScopeOnAnotherThreadTripsTheAssertion) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { const CacheFor seeking(CachePurpose::Seeking); }).join(),
                 "belongs to the window's thread");
    const CacheFor seeking(CachePurpose::Seeking);
    if (!onServer(kWorkConnection)) {
        EXPECT_EQ(getScalar("pragma cache_size").toInt(), -cacheKb(CachePurpose::Seeking));
    }
}
#endif
