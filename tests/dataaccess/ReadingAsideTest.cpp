#include "support/AccountSetFixture.h"

#include "dataaccess/AsideReadConnection.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/DmQuery.h"
#include "dataaccess/Transaction.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <atomic>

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
