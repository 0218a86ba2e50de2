#include "support/AccountSetFixture.h"

#include "dataaccess/BackgroundWork.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"

#include <QSqlDatabase>
#include <QThread>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

class BackgroundWorkTest : public AccountSetTest {
protected:
    static QString databaseFile() { return databasePath(currentDatabaseFile()); }
};

} // namespace

// Tasks run one after the other in a thread of their own, each on that thread's connection to
// the file (not the working connection), which sees what the working connection committed;
// what they write, the working connection sees.
TEST_F(BackgroundWorkTest, TasksRunInOrderOnAConnectionOfTheirOwn) {
    SKIP_ON_TEST_SERVER();
    execSql(QStringLiteral("create table t_bg (i integer)"));
    execSql(QStringLiteral("insert into t_bg values (0)"));
    const QString path = databaseFile();
    const Qt::HANDLE window = QThread::currentThreadId();
    std::mutex mutex;
    QStringList connections;
    QList<bool> elsewhere;
    for (int i = 1; i <= 3; ++i)
        BackgroundWork::post(path, [&, i](const QString& connection) {
            execSqlOn(connection,
                      QStringLiteral("insert into t_bg select max(i)+? from t_bg where i=?"),
                      {1, i - 1}); // only after the task before it
            const std::lock_guard lock(mutex);
            connections << connection;
            elsewhere << (QThread::currentThreadId() != window);
        });
    BackgroundWork::waitIdle();
    EXPECT_FALSE(BackgroundWork::busy());
    EXPECT_EQ(getScalar(QStringLiteral("select group_concat(i,',') from (select i from t_bg "
                                       "order by i)")),
              QStringLiteral("0,1,2,3"));
    ASSERT_EQ(connections.size(), 3);
    EXPECT_FALSE(connections.first().isEmpty());
    EXPECT_NE(connections.first(), kWorkConnection);
    EXPECT_EQ(connections.count(connections.first()), 3); // one connection kept for the file
    EXPECT_EQ(elsewhere, QList<bool>({true, true, true}));
}

// Stopping the work of a file (as it closes) interrupts the statement of the task running,
// tells each waiting task that it was dropped (it gets no connection), closes the thread's
// connection to the file, and returns once all that is done; work posted afterwards runs again.
TEST_F(BackgroundWorkTest, StopInterruptsDropsAndClosesThenWorkGoesOn) {
    SKIP_ON_TEST_SERVER();
    const QString path = databaseFile();
    std::atomic<bool> started = false;
    std::atomic<bool> interrupted = false;
    std::mutex mutex;
    QStringList later;
    QString first;
    BackgroundWork::post(path, [&](const QString& connection) {
        first = connection;
        started = true;
        try {
            // Counts far beyond what the test waits for.
            selectRecords(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 "
                                         "from n where i<100000000000) select count(*) from n"),
                          {}, connection);
        } catch (const DbError&) {
            interrupted = BackgroundWork::stopping(path);
        }
    });
    for (int i = 0; i < 2; ++i)
        BackgroundWork::postLater(path, i * 50, [&](const QString& connection) {
            const std::lock_guard lock(mutex);
            later << (connection.isEmpty() ? QStringLiteral("dropped") : connection);
        });
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    BackgroundWork::stop(path);
    EXPECT_TRUE(interrupted);
    EXPECT_FALSE(QSqlDatabase::contains(first)); // closed
    BackgroundWork::waitIdle();
    EXPECT_EQ(later, QStringList({"dropped", "dropped"}));

    QString again;
    BackgroundWork::post(path, [&](const QString& connection) { again = connection; });
    BackgroundWork::waitIdle();
    EXPECT_FALSE(again.isEmpty());
    EXPECT_NE(again, first);
}
