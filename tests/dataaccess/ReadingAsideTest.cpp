#include "support/AccountSetFixture.h"

#include "dataaccess/AsideReadConnection.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/DmQuery.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/Transaction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <atomic>
#include <functional>

namespace {

using ReadingAsideTest = AccountSetTest;

void writeRows(int rows) {
    execSql("create table t (id integer, qty real)");
    Transaction tx;
    for (int i = 1; i <= rows; ++i)
        execSql("insert into t values (?,?)", {i, 0.5 * (i % 5)});
    tx.commit();
}

// Waits up to 20 s for `flag`, without looking at the thread's events.
bool waitFor(const std::atomic<bool>& flag) {
    const QDeadlineTimer deadline(20000);
    while (!flag && !deadline.hasExpired())
        QThread::msleep(2);
    return flag;
}

// A statement that runs for minutes unless it is stopped.
QString endlessStatement() {
    return onTestServer() ? QStringLiteral("select pg_sleep(300)")
                          : QStringLiteral("with recursive n(i) as (select 1 union all select "
                                           "i+1 from n where i<4000000000) select count(*) from n");
}

// Handles the thread's posted events, as a long work's beat does (no timers from inside a
// statement), until `done` or `ms` have passed.
void answerWhile(bool insideStatement, int ms, const std::function<bool()>& done) {
    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
    if (insideStatement)
        flags |= QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers;
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(flags);
        QThread::msleep(2);
    }
}

} // namespace

// The reading of a list opened after reading runs outside the window's thread, on a connection
// of its own to the same set (a file or a server) that stands in for the working one there: the
// window's thread handles an event posted while the reading still waits for it, the reading
// sees what the set holds and cannot write to it, and the list's rows come after it.
TEST_F(ReadingAsideTest, AReadingRunsAsideOnAReadOnlyConnectionOfTheSameSet) {
    writeRows(10);
    DmQuery q(QStringLiteral("Q_Aside"), kWorkConnection);
    std::atomic<bool> eventHandled = false;
    QString connection;
    QString total;
    bool waited = false;
    bool inWindowThread = true;
    bool writeRefused = false;
    bool thenFailed = true;
    q.openAfterReading(
        [&] {
            inWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            waited = waitFor(eventHandled);
            connection = threadConnection(kWorkConnection);
            total = getScalar("select sum(qty) from t");
            try {
                execSql("insert into t values (99,1)");
            } catch (const DbError&) {
                writeRefused = true;
            }
        },
        [&](std::exception_ptr error) {
            thenFailed = bool(error);
            return true;
        },
        "select * from t order by id", {}, PagedQueryModel::Limits::inOwnOrder());
    EXPECT_TRUE(q.isCounting());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { eventHandled = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !q.isPreparing(); }, 30000));
    EXPECT_TRUE(waited);
    EXPECT_FALSE(inWindowThread);
    EXPECT_NE(connection, kWorkConnection);
    EXPECT_EQ(total, QStringLiteral("10"));
    EXPECT_TRUE(writeRefused);
    EXPECT_FALSE(thenFailed);
    EXPECT_EQ(q.recordCount(), 10);
    EXPECT_EQ(getScalar("select count(*) from t where id=99"), QStringLiteral("0"));
    // The working connection goes on as it was.
    EXPECT_EQ(threadConnection(kWorkConnection), kWorkConnection);
    execSql("insert into t values (11,1)");
    EXPECT_EQ(getScalar("select count(*) from t"), QStringLiteral("11"));
}

// Closing a set stops the work aside: a reading's long statement is interrupted at once, and
// the list is left empty.
TEST_F(ReadingAsideTest, StoppingTheWorkAsideInterruptsALongReading) {
    DmQuery q(QStringLiteral("Q_Stopped"), kWorkConnection);
    std::atomic<bool> started = false;
    bool interrupted = false;
    bool thenRan = false;
    q.openAfterReading(
        [&] {
            started = true;
            try {
                getScalar(endlessStatement());
            } catch (const DbError&) {
                interrupted = true;
            }
        },
        [&](std::exception_ptr) {
            thenRan = true;
            return true;
        },
        "select 1 as a", {}, PagedQueryModel::Limits::inOwnOrder());
    ASSERT_TRUE(waitFor(started));
    if (onTestServer()) { // the server is asked to cancel what runs: once it does
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                return getScalar("select count(*) from pg_stat_activity where state='active' "
                                 "and query=?",
                                 {endlessStatement()}) == QStringLiteral("1");
            },
            20000));
    }
    // As the set closes: its lists closed, then the work aside stopped.
    q.close();
    PagedQueryModel::stopAsideCounts();
    EXPECT_TRUE(interrupted);
    QCoreApplication::processEvents();
    EXPECT_FALSE(thenRan);
    EXPECT_EQ(getScalar("select 2"), QStringLiteral("2"));
}

// A long list counted aside is counted on a connection of the counting thread, on a server set
// as on a file: its first page comes at once, the count and footer after.
TEST_F(ReadingAsideTest, ALongListIsCountedAside) {
    writeRows(1000);
    DmQuery q(QStringLiteral("Q_Counted"), kWorkConnection);
    q.setWantedSummaries({{QStringLiteral("qty"), SummaryKind::Sum}});
    q.open("select * from t order by id", {}, PagedQueryModel::Limits::countedAside());
    ASSERT_TRUE(q.isPaged());
    EXPECT_EQ(q.rowCount(), 200); // the first page, while the rest is counted
    EXPECT_TRUE(q.isCounting());
    EXPECT_EQ(q.recordCount(), 1000);
    EXPECT_EQ(q.summary(QStringLiteral("qty"), SummaryKind::Sum).toDouble(), 1000.0);
    EXPECT_FALSE(q.isCounting());
}

// A list counted aside whose first rows are read with the reading, in its thread: it shows the
// rows, count and footer the same list opened at once shows, short (held whole) or long (its
// first page, the rest counted aside); those rows are read before `then` (which here changes
// the first row, as no such list's `then` may), the rest after.
TEST_F(ReadingAsideTest, FirstRowsReadAsideAreTheListsOwn) {
    writeRows(1000);
    const QString sql = QStringLiteral("select * from t where id<=? order by id");
    PagedQueryModel::Limits limits = PagedQueryModel::Limits::countedAside();
    limits.firstRowsAside = true;
    for (const int rows : {10, 1000}) {
        SCOPED_TRACE(rows);
        DmQuery straight(QStringLiteral("Q_Straight"), kWorkConnection);
        straight.open(sql, {rows}, PagedQueryModel::Limits::countedAside());
        DmQuery q(QStringLiteral("Q_First"), kWorkConnection);
        q.setWantedSummaries({{QStringLiteral("qty"), SummaryKind::Sum}});
        bool inThen = false;
        q.openAfterReading([] {},
                           [&](std::exception_ptr) {
                               inThen = true;
                               execSql("update t set qty=7 where id=1");
                               return true;
                           },
                           sql, {rows}, limits);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !q.isPreparing(); }, 30000));
        ASSERT_TRUE(inThen);
        EXPECT_EQ(q.isPaged(), rows > 200);
        EXPECT_EQ(q.rowCount(), std::min(rows, 200));
        EXPECT_EQ(q.fields().count(), 2);
        for (const int row : {0, 9, std::min(rows, 200) - 1})
            for (int column = 0; column < 2; ++column)
                EXPECT_EQ(q.value(row, column), straight.value(row, column)) << row << column;
        EXPECT_EQ(q.recordCount(), rows);
        EXPECT_EQ(q.value(rows - 1, 0).toInt(), rows);
        EXPECT_DOUBLE_EQ(q.summary(QStringLiteral("qty"), SummaryKind::Sum).toDouble(),
                         rows == 10 ? 10.0 : 1006.5);
        execSql("update t set qty=0.5 where id=1");
    }
}

// A reading aside that ends while long work runs on the window's thread hands its follow-up back
// only once the work is over: not from the work's beat between its steps, nor from inside one of
// its statements (on a file), where the follow-up's writes would join the work's transaction and
// go with its rollback. The rows the follow-up commits stay, and the work's are undone.
TEST_F(ReadingAsideTest, WhatAReadingHandsBackWaitsUntilLongWorkEnds) {
    writeRows(10);
    execSql("create table r (id integer)");
    for (const bool insideStatement : {false, true}) {
        if (insideStatement && onTestServer())
            continue; // a server's statement has no beat inside it
        SCOPED_TRACE(insideStatement ? "inside a statement" : "between steps");
        std::atomic<bool> mayEnd = false;
        std::atomic<bool> readDone = false;
        bool thenRan = false;
        bool thenRanInWork = false;
        bool beaten = false;
        DmQuery q(QStringLiteral("Q_DuringWork"), kWorkConnection);
        q.openAfterReading(
            [&] {
                waitFor(mayEnd);
                readDone = true;
            },
            [&](std::exception_ptr) {
                Transaction tx(kWorkConnection, Transaction::Cache::Reading);
                execSql("insert into r values (1)");
                tx.commit();
                thenRan = true;
                return true;
            },
            "select * from t order by id", {}, PagedQueryModel::Limits::inOwnOrder());
        {
            const LongWork::Scope scope([&](bool inside) {
                if (beaten || inside != insideStatement)
                    return;
                beaten = true;
                mayEnd = true;
                waitFor(readDone);
                answerWhile(inside, 1000, [&] { return thenRan; });
                thenRanInWork = thenRan;
            });
            Transaction work;
            execSql("insert into t values (99,1)");
            if (insideStatement) {
                getScalar("with recursive n(i) as (select 1 union all select i+1 from n where "
                          "i<3000000) select count(*) from n");
            } else {
                QThread::msleep(LongWork::kBeatMs + 10);
                LongWork::beat();
            }
            // The work fails here: what it did is rolled back.
        }
        ASSERT_TRUE(beaten);
        EXPECT_FALSE(thenRanInWork);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !q.isPreparing(); }, 30000));
        EXPECT_TRUE(thenRan);
        EXPECT_EQ(q.recordCount(), 10);
        EXPECT_EQ(getScalar("select count(*) from r"), QStringLiteral("1"));
        EXPECT_EQ(getScalar("select count(*) from t where id=99"), QStringLiteral("0"));
        execSql("delete from r");
    }
}

// A caller that waits for a list inside a transaction (for its count, totals or rows) does not
// take what the list's reading handed back: the follow-up, which writes, runs once the
// transaction has ended, committed or rolled back, never inside it, where the rollback would take
// its rows with the transaction's. Meanwhile the list shows no rows.
TEST_F(ReadingAsideTest, WaitingForAListInsideATransactionLeavesItsFollowUpUntilItEnds) {
    writeRows(10);
    execSql("create table r (id integer)");
    for (const bool commits : {true, false}) {
        SCOPED_TRACE(commits ? "committed" : "rolled back");
        std::atomic<bool> readDone = false;
        bool thenRan = false;
        bool thenRanInside = false;
        DmQuery q(QStringLiteral("Q_InTransaction"), kWorkConnection);
        q.openAfterReading([&] { readDone = true; },
                           [&](std::exception_ptr) {
                               thenRanInside = Transaction::active();
                               Transaction tx(kWorkConnection, Transaction::Cache::Reading);
                               execSql("insert into r values (1)");
                               tx.commit();
                               thenRan = true;
                               return true;
                           },
                           "select * from t order by id", {},
                           PagedQueryModel::Limits::inOwnOrder());
        ASSERT_TRUE(waitFor(readDone));
        {
            Transaction work;
            execSql("insert into t values (99,1)");
            EXPECT_EQ(q.recordCount(), 0);
            EXPECT_FALSE(q.summary(QStringLiteral("qty"), SummaryKind::Sum).isValid());
            EXPECT_EQ(q.findRow(QStringLiteral("id"), 1), -1);
            EXPECT_FALSE(thenRan);
            if (commits)
                work.commit();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return thenRan; }, 30000));
        EXPECT_FALSE(thenRanInside);
        EXPECT_EQ(q.recordCount(), commits ? 11 : 10);
        EXPECT_EQ(q.findRow(QStringLiteral("id"), 1), 0);
        EXPECT_EQ(getScalar("select count(*) from r"), QStringLiteral("1"));
        execSql("delete from r");
        execSql("delete from t where id=99");
    }
}

// A long list's count is not taken from aside inside a transaction: the list is counted on the
// working connection, which reads its pages, so the count holds the rows the transaction wrote
// and every row counted can be shown.
TEST_F(ReadingAsideTest, AListCountedInsideATransactionCountsTheRowsItShows) {
    writeRows(1000);
    DmQuery q(QStringLiteral("Q_CountedInTransaction"), kWorkConnection);
    q.open("select * from t order by id", {}, PagedQueryModel::Limits::countedAside());
    Transaction tx;
    execSql("insert into t values (1001,1)");
    EXPECT_EQ(q.rowCount(), 200); // the first page, while the rest is counted aside
    EXPECT_EQ(q.recordCount(), 1001);
    EXPECT_EQ(q.value(1000, 0).toInt(), 1001);
}

// A read snapshot taken on a reading thread is its own connection's, whatever the window's
// thread does meanwhile: while that thread is inside a transaction and commits a row, two reads
// of one snapshot aside agree.
TEST_F(ReadingAsideTest, ASnapshotAsideHoldsWhileTheWindowThreadIsInATransaction) {
    if (onTestServer())
        GTEST_SKIP() << "a server's reads each read on their own";
    writeRows(10);
    std::atomic<bool> firstRead = false;
    std::atomic<bool> committed = false;
    QString first;
    QString second;
    DmQuery q(QStringLiteral("Q_Snapshot"), kWorkConnection);
    Transaction tx;
    q.openAfterReading(
        [&] {
            const ReadSnapshot snapshot;
            first = getScalar("select count(*) from t");
            firstRead = true;
            waitFor(committed);
            second = getScalar("select count(*) from t");
        },
        [](std::exception_ptr) { return true; }, "select 1 as a", {},
        PagedQueryModel::Limits::inOwnOrder());
    ASSERT_TRUE(waitFor(firstRead));
    execSql("insert into t values (11,1)");
    tx.commit();
    committed = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !q.isPreparing(); }, 30000));
    EXPECT_EQ(first, QStringLiteral("10"));
    EXPECT_EQ(second, QStringLiteral("10"));
    EXPECT_EQ(getScalar("select count(*) from t"), QStringLiteral("11"));
}

// Ending the threads aside, as the application ends, returns once they have ended: what a
// reading kept in its thread (thread-local objects, as the data layer's statements of a reading
// connection are) is gone by then, not destroyed while the program's static objects go. The
// threads start again for a later reading.
TEST_F(ReadingAsideTest, EndingTheThreadsAsideWaitsUntilWhatTheyKeptIsGone) {
    struct Kept {
        std::atomic<bool>* gone;
        ~Kept() {
            QThread::msleep(200); // a while, as closing a connection may take
            *gone = true;
        }
    };
    static std::atomic<bool> gone = false;
    for (int reading = 0; reading < 2; ++reading) {
        gone = false;
        DmQuery q(QStringLiteral("Q_Kept"), kWorkConnection);
        bool thenRan = false;
        q.openAfterReading(
            [] {
                thread_local Kept kept{&gone};
                (void)kept;
            },
            [&](std::exception_ptr) {
                thenRan = true;
                return true;
            },
            "select 1 as a", {}, PagedQueryModel::Limits::inOwnOrder());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !q.isPreparing(); }, 30000));
        EXPECT_TRUE(thenRan);
        PagedQueryModel::endThreadsAside();
        EXPECT_TRUE(gone);
    }
}
