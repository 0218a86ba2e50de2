/*
 * Drives the admin maintenance windows against the fixture account set: the system settings,
 * backup and restore, the guided backup, data clearing and the setup guide. Each test seeds tables
 * with execSql and scripts the shared prompt's answers before the step that asks. It then works
 * the window through its slots, mouse clicks or keys, and checks widgets, the last prompt text and
 * values read back with getScalar. Restore tests first take a backup, then change the company
 * short name, so a restore that goes through shows as that name changing back. The lock tests add
 * a second process or a second connection on the same database file and watch the wait box from a
 * posted-event probe.
 */
#include "support/AccountSetFixture.h"

#include "AdminTestSupport.h"
#include "OtherProgram.h"
#include "admin/Backup.h"
#include "admin/Backup2.h"
#include "admin/BackupLogic.h"
#include "admin/BackupNote.h"
#include "admin/Guide.h"
#include "admin/Sjql.h"
#include "admin/Xtcs.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/widgets/LockWaitBox.h"
#include "platform/Paths.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/PostedEventProbe.h"
#include "support/widgets/ReadingPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using MaintenanceWindowsTest = AccountSetTest;

namespace {

// The backup window shown with folder as its backup folder and a backup taken with its OK; the
// backup file, or empty (the test failed).
QString backUpInWindow(TF_Backup& window, const QTemporaryDir& folder, ScriptedPrompt& prompt) {
    // Seeds the backup settings row with folder as its path, so that show loads that path into the
    // window; automatic backup is off in this row.
    execSql("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) values "
            "(0,3,30,?,0)",
            {folder.path()});
    window.show();
    // A real click on btnOK also checks the button's connection to the backup slot, which calling
    // the slot directly would skip.
    QTest::mouseClick(window.btnOK, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("备份完成！"));
    // The temporary folder starts empty, so exactly one .DAT file means exactly one backup was
    // written.
    const QStringList files = QDir(folder.path()).entryList({"*.DAT"});
    EXPECT_EQ(files.size(), 1);
    // EXPECT rather than ASSERT lets a helper with a return value report failure; callers see the
    // empty string and stop with ASSERT_FALSE.
    return files.size() == 1 ? folder.filePath(files.first()) : QString();
}

} // namespace

TEST_F(MaintenanceWindowsTest, SettingsWindowLoadsSavesAndNeverShowsTheMerchantKey) {
    // Seeds a merchant key and id, so the load can be checked to show the id while leaving the key
    // field empty.
    execSql("update jxc_xtcs set cs_key='s3cr3t', cs_mchid='1900'");
    TF_Xtcs window;
    window.show();
    EXPECT_EQ(window.cxPage->currentWidget(), window.cxTab1);
    EXPECT_FALSE(window.RzGroupBox_Wx->isHidden());
    EXPECT_EQ(window.tmchid->text(), QStringLiteral("1900"));
    EXPECT_TRUE(window.tkey->text().isEmpty());
    EXPECT_EQ(window.tXsws->value(), 2);
    EXPECT_TRUE(window.flagControls.value("cs_spbh")->isChecked());
    EXPECT_FALSE(window.flagControls.value("cs_pyjm")->isChecked());
    EXPECT_EQ(window.choiceControls.value("cs_xsdj")->currentIndex(), 1);

    typeInto(window.tname, QStringLiteral("东方贸易"));
    typeInto(window.tjc, QStringLiteral("东方"));
    typeInto(window.tXsws, QStringLiteral("3"));
    tick(window.flagControls.value("cs_pyjm"), true);
    window.choiceControls.value("cs_dysx")->setCurrentIndex(2);
    // The key field is still empty at save, and the last check of this block proves that an empty
    // field keeps the stored key instead of overwriting it.
    ASSERT_TRUE(window.saveValue());
    EXPECT_FALSE(window.isVisible());
    // Saving copies the settings into engine globals, so these checks read the globals directly
    // rather than the table.
    EXPECT_EQ(amountDecimals, 3);
    EXPECT_EQ(paraGoodsSnSerial, QStringLiteral("False"));
    EXPECT_EQ(paraPrintOrder, QStringLiteral("2"));
    EXPECT_EQ(getScalar("select cs_key from jxc_xtcs"), QStringLiteral("s3cr3t"));

    // Role 100001 is the built-in administrator role, so any other role serial must hide the
    // payment group on the next show.
    roleSn = QStringLiteral("100002");
    window.show();
    EXPECT_TRUE(window.RzGroupBox_Wx->isHidden());
    // The default button asks first; the scripted Yes lets the reset go through.
    prompt.script({Prompt::Answer::Yes});
    window.btnDefaultClick();
    EXPECT_EQ(window.cxPage->currentWidget(), window.cxTab2);
    // The defaults put the decimals back to 2 but leave the company name as it was saved.
    EXPECT_EQ(window.tXsws->value(), 2);
    EXPECT_EQ(window.tname->text(), QStringLiteral("东方贸易"));
}

// The audit-on-save box says that the audit right is needed, and shows its caption whole.
TEST_F(MaintenanceWindowsTest, SettingsAuditOnSaveBoxSaysItNeedsTheAuditRight) {
    TF_Xtcs window;
    window.show();
    // Clicking the centre of tab 1's rectangle switches pages through the tab bar itself, as a
    // user would.
    QTest::mouseClick(window.cxPage->tabBar(), Qt::LeftButton, {},
                      window.cxPage->tabBar()->tabRect(1).center());
    ASSERT_EQ(window.cxPage->currentWidget(), window.cxTab2);
    QAbstractButton* box = window.flagControls.value(QStringLiteral("cs_shdj"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("单据保存后直接审核(需有审核权限)"));
    EXPECT_TRUE(box->isVisible());
    // A box narrower than its size hint would cut its caption off, so the width check stands for
    // "shown whole".
    EXPECT_GE(box->width(), box->sizeHint().width());
    window.close();
}

TEST_F(MaintenanceWindowsTest, BackupWindowBacksUpThenRestores) {
    QTemporaryDir folder;
    // back_auto=1 here, so on show the auto box is ticked and the time spin box is enabled.
    execSql("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) values "
            "(1,3,30,?,0)",
            {folder.path()});
    TF_Backup window;
    window.show();
    EXPECT_EQ(window.tPath->text(), folder.path());
    EXPECT_TRUE(window.chkAuto->isChecked());
    EXPECT_TRUE(window.tsj->isEnabled());
    EXPECT_EQ(window.tsj->value(), 3);
    // The stored 30 days shows as 7 in the combo, and the backup then writes 7 back to the table.
    EXPECT_EQ(window.comDays->currentText(), QStringLiteral("7"));

    // Marks the short name before the backup, so the restore later can be seen bringing this value
    // back.
    execSql("update jxc_company set c_jc='备份时'");
    ASSERT_TRUE(window.btnOKClick());
    EXPECT_EQ(prompt.last(), QStringLiteral("备份完成！"));
    EXPECT_EQ(window.progressBar->value(), 100);
    EXPECT_EQ(getScalar("select back_days from jxc_backup"), QStringLiteral("7"));
    const QStringList files = QDir(folder.path()).entryList({"*.DAT"});
    ASSERT_EQ(files.size(), 1);

    execSql("update jxc_company set c_jc='备份后'");
    // btnOKClick acts on the current page; the second page is the restore.
    window.cxPage->setCurrentWidget(window.cxTab2);
    EXPECT_TRUE(window.tPath1->text().isEmpty());
    typeInto(window.tPath1, folder.filePath(files.first()));
    // The restore asks for confirmation before replacing the set.
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(window.btnOKClick());
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("恢复完成！")));
    EXPECT_EQ(getScalar("select c_jc from jxc_company"), QStringLiteral("备份时"));
    // Unlike a settings save, a finished restore leaves the window open.
    EXPECT_TRUE(window.isVisible());

    // Esc first closes the note, then the window.
    window.RzPanel_Msg->show();
    // reject is what Esc calls in a QDialog; the first call only hides the note panel.
    window.reject();
    EXPECT_FALSE(window.RzPanel_Msg->isVisible());
    EXPECT_TRUE(window.isVisible());
    window.reject();
    EXPECT_FALSE(window.isVisible());
}

// While another program is logged in on the set, the backup window's restore refuses with the
// notice and replaces nothing; once it has left, the same restore goes through.
TEST_F(MaintenanceWindowsTest, BackupWindowRestoreWaitsForTheOtherOperators) {
    QTemporaryDir folder;
    TF_Backup window;
    const QString backup = backUpInWindow(window, folder, prompt);
    ASSERT_FALSE(backup.isEmpty());
    execSql("update jxc_company set c_jc='备份后'");

    // Starts a second run of this test program, which takes the session lock on the same database
    // file as another operator.
    OtherProgram other(dbFileName, QStringLiteral("李四"));
    ASSERT_TRUE(other.loggedIn()) << other.output().toStdString();
    QTabBar* tabs = window.cxPage->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(window.cxPage->currentWidget(), window.cxTab2);
    typeInto(window.tPath1, backup);
    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(window.btnOK, Qt::LeftButton);
    // The refusal names the account set by accountSetName, and the unchanged short name shows that
    // nothing was replaced.
    EXPECT_EQ(prompt.last(), QStringLiteral("帐套“%1”正在被其他操作员使用，不能恢复！\r\n\r\n"
                                            "请等他们退出本系统后再试。")
                                 .arg(accountSetName));
    EXPECT_EQ(getScalar("select c_jc from jxc_company"), QStringLiteral("备份后"));

    // exit closes the child's input, which makes it release the session, so the same restore is
    // then allowed.
    other.exit();
    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(window.btnOK, Qt::LeftButton);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("恢复完成！")))
        << prompt.last().toStdString();
    EXPECT_NE(getScalar("select c_jc from jxc_company"), QStringLiteral("备份后"));
}

// The backup window's restore while another program holds the set's write lock: the window
// answers while the restore checks and copies the file, the wait box shows with 停止等待 and
// answers while the lock is held, and goes the moment the lock comes, the restore going on
// with the window answering and its bar full at the end; stopped, the set stays as it was.
TEST_F(MaintenanceWindowsTest, BackupWindowRestoreUnderAnotherProgramsLock) {
    QTemporaryDir folder;
    TF_Backup window;
    const QString backup = backUpInWindow(window, folder, prompt);
    ASSERT_FALSE(backup.isEmpty());
    window.cxPage->setCurrentWidget(window.cxTab2);
    // Connection name for the second connection opened on the same database file, standing in for
    // the other program's writer.
    const QString other = QStringLiteral("other_program");
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "lock let go");
        execSql("update jxc_company set c_jc='备份后'");
        typeInto(window.tPath1, backup);
        openDatabaseFile(other, databasePath(dbFileName), true);
        // The optional lets the probe end the write with commit in the let-go pass and the loop
        // destroy it with reset in both passes.
        std::optional<Transaction> othersWrite(std::in_place, other);
        QStringList boxSaid;
        bool letGo = false;
        int boxAfterLetGo = 0;
        int handled = 0;
        PostedEventProbe probe;
        // Called for each posted event handled during the restore, so handled > 1 proves the event
        // loop kept running while the restore and the modal box were up.
        probe.onHandled = [&] {
            ++handled;
            auto* box = dynamic_cast<LockWaitBox*>(QApplication::activeModalWidget());
            // Counts events that still see the box after the commit; the test expects none,
            // meaning the box goes at once when the lock is free.
            if (box && letGo)
                ++boxAfterLetGo;
            // Acts only on the first event that finds the box: the texts are recorded, and the
            // stop click or the commit happens, just once.
            if (!box || !boxSaid.isEmpty())
                return;
            boxSaid << box->label->text() << box->btnStop->text();
            if (stop) {
                QTest::mouseClick(box->btnStop, Qt::LeftButton);
            } else {
                othersWrite->commit();
                letGo = true;
            }
        };
        probe.start();
        prompt.script({Prompt::Answer::Yes});
        activate(&window);
        focusOn(window.tPath1);
        // F5 from the restore path field starts the restore the same way as OK.
        press(Qt::Key_F5);
        probe.stop();
        EXPECT_EQ(boxSaid, (QStringList{QStringLiteral("其他操作员正在保存数据，请稍候…"),
                                        QStringLiteral("停止等待")}));
        EXPECT_EQ(boxAfterLetGo, 0);
        EXPECT_EQ(dynamic_cast<LockWaitBox*>(QApplication::activeModalWidget()), nullptr);
        EXPECT_GT(handled, 1);
        // The other transaction is destroyed before its connection is closed, in both passes.
        othersWrite.reset();
        closeConnection(other);
        if (stop) {
            EXPECT_EQ(prompt.last(),
                      QStringLiteral("恢复失败，帐套数据没有改变！\r\n\r\n"
                                     "其他操作员正在保存数据，数据库暂时无法写入，请稍后再试！"));
            EXPECT_EQ(getScalar("select c_jc from jxc_company"), QStringLiteral("备份后"));
            // A stopped restore leaves its bar at 0; one that ends gets it to 100.
            EXPECT_EQ(window.progressBar1->value(), 0);
        } else {
            EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("恢复完成！")))
                << prompt.last().toStdString();
            EXPECT_NE(getScalar("select c_jc from jxc_company"), QStringLiteral("备份后"));
            EXPECT_EQ(window.progressBar1->value(), 100);
        }
    }
    // Removes the copies matching *(恢复前)* that the restores left in the data folder, so they do
    // not outlast the test.
    for (const QString& kept : QDir(dataDir()).entryList({"*(恢复前)*"}))
        QFile::remove(QDir(dataDir()).filePath(kept));
}

TEST_F(MaintenanceWindowsTest, GuideBackupStoresFolderAndExitBackup) {
    QTemporaryDir folder;
    TF_Backup2 window;
    window.show();
    typeInto(window.tPath, folder.path());
    tick(window.chkExit, true);
    // With chkExit ticked the guided backup stores back_exit as 1 besides writing one file to the
    // typed folder.
    ASSERT_TRUE(window.btnOKClick());
    EXPECT_EQ(QDir(folder.path()).entryList({"*.DAT"}).size(), 1);
    EXPECT_EQ(getScalar("select back_exit from jxc_backup"), QStringLiteral("1"));
}

TEST_F(MaintenanceWindowsTest, ClearingWindowClearsBusinessDataAfterItsQuestions) {
    execSql("insert into jxc_log (log_note) values ('x')");
    execSql("insert into jxc_khxx (kh_sn,kh_name) values ('100002','老客户')");
    TF_Sjql window;
    window.show();
    // rSele12 is the default choice and the second panel starts hidden; choosing rSele11 and OK
    // reveals it with rSele21 chosen.
    EXPECT_TRUE(window.rSele12->isChecked());
    EXPECT_FALSE(window.RzPanel2->isVisibleTo(&window));
    tick(window.rSele11, true);
    window.btnOkClick();
    EXPECT_TRUE(window.RzPanel2->isVisibleTo(&window));
    EXPECT_TRUE(window.rSele21->isChecked());

    // Answers the window's two questions in order, No then Yes; afterwards the log is empty while
    // the customer row stays.
    prompt.script({Prompt::Answer::No, Prompt::Answer::Yes});
    window.btnOK2Click();
    EXPECT_EQ(prompt.last(), QStringLiteral("删除完成！"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(getScalar("select count(*) from jxc_log"), QStringLiteral("0"));
    EXPECT_EQ(getScalar("select count(*) from jxc_khxx where kh_sn='100002'"), QStringLiteral("1"));
}

TEST_F(MaintenanceWindowsTest, GuideWalksItsFiveSteps) {
    execSql("insert into jxc_log (log_note) values ('x')");
    TF_Guide guide;
    guide.show();
    EXPECT_EQ(guide.currentStep(), 1);
    // The step 1 button reads 确定 until rUse is ticked, then 下一步, and only then does it lead to
    // step 2.
    EXPECT_EQ(guide.btnOK1->text(), QStringLiteral("确定"));
    tick(guide.rUse, true);
    EXPECT_EQ(guide.btnOK1->text(), QStringLiteral("下一步"));
    guide.btnOK1Click();
    EXPECT_EQ(guide.currentStep(), 2);
    EXPECT_FALSE(guide.tname->text().isEmpty());

    // A blank name keeps the guide on step 2; a filled one is saved to jxc_company on leaving it.
    typeInto(guide.tname, QStringLiteral("  "));
    guide.btnNext2Click();
    EXPECT_EQ(guide.currentStep(), 2);
    typeInto(guide.tname, QStringLiteral("东方贸易"));
    typeInto(guide.tjc, QStringLiteral("东方"));
    guide.btnNext2Click();
    EXPECT_EQ(guide.currentStep(), 3);
    EXPECT_EQ(getScalar("select c_name from jxc_company"), QStringLiteral("东方贸易"));

    tick(guide.rClear3, true);
    // The first Next takes the No and stays on step 3; the second takes the Yes, clears the log
    // and goes to step 4.
    prompt.script({Prompt::Answer::No, Prompt::Answer::Yes});
    guide.btnNext3Click();
    EXPECT_EQ(guide.currentStep(), 3);
    guide.btnNext3Click();
    EXPECT_EQ(guide.currentStep(), 4);
    EXPECT_EQ(getScalar("select count(*) from jxc_log"), QStringLiteral("0"));

    guide.btnPrevClick();
    EXPECT_EQ(guide.currentStep(), 3);
    tick(guide.rClear4, true);
    prompt.script({Prompt::Answer::Yes});
    guide.btnNext3Click();
    // With rClear4 the question asks whether to go on without clearing anything.
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定不清除任何数据，准备进行下一步吗？"));
    guide.btnNext4Click();
    EXPECT_EQ(guide.currentStep(), 5);
    guide.btnNext5Click();
    EXPECT_FALSE(guide.isVisible());

    // A guide shown again starts over at step 1, where OK without rUse closes it.
    guide.show();
    EXPECT_EQ(guide.currentStep(), 1);
    guide.btnOK1Click();
    EXPECT_FALSE(guide.isVisible());
}

// The bars move only while a copy runs: a refused backup or restore shows its refusal over an
// empty bar, a finished one its notice over a full bar.
TEST_F(MaintenanceWindowsTest, ProgressBarsMoveOnlyWhileACopyRuns) {
    QTemporaryDir folder;
    TF_Backup window;
    window.show();
    // What the bar shows while each message is up.
    QProgressBar* bar = window.progressBar;
    // Records each message text with "@" and the bar's value at the moment the message shows; bar
    // is captured by reference, so pointing it at progressBar1 later switches the bar that is
    // read.
    ReadingPrompt watch(250, [&bar] { return QLatin1Char('@') + QString::number(bar->value()); });
    setAppPrompt(&watch);
    // A folder that does not exist is refused before any copy, so its notice must show over an
    // empty bar.
    typeInto(window.tPath, folder.filePath("missing"));
    EXPECT_FALSE(window.btnOKClick());
    typeInto(window.tPath, folder.path());
    EXPECT_TRUE(window.btnOKClick());
    EXPECT_EQ(window.progressBar->value(), 100);

    window.cxPage->setCurrentWidget(window.cxTab2);
    bar = window.progressBar1;
    typeInto(window.tPath1, folder.filePath("missing.DAT"));
    EXPECT_FALSE(window.btnOKClick());
    EXPECT_EQ(window.progressBar1->value(), 0);
    EXPECT_EQ(watch.seen, (QStringList{QStringLiteral("备份失败，文件夹不存在！@0"),
                                       QStringLiteral("备份完成！@100"),
                                       QStringLiteral("所选的备份文件不存在，不能恢复！@0")}));
    // Puts the fixture's prompt back, since watch goes out of scope at the end of the test.
    setAppPrompt(&prompt);
}

// The restore chooser opens where the backups are: beside the file already chosen, else in
// the backup folder of the settings, else in the data folder.
TEST_F(MaintenanceWindowsTest, RestoreChooserStartsInTheBackupFolder) {
    QTemporaryDir folder;
    // With no file chosen and no backup settings row, the chooser falls back to the data folder.
    EXPECT_EQ(restoreStartFolder({}), dataDir());
    execSql("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) values "
            "(0,1,7,?,0)",
            {folder.path()});
    EXPECT_EQ(restoreStartFolder({}), folder.path());
    // A chosen file wins over the settings: the chooser opens in that file's folder.
    EXPECT_EQ(restoreStartFolder(dataFile("data/old.DAT")), dataFile("data"));
}
