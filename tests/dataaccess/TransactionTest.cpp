#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Transaction.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using TransactionTest = AccountSetTest;

// What an end listener was told, and what it found then on the connection.
struct Heard {
    QString listener;
    QString connection;
    Transaction::Ended ended;
    bool guardOpen = false; // a guard still open on the connection
    QString rows;           // the rows of t the connection reads
    std::thread::id thread;
};

std::mutex g_heardMutex;
std::vector<Heard>* g_heard = nullptr;

// Two listeners, "first" and "second", added once for the test program; they record what they
// are told while a Listening lives.
class Listening {
public:
    Listening() {
        static const bool added = [] {
            for (const char* name : {"first", "second"})
                Transaction::addEndListener(
                    [listener = QString::fromLatin1(name)](const QString& connection,
                                                           Transaction::Ended ended) {
                        Heard heard{listener, connection,
                                    ended,    Transaction::active(connection),
                                    {},       std::this_thread::get_id()};
                        try {
                            heard.rows = selectRecords(QStringLiteral("select count(*) from t"), {},
                                                       connection)
                                             .first()
                                             .value(0)
                                             .toString();
                        } catch (const DbError&) {
                            // a connection without the table: not one of the test's
                        }
                        const std::lock_guard lock(g_heardMutex);
                        if (g_heard)
                            g_heard->push_back(std::move(heard));
                    });
            return true;
        }();
        Q_UNUSED(added);
        const std::lock_guard lock(g_heardMutex);
        g_heard = &m_heard;
    }
    ~Listening() {
        const std::lock_guard lock(g_heardMutex);
        g_heard = nullptr;
    }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

    // What was heard so far, taken.
    std::vector<Heard> take() {
        const std::lock_guard lock(g_heardMutex);
        return std::exchange(m_heard, {});
    }

private:
    std::vector<Heard> m_heard;
};

} // namespace

// The listeners are told once, in the order they were added, after the outermost guard has
// ended: committed, the rows are in; left uncommitted or doomed by an inner guard, rolled back
// and none is. No guard is open then. An inner guard's commit tells them nothing.
TEST_F(TransactionTest, EndListenersAreToldOnceAsTheOutermostGuardEnds) {
    execSql("create table t (a int)");
    Listening listening;
    struct Case {
        const char* name;
        std::function<void()> run;
        Transaction::Ended ended;
    };
    const std::vector<Case> cases{
        {"outermost committed",
         [&] {
             Transaction tx;
             execSql("insert into t values (1)");
             {
                 Transaction inner;
                 execSql("insert into t values (2)");
                 inner.commit();
             }
             EXPECT_TRUE(listening.take().empty()) << "told after the inner guard's commit";
             tx.commit();
         },
         Transaction::Ended::Committed},
        {"left uncommitted",
         [] {
             Transaction tx;
             execSql("insert into t values (1)");
         },
         Transaction::Ended::RolledBack},
        {"doomed by an inner guard",
         [] {
             Transaction tx;
             execSql("insert into t values (1)");
             { Transaction inner; }
             EXPECT_THROW(tx.commit(), DbError);
         },
         Transaction::Ended::RolledBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        const std::vector<Heard> heard = listening.take();
        const QString rows = c.ended == Transaction::Ended::Committed ? "2" : "0";
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[0].listener, "first");
        EXPECT_EQ(heard[1].listener, "second");
        for (const Heard& h : heard) {
            EXPECT_EQ(h.connection, kWorkConnection);
            EXPECT_EQ(h.ended, c.ended);
            EXPECT_FALSE(h.guardOpen);
            EXPECT_EQ(h.rows, rows);
            EXPECT_EQ(h.thread, std::this_thread::get_id());
        }
        execSql("delete from t");
    }
}

// A commit on a connection of another thread tells the listeners on that thread, with that
// connection's name.
TEST_F(TransactionTest, EndListenersAreToldOnTheCommittingThread) {
    execSql("create table t (a int)");
    const QString name = QStringLiteral("committing_thread");
    Listening listening;
    std::thread::id committer;
    std::thread other([&] {
        committer = std::this_thread::get_id();
        openSameDatabase(name);
        {
            Transaction tx(name);
            execSqlOn(name, "insert into t values (1)");
            tx.commit();
        }
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    });
    other.join();
    const std::vector<Heard> heard = listening.take();
    ASSERT_EQ(heard.size(), 2u);
    for (const Heard& h : heard) {
        EXPECT_EQ(h.connection, name);
        EXPECT_EQ(h.ended, Transaction::Ended::Committed);
        EXPECT_EQ(h.thread, committer);
        EXPECT_FALSE(h.guardOpen);
        EXPECT_EQ(h.rows, "1");
    }
    EXPECT_EQ(getScalar("select count(*) from t"), "1");
}

#ifdef QT_NO_DEBUG
TEST_F(TransactionTest, AConnectionsTransactionsTouchedFromAnotherThreadTripTheAssertion) {
    GTEST_SKIP() << "the assertion is checked in Debug builds";
}
#else
// A connection's transactions belong to the thread that owns it: asking from another thread
// whether one is open, or opening a guard there, stops a Debug build at once.
TEST_F(TransactionTest, AConnectionsTransactionsTouchedFromAnotherThreadTripTheAssertion) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto fromAnotherThread = [](const std::function<void()>& touch) {
        std::thread other(touch);
        other.join();
    };
    const char* const message = "belong to the thread that owns the connection";
    EXPECT_DEATH(fromAnotherThread([] { (void)Transaction::active(kWorkConnection); }), message);
    EXPECT_DEATH(fromAnotherThread([] { Transaction tx(kWorkConnection); }), message);
    // The thread that owns it is not stopped.
    EXPECT_FALSE(Transaction::active(kWorkConnection));
}
#endif
