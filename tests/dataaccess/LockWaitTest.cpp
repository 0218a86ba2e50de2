#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"
#include "support/NewLogLines.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ErrorLog.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/Transaction.h"

#include <QFile>
#include <functional>
#include <memory>
#include <optional>

namespace {

const QString kOther = QStringLiteral("other_program");

// What the window shows of a wait, stood in for: counts the looks at it and, at the third,
// does what the test asks (the other program lets go, or the operator stops waiting).
class ShownWait final : public LockWait::Shown {
public:
    struct Seen {
        int made = 0;
        int alive = 0;
        int looks = 0;
        QList<LockWait::Holder> holders; // what each wait shown waited for
    };
    ShownWait(Seen& seen, std::function<bool()> atThirdLook)
        : m_seen(seen), m_atThirdLook(std::move(atThirdLook)) {
        ++m_seen.made;
        ++m_seen.alive;
    }
    ~ShownWait() override { --m_seen.alive; }

    bool goOn() override { return ++m_seen.looks != 3 || m_atThirdLook(); }

private:
    Seen& m_seen;
    std::function<bool()> m_atThirdLook;
};

// Another program holds the set's write lock with a row of its own written, until it commits
// or gives up.
class LockWaitTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        execSql(QStringLiteral("create table t_wait (who text)"));
        openSameDatabase(kOther);
        other.emplace(kOther);
        execSqlOn(kOther, QStringLiteral("insert into t_wait values ('other')"));
    }
    void TearDown() override {
        LockWait::setShow({});
        other.reset();
        closeConnection(kOther);
        AccountSetTest::TearDown();
    }

    // The window shows the waits; at the third look, `atThirdLook` answers whether to go on.
    void show(std::function<bool()> atThirdLook) {
        LockWait::setShow([this, atThirdLook](LockWait::Holder holder) {
            seen.holders << holder;
            return std::make_unique<ShownWait>(seen, atThirdLook);
        });
    }

    // Our save: a row written in one transaction.
    static void save() {
        Transaction tx;
        execSql(QStringLiteral("insert into t_wait values ('ours')"));
        tx.commit();
    }

    static QStringList rows() {
        return rowTexts(QStringLiteral("select who from t_wait order by who"));
    }

    std::optional<Transaction> other;
    ShownWait::Seen seen;
};

} // namespace

// A save that finds the write lock held waits, says once it has waited a moment that it waits for
// another program's write and looks at what it shows until the lock is let go, writing nothing
// to the program's log nor the server's meanwhile: then it is saved whole, and what was shown is
// gone. A statement that fails afterwards is in both logs (they are read).
TEST_F(LockWaitTest, ASaveWaitsShownUntilTheLockIsLetGo) {
    const NewLogLines logs(serverDatabase);
    QStringList loggedWhileWaiting{QStringLiteral("not looked at")};
    show([&] {
        loggedWhileWaiting = logs.program() + logs.server();
        other->commit();
        return true;
    });
    EXPECT_NO_THROW(save());
    EXPECT_EQ(seen.made, 1);
    EXPECT_EQ(seen.alive, 0);
    EXPECT_GE(seen.looks, 3);
    EXPECT_EQ(seen.holders, QList<LockWait::Holder>{LockWait::Holder::Writer});
    EXPECT_EQ(loggedWhileWaiting, QStringList());
    EXPECT_EQ(logs.program() + logs.server(), QStringList());
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("other"), QStringLiteral("ours")}));

    EXPECT_THROW(execSql(QStringLiteral("insert into t_no_such_table values (1)")), DbError);
    EXPECT_EQ(logs.program().size(), 1);
    EXPECT_EQ(logs.server().join('\n').contains(QStringLiteral("t_no_such_table")), onTestServer());
}

// The window answers from the wait's first moment (it paints and handles posted events), before
// the wait says that it waits.
TEST_F(LockWaitTest, TheWindowAnswersBeforeTheWaitIsShown) {
    int answers = 0;
    int answersBeforeShown = 0;
    LockWait::setShow(
        [this](LockWait::Holder) {
            return std::make_unique<ShownWait>(seen, [this] {
                other->commit();
                return true;
            });
        },
        [&] {
            ++answers;
            if (seen.made == 0)
                ++answersBeforeShown;
        });
    EXPECT_NO_THROW(save());
    EXPECT_GE(answersBeforeShown, 1);
    EXPECT_EQ(answers, answersBeforeShown) << "the window's answer once the wait shows is its own";
    EXPECT_EQ(seen.made, 1);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("other"), QStringLiteral("ours")}));
}

// Stopped by the operator, the save fails with the busy message and writes nothing; the
// connection is in no transaction, and the next save, the lock let go, is saved.
TEST_F(LockWaitTest, AStoppedWaitLeavesNothingWritten) {
    show([] { return false; });
    try {
        save();
        ADD_FAILURE() << "saved while another program held the lock";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Busy);
        EXPECT_EQ(e.message(),
                  QStringLiteral("其他操作员正在保存数据，数据库暂时无法写入，请稍后再试！"));
    }
    EXPECT_EQ(seen.looks, 3);
    EXPECT_EQ(seen.alive, 0);
    EXPECT_FALSE(Transaction::active());
    other->commit();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("other")});
    save();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("other"), QStringLiteral("ours")}));
}

// Where nothing shows the waits (no window, or a connection other than the working one), the
// wait ends at the busy time-out with the busy message, as ever, and nothing is written.
TEST_F(LockWaitTest, UnshownTheWaitEndsAtTheBusyTimeOut) {
    show([] { return true; });
    const int timeout = busyTimeout();
    setBusyTimeout(300);
    const QString third = QStringLiteral("third_program");
    openSameDatabase(third);
    const auto saveOn = [](const QString& connection) {
        Transaction tx(connection);
        execSqlOn(connection, QStringLiteral("insert into t_wait values ('ours')"));
        tx.commit();
    };
    EXPECT_THROW(saveOn(third), DbError);
    LockWait::setShow({});
    try {
        saveOn(kWorkConnection);
        ADD_FAILURE() << "saved while another program held the lock";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Busy);
    }
    setBusyTimeout(timeout);
    closeConnection(third);
    EXPECT_EQ(seen.made, 0);
    other->commit();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("other")});
}

// A write on its own, outside a transaction, waits as a save does: shown, stopped with the busy
// message and nothing written, and written once the lock is let go.
TEST_F(LockWaitTest, AWriteOnItsOwnWaitsAsASaveDoes) {
    if (onTestServer())
        GTEST_SKIP() << "a file's lock: on a server a write on its own takes no lock of the set";
    const auto write = [] { execSql(QStringLiteral("insert into t_wait values ('ours')")); };
    show([] { return false; });
    try {
        write();
        ADD_FAILURE() << "written while another program held the lock";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Busy);
    }
    EXPECT_EQ(seen.looks, 3);
    EXPECT_EQ(seen.alive, 0);
    seen = {};
    show([this] {
        other->commit();
        return true;
    });
    EXPECT_NO_THROW(write());
    EXPECT_EQ(seen.made, 1);
    EXPECT_EQ(seen.alive, 0);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("other"), QStringLiteral("ours")}));
}

// A transaction that must not wait (a write kept for later) gives up at the first try with the
// busy error, on the working connection and on another, shown to no one and written to no log;
// the lock let go, it begins at once.
TEST_F(LockWaitTest, ATransactionThatMustNotWaitGivesUpAtOnce) {
    show([] { return true; });
    const QString third = QStringLiteral("third_program");
    openSameDatabase(third);
    QFile log(errorLogPath());
    const qint64 logged = log.exists() ? log.size() : 0;
    for (const QString& connection : {kWorkConnection, third}) {
        try {
            Transaction tx(connection, Transaction::Cache::Writing, Transaction::Wait::Not);
            ADD_FAILURE() << "began while another program held the lock";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Busy);
        }
        EXPECT_FALSE(Transaction::active(connection));
    }
    EXPECT_EQ(seen.made, 0);
    EXPECT_EQ(log.exists() ? log.size() : 0, logged);
    other->commit();
    {
        Transaction tx(third, Transaction::Cache::Writing, Transaction::Wait::Not);
        execSqlOn(third, QStringLiteral("insert into t_wait values ('ours')"));
        tx.commit();
    }
    closeConnection(third);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("other"), QStringLiteral("ours")}));
}
