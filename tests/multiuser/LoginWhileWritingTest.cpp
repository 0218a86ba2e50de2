// A login while another program holds the set's write lock (a settlement, a recomputation, a
// backup, a long save): the operator is in at once; what the login writes follows once the
// lock frees.

#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include "admin/SkinLogic.h"
#include "app/Login.h"
#include "app/MainFormActions.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/ErrorLog.h"
#include "dataaccess/KeptWrites.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/OperationLog.h"
#include "engine/SchemaUpgrade.h"
#include "engine/widgets/LockWaitBox.h"
#include "platform/Clock.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

namespace {

const QString kOther = QStringLiteral("other_program");

QString now() {
    return Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class LoginWhileWritingTest : public AccountSetTest {
protected:
    void TearDown() override {
        setBusyTimeout(m_timeout);
        closeConnection(kOther);
        AccountSetTest::TearDown();
    }

    const int m_timeout = busyTimeout();
};

} // namespace

// Logged in through the window with nothing said while the lock is held (a login that waited
// for it would fail at once with the busy message: the wait is cut short); the log row and the
// operator's first skin row are written once the lock frees, the row with the login's own time,
// each once.
TEST_F(LoginWhileWritingTest, OperatorIsInAtOnceAndTheLoginsRowsFollowTheLock) {
    upgradeDatabase(); // as an earlier login did: the upgrade has nothing left to write
    ASSERT_FALSE(upgradeDue());
    execSql(QStringLiteral("delete from jxc_skin where a_name='admin'"));
    openSameDatabase(kOther);
    QString before;
    QString after;
    {
        Transaction other(kOther);
        // Once the other program holds the lock: a login that waited for it would fail at once.
        setBusyTimeout(300);
        TF_Login login(prompt);
        login.show();
        activate(&login);
        ASSERT_EQ(login.comAdmin->currentText(), QStringLiteral("admin"));
        ASSERT_EQ(focused(), login.tpwd);
        before = now();
        press(Qt::Key_Return);
        EXPECT_EQ(operatorSkin(QStringLiteral("admin")), kDefaultSkin);
        after = now();
        EXPECT_EQ(prompt.texts(), QStringList());
        EXPECT_EQ(login.loginAccepted(), QStringLiteral("1"));
        EXPECT_EQ(operatorName, QStringLiteral("admin"));
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_log")), QStringLiteral("0"));
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_skin where a_name='admin'")),
                  QStringLiteral("0"));
    }
    setBusyTimeout(m_timeout);
    // Written by the window's event loop once the lock is let go.
    ASSERT_TRUE(waitUntil(
        [] {
            return getScalar(QStringLiteral("select count(*) from jxc_log")) != u"0" &&
                   getScalar(QStringLiteral(
                       "select count(*) from jxc_skin where a_name='admin'")) != u"0";
        },
        "the login's log row and skin row written"));
    EXPECT_TRUE(KeptWrites::flush()); // nothing left
    const QStringList logged = columnTexts(QStringLiteral(
        "select log_time from jxc_log where log_note='登录系统' and a_name='admin'"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_GE(logged.first(), before);
    EXPECT_LE(logged.first(), after);
    EXPECT_EQ(columnTexts(QStringLiteral("select skin_name from jxc_skin where a_name='admin'")),
              QStringList{kDefaultSkin});
}

// A set that needs an upgrade step gets it at the login, in the upgrade's transaction; once
// done, the next login finds nothing due and writes nothing but its log row.
TEST_F(LoginWhileWritingTest, UpgradeWritesOnlyWhenAStepIsDue) {
    execSql(QStringLiteral("update jxc_xtcs set cs_employdate='2019-04-01'"));
    ASSERT_TRUE(upgradeDue());
    upgradeDatabase();
    EXPECT_EQ(getScalar(QStringLiteral("select cs_employdate from jxc_xtcs")), kSchemaStamp);
    EXPECT_FALSE(upgradeDue());

    openSameDatabase(kOther);
    setBusyTimeout(300);
    Transaction other(kOther);
    EXPECT_NO_THROW(upgradeDatabase()); // nothing due: the lock is not asked for
}

// A row still waiting for the lock when the operator leaves goes with the exit's own row, once
// the lock is free: nothing the login kept is lost with the program.
TEST_F(LoginWhileWritingTest, RowsStillWaitingGoWithTheExit) {
    openSameDatabase(kOther);
    {
        Transaction other(kOther);
        writeLogWhenFree(QStringLiteral("登录系统"));
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_log")), QStringLiteral("0"));
    }
    prompt.script({Prompt::Answer::Yes});
    EXPECT_TRUE(confirmExit(prompt));
    EXPECT_TRUE(KeptWrites::flush());
    EXPECT_EQ(columnTexts(QStringLiteral("select log_note from jxc_log order by log_note")),
              (QStringList{QStringLiteral("登录系统"), QStringLiteral("退出系统")}));
}

// Leaving while another program still holds the lock, the operator stopping the exit's wait
// for it: the login's row that waited for the lock cannot be written, and the error log names it
// with its values; it is not written later. So is the exit's own row where it waited.
TEST_F(LoginWhileWritingTest, RowsTheLockStillKeepsAtTheExitAreNamedInTheErrorLog) {
    class Stopped final : public LockWait::Shown {
        bool goOn() override { return false; }
    };
    LockWait::setShow([](LockWait::Holder) { return std::make_unique<Stopped>(); });
    const QScopeGuard box([] { installLockWaitBox(); });
    openSameDatabase(kOther);
    {
        Transaction other(kOther);
        writeLogWhenFree(QStringLiteral("登录系统"));
        prompt.script({Prompt::Answer::Yes});
        EXPECT_TRUE(confirmExit(prompt));
    }
    QFile log(errorLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("not written before the program ended")));
    EXPECT_TRUE(logged.contains(QStringLiteral("admin, 登录系统]")));
    EXPECT_TRUE(KeptWrites::flush());
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_log where log_note='登录系统'")),
              QStringLiteral("0"));
    // The exit's own row is written where a statement on its own does not wait for the set's
    // lock (a server), else named.
    const bool exitWritten =
        getScalar(QStringLiteral("select count(*) from jxc_log where log_note='退出系统'")) == u"1";
    EXPECT_NE(logged.contains(QStringLiteral("admin, 退出系统]")), exitWritten);
}
