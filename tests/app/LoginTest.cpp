/*
 * Tests operator login: the password check, what a completed login fills in and logs, and the
 * login window's lists of account sets and operators. It also covers wrong-password and cancel
 * handling, and the rule of one session per operator in a set. SetUp adds operator 张三 in role
 * 100001 with a hashed password "pw1". addAccountSet creates a further set database with its own
 * operator and catalogue row, then reconnects to the built-in set. The window tests drive TF_Login
 * either through its slots or by key events sent to its password field.
 */
#include "support/AccountSetFixture.h"

#include "app/Login.h"
#include "app/LoginLogic.h"
#include "dataaccess/AccountSetFiles.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/SessionLock.h"
#include "engine/Globals.h"
#include "engine/Passwords.h"
#include "engine/SchemaUpgrade.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

// A key pressed and released on a widget, as the keyboard sends it.
void press(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    // sendEvent delivers synchronously, so the widget has handled the press and release before the
    // function returns.
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

void type(QWidget* w, const QString& text) {
    for (const QChar c : text)
        press(w, c.toUpper().unicode(), QString(c));
}

class LoginTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values "
                               "('100002','张三','100001',?,0)"),
                {hashPassword(QStringLiteral("pw1"))});
    }

    // Adds an account set with its own database to the catalogue.
    void addAccountSet(const QString& sn, const QString& name, bool isDefault, bool forbidden) {
        const QString file = QStringLiteral("jxc_%1.db").arg(sn);
        createAccountSetDatabase(file);
        // Connects to the new database so that its operator row is written there and not into the
        // built-in set.
        connectDatabase(file);
        // The new set's operator has an empty password and is named after the set, such as
        // "分店的操作员".
        execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje) values "
                               "('100002',?,'100001','',0)"),
                {QStringLiteral("%1的操作员").arg(name)});
        // Reconnecting to the built-in set and the catalogue leaves later steps on the default
        // set.
        connectDatabase(kBuiltInDbFile);
        connectCatalog();
        if (isDefault)
            execSqlOn(kCatalogConnection, QStringLiteral("update jxc_xtzt set zt_default=0"));
        execSqlOn(kCatalogConnection,
                  QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,"
                                 "zt_note,zt_dbname,zt_dbpwd) values (?,?,?,?,'',?,'')"),
                  {sn, name, isDefault ? 1 : 0, forbidden ? 1 : 0, file});
        disconnectCatalog();
    }

    QStringList items(const QComboBox* list) const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out.append(list->itemText(i));
        return out;
    }
};

} // namespace

TEST_F(LoginTest, PasswordCheck) {
    struct Case {
        const char* name;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        {"admin", "", true},                             // the seed administrator's empty password
        {"admin", "  ", true},                           // blanks around the password do not count
        {"admin", "x", false},                           // wrong password
        {"张三", "pw1", true},                           // stored as a salted hash
        {"张三", " pw1 ", true}, {"张三", "pw2", false}, // wrong password
        {"张三", "", false}, // an operator with a password never gets in without it
        {"李四", "", false}, // unknown operator
        {"", "", false},
    };
    // Leading and trailing blanks do not count, and an operator with a password is refused with an
    // empty one.
    for (const Case& c : cases)
        EXPECT_EQ(checkLogin(QString::fromUtf8(c.name), QString::fromUtf8(c.typed)), c.accepted)
            << c.name << " / '" << c.typed << "'";
}

TEST_F(LoginTest, AcceptedLoginFillsTheContextAndWritesTheLog) {
    operatorName.clear();
    ASSERT_TRUE(
        completeLogin(QStringLiteral("张三"), QStringLiteral("默认帐套"), kBuiltInDbFile, prompt));
    EXPECT_EQ(operatorName, QStringLiteral("张三"));
    EXPECT_EQ(operatorSn, QStringLiteral("100002"));
    EXPECT_EQ(roleSn, QStringLiteral("100001"));
    EXPECT_EQ(accountSetName, QStringLiteral("默认帐套"));
    EXPECT_EQ(dbFileName, kBuiltInDbFile);
    EXPECT_FALSE(localIp.isEmpty());
    EXPECT_EQ(columnTexts(QStringLiteral("select a_name from jxc_log where log_note='登录系统'")),
              QStringList{QStringLiteral("张三")});
    EXPECT_EQ(getScalar(QStringLiteral("select cs_employdate from jxc_xtcs")), kSchemaStamp);
}

TEST_F(LoginTest, WindowOffersEnabledSetsDefaultFirstAndTheirOperators) {
    addAccountSet(QStringLiteral("100002"), QStringLiteral("分店"), true, false);
    // A forbidden set must not be offered.
    addAccountSet(QStringLiteral("100003"), QStringLiteral("停用店"), false, true);
    TF_Login login(prompt);
    login.FormActivate();
    EXPECT_EQ(login.windowTitle(), QStringLiteral("塔沃进销存管理系统 ---- 操作员登录"));
    // The default set 分店 comes first and is already selected, so its database is current and its
    // operators are listed.
    EXPECT_EQ(items(login.comZt),
              (QStringList{QStringLiteral("分店"), QStringLiteral("默认帐套")}));
    EXPECT_EQ(items(login.comAdmin),
              (QStringList{QStringLiteral("admin"), QStringLiteral("分店的操作员")}));
    EXPECT_EQ(currentDatabaseFile(), QStringLiteral("jxc_100002.db"));

    // Choosing the built-in set switches the current database and reloads the operator list from
    // it.
    login.comZt->setCurrentIndex(1);
    EXPECT_EQ(items(login.comAdmin),
              (QStringList{QStringLiteral("admin"), QStringLiteral("张三")}));
    EXPECT_EQ(currentDatabaseFile(), kBuiltInDbFile);

    // No hint tells which operators have no password, and none is false for any of them.
    login.comAdmin->setCurrentIndex(0);
    // The hint stays empty for every operator, with or without a password.
    EXPECT_EQ(login.lMsg->text(), QString());
    login.comAdmin->setCurrentIndex(1);
    EXPECT_EQ(login.lMsg->text(), QString());
}

TEST_F(LoginTest, WindowRefusesAWrongPasswordAndAcceptsTheRightOne) {
    TF_Login login(prompt);
    login.FormActivate();
    login.comAdmin->setCurrentText(QStringLiteral("张三"));
    login.tpwd->setText(QStringLiteral("nope"));
    login.btnOKClick();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("用户密码不正确，请重新输入！")});
    // A wrong password clears the field, and no log row is written.
    EXPECT_TRUE(login.tpwd->text().isEmpty());
    EXPECT_NE(login.loginAccepted(), QStringLiteral("1"));
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_log")), QStringLiteral("0"));

    login.tpwd->setText(QStringLiteral("pw1"));
    login.btnOKClick();
    EXPECT_EQ(login.loginAccepted(), QStringLiteral("1"));
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(operatorName, QStringLiteral("张三"));
}

TEST_F(LoginTest, CancelEndsTheProgramAtStartUpButNotDuringASwitch) {
    TF_Login login(prompt);
    login.FormActivate();
    // At start-up, cancel leaves loginAccepted unset.
    login.btnCancelClick();
    EXPECT_NE(login.loginAccepted(), QStringLiteral("1"));

    login.FormActivate();
    // In the "hb" mode, cancel sets loginAccepted to "1" while the dialog result is Rejected; the
    // mode is cleared so later tests start from normal.
    dialogMode = QStringLiteral("hb");
    login.btnCancelClick();
    dialogMode.clear();
    EXPECT_EQ(login.loginAccepted(), QStringLiteral("1"));
    EXPECT_EQ(login.result(), QDialog::Rejected);
}

// One operator, one session per set: while another program has 张三 logged in, his login
// here is refused and says where; another operator logs in; once the other program is gone,
// 张三 logs in too.
TEST_F(LoginTest, SecondSessionOfAnOperatorIsRefused) {
    SessionLock elsewhere;
    // Holds 张三's session on the built-in set, as another program would.
    ASSERT_TRUE(elsewhere.acquire(kBuiltInDbFile, QStringLiteral("张三")));
    TF_Login login(prompt);
    login.show();
    login.comAdmin->setCurrentText(QStringLiteral("张三"));
    type(login.tpwd, QStringLiteral("pw1"));
    // F5 in the password field submits the login.
    press(login.tpwd, Qt::Key_F5);
    EXPECT_TRUE(
        prompt.last().startsWith(QStringLiteral("操作员“张三”已经登录了帐套“默认帐套”（主机 ")))
        << prompt.last().toStdString();
    EXPECT_TRUE(prompt.last().contains(QStringLiteral("同一操作员不能同时登录两次")));
    EXPECT_NE(login.loginAccepted(), QStringLiteral("1"));
    // The refused login writes no log row.
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_log")), QStringLiteral("0"));

    login.comAdmin->setCurrentText(QStringLiteral("admin"));
    press(login.tpwd, Qt::Key_F5);
    EXPECT_EQ(login.loginAccepted(), QStringLiteral("1"));
    // The session of the operator "admin" is held under the name "ADMIN".
    EXPECT_TRUE(currentSession().holds(kBuiltInDbFile, QStringLiteral("ADMIN")));

    // Once the other session is released, 张三's login succeeds on the same window.
    elsewhere.release();
    login.show();
    login.comAdmin->setCurrentText(QStringLiteral("张三"));
    type(login.tpwd, QStringLiteral("pw1"));
    press(login.tpwd, Qt::Key_F5);
    EXPECT_EQ(operatorName, QStringLiteral("张三"));
    EXPECT_TRUE(currentSession().holds(kBuiltInDbFile, QStringLiteral("张三")));
    // The switch gave up admin's session.
    SessionLock adminAgain;
    // Acquiring admin's lock again succeeds, which shows the switch to 张三 gave up admin's session.
    EXPECT_TRUE(adminAgain.acquire(kBuiltInDbFile, QStringLiteral("admin")));
}
