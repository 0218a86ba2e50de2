/*
 * Tests of the main window. Each fixture test builds a fresh TF_MainForm on the fixture's account
 * set, with the scan-pay, automatic-backup and backup-on-exit parameters cleared first. The tests
 * drive the form through its panel buttons, timers, activation, commands and modal dialogs, then
 * check what it shows, what it writes to the database and which timers it leaves running. The
 * lock-wait test holds a transaction on a second connection so that the form's own save has to
 * wait, and watches the event loop while it does. The exit, splash and operator-switch tests
 * answer through the fixture's scripted prompt or by clicking the login window's own buttons.
 */
#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"
#include "support/widgets/PostedEventProbe.h"

#include "admin/Xtcs.h"
#include "app/CommandRunner.h"
#include "app/Loading.h"
#include "app/Login.h"
#include "app/MainForm.h"
#include "app/MainFormActions.h"
#include "dataaccess/AccountSetFiles.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/widgets/LockWaitBox.h"
#include "platform/widgets/WindowPlacement.h"
#include "support/widgets/Keyboard.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <optional>

namespace {

class MainFormTest : public AccountSetTest {
protected:
    // The parameters are cleared before the form is built, so no value left behind by an earlier
    // test is seen by the new form.
    void SetUp() override {
        AccountSetTest::SetUp();
        paraScanPay.clear();
        autoBackup.clear();
        backupOnExit.clear();
        backupHours = 0;
        form = std::make_unique<TF_MainForm>(prompt);
    }
    // The form is released before the base teardown, so it goes away while the fixture's set is
    // still in place.
    void TearDown() override {
        form.reset();
        AccountSetTest::TearDown();
    }
    // Whether a widget shows when its window shows.
    bool shows(const QWidget* w) const { return w && !w->isHidden(); }
    // Looks the button up by object name, so a name the form does not know gives null and counts
    // as hidden.
    bool shows(const QString& button) const { return shows(form->button(button)); }

    std::unique_ptr<TF_MainForm> form;
};

} // namespace

// A save waiting for another program's lock: the window answers from the wait's first moment,
// before its box shows, and under the box the status bar's clock runs on.
TEST_F(MainFormTest, AWaitForAnotherProgramsLockAnswersAtOnceAndTheClockRunsOn) {
    form->show();
    const QString kOther = QStringLiteral("other_program");
    // A second connection to the same database, under its own name, holds a transaction. Our save
    // below then has to wait for its lock. It sits in an optional so the probe can commit it and
    // drop it in the middle of the wait.
    openSameDatabase(kOther);
    std::optional<Transaction> other(std::in_place, kOther);
    int beforeTheBox = 0;
    QString clockUnderTheBox;
    bool clockMoved = false;
    QElapsedTimer underTheBox;
    PostedEventProbe probe;
    // Runs from the event loop during the wait, so every call shows that the window is still
    // handling events.
    probe.onHandled = [&] {
        // Only the time while a lock wait is current and the other transaction is still held is
        // counted. Once it is released, later calls do nothing.
        if (!LockWait::current() || !other)
            return;
        // Events handled before the box is active are counted, but only until the box has first
        // been seen. After that, a moment without the box is simply skipped.
        if (!dynamic_cast<LockWaitBox*>(QApplication::activeModalWidget())) {
            if (!underTheBox.isValid())
                ++beforeTheBox;
            return;
        }
        // The first call under the box starts the stopwatch and notes the clock's text. Each later
        // call compares against that text.
        if (!underTheBox.isValid()) {
            underTheBox.start();
            clockUnderTheBox = form->RzClockStatus1->text();
        }
        clockMoved = form->RzClockStatus1->text() != clockUnderTheBox;
        // The other transaction is released as soon as the clock has moved, or after 5000 ms at
        // the latest, so the save always finishes. A timeout then shows up as clockMoved being
        // false.
        if (clockMoved || underTheBox.elapsed() > 5000) {
            other->commit();
            other.reset();
        }
    };
    probe.start();
    {
        // This save is the one that waits on the other connection's lock. It only returns after
        // the probe has committed and dropped the other transaction.
        Transaction ours;
        execSql(QStringLiteral("update jxc_xtcs set cs_tx='1'"));
        ours.commit();
    }
    probe.stop();
    EXPECT_GT(beforeTheBox, 0);
    EXPECT_TRUE(underTheBox.isValid()) << "the box did not show";
    EXPECT_TRUE(clockMoved) << clockUnderTheBox.toStdString();
    // The second connection is closed only after the other transaction is gone.
    closeConnection(kOther);
}

TEST_F(MainFormTest, PanelSwitchShowsOnePanelAndItsRailShortcuts) {
    // The order of this list matches the position of each character in shownByPanel.
    const QStringList rail = {"btn_Menu1_Right1", "btn_Menu1_Right2", "btn_Menu1_Right3",
                              "btn_Menu1_Right4", "btn_Menu1_Right5", "btn_Menu1_Right6",
                              "btn_Menu1_Right7", "btn_Menu1_Right8", "btn_Menu1_RightA"};
    // Which rail buttons each panel shows, in the order above.
    const QStringList shownByPanel = {"110111000", "101111000", "110111000",
                                      "110111000", "110111000", "000001111"};
    // The form opens on panel 1.
    EXPECT_EQ(form->currentPanel(), 1);
    // For each panel, exactly that panel shows and each rail button follows its character: '1'
    // means shown. For example, panel 6's "000001111" shows only Right6, Right7, Right8 and
    // RightA.
    for (int panel = 1; panel <= 6; ++panel) {
        form->menuBtnClick(panel);
        for (int other = 1; other <= 6; ++other)
            EXPECT_EQ(shows(form->panel(other)), other == panel) << panel << " " << other;
        for (int i = 0; i < rail.size(); ++i)
            EXPECT_EQ(shows(rail.at(i)), shownByPanel.at(panel - 1).at(i) == QLatin1Char('1'))
                << "panel " << panel << " " << rail.at(i).toStdString();
    }
}

TEST_F(MainFormTest, ReportsPanelOffersTheScanPayQueryOnlyWithScanPayOn) {
    const QStringList plain = {"btn_Menu4_Btn1", "btn_Menu4_Btn2", "btn_Menu4_Btn5"};
    const QStringList twins = {"btn_Menu4_Btn1_1", "btn_Menu4_Btn2_1", "btn_Menu4_Btn5_1",
                               "btn_Menu4_Btn8"};
    for (const QString& scanPay : {QStringLiteral("False"), QStringLiteral("True")}) {
        // The parameter is set before the click, so the panel switch reads the value for this
        // round.
        paraScanPay = scanPay;
        form->menuBtnClick(4);
        const bool on = scanPay == QLatin1String("True");
        // Each plain button and its "_1" twin never show together. btn_Menu4_Btn8 has no plain
        // counterpart and shows only with scan pay on.
        for (const QString& b : plain)
            EXPECT_EQ(shows(b), !on) << b.toStdString();
        for (const QString& b : twins)
            EXPECT_EQ(shows(b), on) << b.toStdString();
    }
}

TEST_F(MainFormTest, EveryButtonIsACommandAndOnlyBuiltOnesAreEnabled) {
    int buttons = 0;
    // Only commands that own a button are checked. Each must be enabled exactly when the command
    // set reports it available, and must carry the command's caption as its tooltip.
    for (const Command& c : commandTable()) {
        QToolButton* b = form->button(c.name);
        if (!b)
            continue;
        ++buttons;
        EXPECT_EQ(b->isEnabled(), form->commands().isAvailable(c.name)) << c.name.toStdString();
        EXPECT_EQ(b->toolTip(), c.caption);
    }
    EXPECT_EQ(buttons, commandTable().size() - 3); // all but the start-up windows and the lock
    // These two buttons must be present and enabled, whatever the availability rules decide for
    // the rest.
    for (const char* always : {"btn_Login", "btn_Tcxt"}) {
        const QToolButton* b = form->button(QString::fromLatin1(always));
        ASSERT_NE(b, nullptr) << always;
        EXPECT_TRUE(b->isEnabled()) << always;
    }
}

// A button's picture is drawn when it is painted: its tile in colour, and in grey while the
// button is disabled.
TEST_F(MainFormTest, ButtonPictureIsItsTileInColourOrGrey) {
    const QToolButton* b = form->button(QStringLiteral("btn_Menu4_Btn1"));
    ASSERT_NE(b, nullptr);
    const QImage normal = b->icon().pixmap(b->iconSize(), QIcon::Normal).toImage();
    const QImage disabled = b->icon().pixmap(b->iconSize(), QIcon::Disabled).toImage();
    ASSERT_EQ(normal.size(), b->iconSize());
    ASSERT_EQ(disabled.size(), b->iconSize());
    int coloured = 0;
    for (int y = 0; y < normal.height(); ++y)
        for (int x = 0; x < normal.width(); ++x) {
            const QColor n = normal.pixelColor(x, y);
            const QColor d = disabled.pixelColor(x, y);
            // A pixel counts as coloured when it is not fully transparent and its blue differs
            // from its red. More than half must qualify; on a 24×24 icon that means at least 289
            // pixels.
            coloured += n.alpha() > 0 && n.blue() != n.red();
            // Every pixel of the disabled picture, transparent ones included, must have equal red,
            // green and blue.
            ASSERT_TRUE(d.red() == d.green() && d.green() == d.blue()) << x << "," << y;
        }
    EXPECT_GT(coloured, normal.width() * normal.height() / 2);
}

TEST_F(MainFormTest, ActivationSetsTitleAndStartsTheBackupTimer) {
    // The short name stored here is the one the title shows in brackets.
    execSql(QStringLiteral("update jxc_company set c_jc='总部'"));
    // The 3 stored in back_sj becomes 3 × 3600 × 1000 = 10,800,000 ms on the backup timer, as the
    // interval check below requires.
    execSql(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_days,back_path,"
                           "back_exit) values (1,3,7,'',0)"));
    // Both document globals get values first, so that clearing them can be seen as coming from
    // activation.
    resetDocDate = QStringLiteral("0");
    returnSourceDocNo = QStringLiteral("CJ19030510001");
    ASSERT_TRUE(form->FormActivate());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("塔沃进销存管理系统 [总部] 2019V3"));
    EXPECT_TRUE(resetDocDate.isEmpty());
    EXPECT_TRUE(returnSourceDocNo.isEmpty());
    EXPECT_TRUE(form->TimerBackUp->isActive());
    EXPECT_EQ(form->TimerBackUp->interval(), 3 * 3600 * 1000);
    EXPECT_TRUE(form->RzStatusPane_Help->text().startsWith(QStringLiteral("按F1键查看帮助文档")));
    form->hide();
}

// The login at start-up opens in the middle of the screen, not of the main window that is
// still hidden behind it; Enter logs the administrator in with his empty password.
TEST_F(MainFormTest, StartUpLoginOpensInTheMiddleOfTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect placed;
    // Runs when the login shows modally. It measures the frame-inclusive rectangle and checks that
    // focus starts in the password field before pressing Enter.
    whenModal([&placed](QWidget* d) {
        auto* login = qobject_cast<TF_Login*>(d);
        ASSERT_NE(login, nullptr);
        placed = login->geometry().marginsAdded(windowFrameMargins(login));
        EXPECT_EQ(focused(), login->tpwd);
        press(Qt::Key_Return);
    });
    ASSERT_TRUE(form->startUp());
    // Start-up arms Timer1. It is stopped here so the start-up windows cannot open later in the
    // test.
    form->Timer1->stop();
    // A tolerance of 1 px allows for halving an odd width or height.
    EXPECT_LE(std::abs(placed.center().x() - area.center().x()), 1) << placed.center().x();
    EXPECT_LE(std::abs(placed.center().y() - area.center().y()), 1) << placed.center().y();
    EXPECT_EQ(operatorName, QStringLiteral("admin"));
    form->hide();
}

// Each time the main window comes to the front again it reads the parameters: the title
// shows the short name saved in 系统设置 at once, and one another workstation saved on the
// shared set when the operator comes back to the program.
TEST_F(MainFormTest, TitleFollowsTheCompanyShortNameWhenTheWindowComesBack) {
    execSql(QStringLiteral("update jxc_company set c_jc='总部'"));
    ASSERT_TRUE(form->FormActivate());
    // Coming to the front is what makes the form read the parameters again; FormActivate alone is
    // followed by this activation.
    activate(form.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("塔沃进销存管理系统 [总部] 2019V3"));

    // Switches to panel 6, where btn_Menu6_Btn5 lives. The handler is registered before that
    // button opens the settings dialog modally.
    QTest::mouseClick(form->findChild<QToolButton*>(QStringLiteral("menu6_btn")), Qt::LeftButton);
    whenModal([](QWidget* d) {
        auto* settings = qobject_cast<TF_Xtcs*>(d);
        ASSERT_NE(settings, nullptr);
        typeInto(settings->tjc, QStringLiteral("门店"));
        // F5 saves the settings and closes the dialog. The title has changed as soon as the click
        // returns.
        press(Qt::Key_F5);
        EXPECT_FALSE(settings->isVisible());
    });
    QTest::mouseClick(form->button(QStringLiteral("btn_Menu6_Btn5")), Qt::LeftButton);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("塔沃进销存管理系统 [门店] 2019V3"));

    // Saved on another workstation while this one shows another program's window.
    QDialog elsewhere;
    // While another window is active, database changes are not read. The title keeps the old short
    // name until the form is activated again.
    elsewhere.show();
    activate(&elsewhere);
    execSql(QStringLiteral("update jxc_company set c_jc='分店'"));
    execSql(QStringLiteral("update jxc_xtcs set cs_wxzf=1"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("塔沃进销存管理系统 [门店] 2019V3"));
    elsewhere.hide();
    activate(form.get());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("塔沃进销存管理系统 [分店] 2019V3"));
    // The cs_wxzf value written from "elsewhere" reaches paraScanPay on that same activation.
    EXPECT_TRUE(toBool(paraScanPay));
    form->hide();
}

TEST_F(MainFormTest, BackupTimerArming) {
    struct Case {
        const char* autoBackup;
        int hours;
        bool active;
        int interval;
    };
    const Case cases[] = {
        {"1", 1, true, 3600000},
        {"1", 0, false, 0}, // no hours stored: the timer never fires back to back
        {"1", -2, false, 0},
        {"0", 5, false, 0}, // automatic backup off
        {"", 5, false, 0},
        {"1", 100000, true, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        // Each case starts from a stopped timer, so an earlier case's arming cannot make this one
        // look active.
        form->TimerBackUp->stop();
        autoBackup = QString::fromLatin1(c.autoBackup);
        backupHours = c.hours;
        form->armBackupTimer();
        EXPECT_EQ(form->TimerBackUp->isActive(), c.active) << c.autoBackup << " " << c.hours;
        // The interval is only compared for cases that arm the timer.
        if (c.active) {
            EXPECT_EQ(form->TimerBackUp->interval(), c.interval);
        }
    }
    // Turning automatic backup off does not stop a running timer.
    autoBackup = QStringLiteral("1");
    backupHours = 2;
    form->armBackupTimer();
    autoBackup = QStringLiteral("0");
    form->armBackupTimer();
    EXPECT_TRUE(form->TimerBackUp->isActive());
}

TEST_F(MainFormTest, StartUpTimerShowsTheTipAndTheRemindersUnlessSwitchedOff) {
    QStringList shown;
    // Windows are recorded by object name instead of being shown, so the order in which the timer
    // opens them can be compared.
    form->commands().setShowWindow([&](QDialog* d) { shown.append(d->objectName()); });
    for (const char* w : {"F_Mryt", "F_Kcbj"})
        form->commands().registerWindow(QString::fromLatin1(w), [w](QWidget* parent) {
            auto* d = new QDialog(parent);
            d->setObjectName(QString::fromLatin1(w));
            return d;
        });
    struct Case {
        const char* tips;
        const char* reminders;
        QStringList expected;
    };
    // The tip and the reminders show unless switched off (an empty value counts as on).
    const QList<Case> cases = {
        {"", "", {"F_Mryt", "F_Kcbj"}},
        {"True", "1", {"F_Mryt", "F_Kcbj"}},
        {"False", "True", {"F_Kcbj"}},
        {"", "0", {"F_Mryt"}},
        {"0", "False", {}},
    };
    roleSn = QStringLiteral("nobody"); // the start-up windows need no right
    for (const Case& c : cases) {
        shown.clear();
        paraShowTips = QString::fromLatin1(c.tips);
        paraShowReminders = QString::fromLatin1(c.reminders);
        // The timer is started and its handler called directly. The handler must stop the timer
        // itself, so it fires only once.
        form->Timer1->start(200);
        form->Timer1Timer();
        EXPECT_FALSE(form->Timer1->isActive());
        EXPECT_EQ(shown, c.expected) << c.tips << " / " << c.reminders;
    }
    // No message at all, so a missing right did not stop either window.
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(MainFormTest, ExitAsksAndWritesTheLog) {
    // Answering No must leave the program running, ask exactly one question and write no exit
    // entry to the log.
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(confirmExit(prompt));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("是否要退出系统？")});
    EXPECT_EQ(prompt.messages().first().kind, ScriptedPrompt::Message::Ask);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_log where log_note='退出系统'")),
              QStringLiteral("0"));

    QTemporaryDir folder;
    // A backup setting with back_exit set to 1 and the temporary folder as its path. Together with
    // backupOnExit, this makes the confirmed exit write one backup there.
    execSql(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_days,back_path,"
                           "back_exit) values (0,0,7,?,1)"),
            {folder.path()});
    backupOnExit = QStringLiteral("1");
    prompt.script({Prompt::Answer::Yes});
    EXPECT_TRUE(confirmExit(prompt));
    EXPECT_EQ(columnTexts(QStringLiteral("select a_name from jxc_log where log_note='退出系统'")),
              QStringList{QStringLiteral("admin")});
    // The backup file is named after the set the status bar shows as current, followed by
    // anything, with a .DAT ending.
    const QStringList backups = QDir(folder.path()).entryList({QStringLiteral("默认帐套*.DAT")});
    EXPECT_EQ(backups.size(), 1);
}

TEST_F(MainFormTest, ExitGoesOnWhenTheLogCannotBeWritten) {
    // With the log table gone, writing the exit entry fails. The exit must still be confirmed.
    execSql(QStringLiteral("drop table jxc_log"));
    prompt.script({Prompt::Answer::Yes});
    EXPECT_TRUE(confirmExit(prompt));
}

TEST(Loading, ThreeStatusTextsOneATickThenCloses) {
    TF_Loading splash;
    int worked = 0;
    // The work is counted, so the test can see when it runs and that it runs only once.
    splash.setWorkWhileShown([&worked] { ++worked; });
    splash.FormActivate();
    EXPECT_EQ(worked, 0);
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("塔沃进销存管理系统"));
    QStringList texts{splash.statusText()};
    // The first tick moves to the second text and does the work. The second tick moves to the
    // third text only. The third tick closes the splash as Accepted.
    splash.Timer1Timer();
    texts.append(splash.statusText());
    EXPECT_EQ(worked, 1); // the work done while the splash stays, once
    splash.Timer1Timer();
    texts.append(splash.statusText());
    EXPECT_EQ(worked, 1);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("正在装载系统......"),
                                  QStringLiteral("正在设置环境参数......"),
                                  QStringLiteral("系统即将启动......")}));
    EXPECT_EQ(splash.result(), QDialog::Rejected);
    splash.Timer1Timer();
    EXPECT_EQ(splash.result(), QDialog::Accepted);
}

TEST_F(MainFormTest, SwitchOfOperator) {
    // A second set, listed first by the login window.
    createAccountSetDatabase(QStringLiteral("jxc_100002.db"));
    connectCatalog();
    // Only the new set is marked as the default in the catalog.
    execSqlOn(kCatalogConnection, QStringLiteral("update jxc_xtzt set zt_default=0"));
    execSqlOn(
        kCatalogConnection,
        QStringLiteral("insert into jxc_xtzt (zt_sn,zt_name,zt_default,zt_forbid,zt_note,"
                       "zt_dbname,zt_dbpwd) values ('100002','分店',1,0,'','jxc_100002.db','')"));
    disconnectCatalog();
    connectDatabase(QStringLiteral("jxc_100002.db"));
    // The second set gets its own short name. Reconnecting to the built-in file afterwards leaves
    // the built-in set as the one logged in.
    execSql(QStringLiteral("update jxc_company set c_jc='分店简称'"));
    connectDatabase(kBuiltInDbFile);

    // Cancelled: the set still logged in stays connected.
    QTimer::singleShot(0, F_Login, [] { F_Login->btnCancelClick(); });
    form->commands().run(QStringLiteral("btn_Login"));
    // After a cancel nothing changes: no dialog mode, same file, same operator and status bar, and
    // no start-up timer.
    EXPECT_TRUE(dialogMode.isEmpty());
    EXPECT_EQ(currentDatabaseFile(), kBuiltInDbFile);
    EXPECT_EQ(operatorName, QStringLiteral("admin"));
    EXPECT_EQ(form->RzStatusPane_Admin->text(), QStringLiteral("操作员：admin"));
    EXPECT_EQ(form->RzStatusPane_Rj->text(), QStringLiteral("当前帐套:默认帐套"));
    EXPECT_FALSE(form->Timer1->isActive());

    // Accepted on the other set: its context, and the start-up timer runs again.
    QTimer::singleShot(0, F_Login, [] { F_Login->btnOKClick(); });
    form->commands().run(QStringLiteral("btn_Login"));
    EXPECT_EQ(currentDatabaseFile(), QStringLiteral("jxc_100002.db"));
    EXPECT_EQ(dbFileName, QStringLiteral("jxc_100002.db"));
    EXPECT_EQ(form->RzStatusPane_Rj->text(), QStringLiteral("当前帐套:分店"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("塔沃进销存管理系统 [分店简称] 2019V3"));
    EXPECT_TRUE(form->Timer1->isActive());
    // The new set's log holds exactly one entry, the one this login wrote.
    EXPECT_EQ(columnTexts(QStringLiteral("select log_note from jxc_log")),
              QStringList{QStringLiteral("登录系统")});
}
