// The backup window's restore while another program reads the set: a transaction of its that
// read one of the set's tables and stays open (its own backup of the set, a long report).

#include "support/AccountSetFixture.h"
#include "support/DatabaseProbe.h"
#include "support/NewLogLines.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/PostedEventProbe.h"

#include "admin/Backup.h"
#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/widgets/LockWaitBox.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kReader = QStringLiteral("other_reader");

class RestoreWhileReadingTest : public AccountSetTest {
protected:
    void TearDown() override {
        closeConnection(kReader);
        AccountSetTest::TearDown();
    }

    // The other program's reading, begun: it has read the set's log.
    static void read() {
        openSameDatabase(kReader);
        execSqlOn(kReader, QStringLiteral("begin"));
        selectRecords(QStringLiteral("select count(*) from jxc_log"), {}, kReader);
    }
    static void stopReading() { execSqlOn(kReader, QStringLiteral("rollback")); }
};

} // namespace

// On a server the restore's drop of the set's tables waits for the reading, its box saying that
// another program reads the set's data, and nothing is written to the program's log nor the
// server's while it waits: stopped, the set stays as it was and the notice names the reading;
// with the reading ended, the restore completes. On a file the reading keeps the restore waiting
// for nothing.
TEST_F(RestoreWhileReadingTest, TheBoxSaysAnotherProgramReadsAndNoLogIsWritten) {
    QTemporaryDir folder;
    TF_Backup window;
    execSql("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) values "
            "(0,3,30,?,0)",
            {folder.path()});
    window.show();
    QTest::mouseClick(window.btnOK, Qt::LeftButton);
    const QStringList backups = QDir(folder.path()).entryList({"*.DAT"});
    ASSERT_EQ(backups.size(), 1) << prompt.last().toStdString();
    window.cxPage->setCurrentWidget(window.cxTab2);
    const QString database = onTestServer() ? serverTarget(dbFileName).database : QString();
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped" : "reading ended");
        execSql("update jxc_company set c_jc='备份后'");
        typeInto(window.tPath1, folder.filePath(backups.first()));
        read();
        const NewLogLines logs(database);
        QStringList boxSaid;
        QStringList loggedWhileWaiting;
        bool reading = true;
        QElapsedTimer sinceF5;
        PostedEventProbe probe;
        probe.onHandled = [&] {
            auto* box = dynamic_cast<LockWaitBox*>(QApplication::activeModalWidget());
            if (reading && onTestServer() && !box && sinceF5.isValid() &&
                sinceF5.elapsed() > 60000) {
                ADD_FAILURE() << "no box within a minute of waiting";
                stopReading();
                reading = false;
            }
            if (!box || !boxSaid.isEmpty())
                return;
            boxSaid << box->label->text() << box->btnStop->text();
            loggedWhileWaiting = logs.program() + logs.server();
            if (stop) {
                QTest::mouseClick(box->btnStop, Qt::LeftButton);
            } else {
                stopReading();
                reading = false;
            }
        };
        probe.start();
        prompt.script({Prompt::Answer::Yes});
        ASSERT_TRUE(focusOn(window.tPath1));
        sinceF5.start();
        press(Qt::Key_F5);
        probe.stop();
        if (reading)
            stopReading();
        closeConnection(kReader);
        EXPECT_EQ(dynamic_cast<LockWaitBox*>(QApplication::activeModalWidget()), nullptr);
        EXPECT_EQ(loggedWhileWaiting, QStringList());
        EXPECT_EQ(logs.program() + logs.server(), QStringList());
        if (!onTestServer()) {
            EXPECT_EQ(boxSaid, QStringList());
            EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("恢复完成！")))
                << prompt.last().toStdString();
            EXPECT_NE(getScalar("select c_jc from jxc_company"), QStringLiteral("备份后"));
            continue;
        }
        EXPECT_EQ(boxSaid, (QStringList{QStringLiteral("其他程序正在读取帐套的数据，请稍候…"),
                                        QStringLiteral("停止等待")}));
        if (stop) {
            EXPECT_EQ(prompt.last(), QStringLiteral("恢复失败，帐套数据没有改变！\r\n\r\n"
                                                    "其他程序正在读取帐套的数据（例如正在备份帐套"
                                                    "或统计报表），恢复已停止等待。"));
            EXPECT_EQ(getScalar("select c_jc from jxc_company"), QStringLiteral("备份后"));
        } else {
            EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("恢复完成！")))
                << prompt.last().toStdString();
            EXPECT_NE(getScalar("select c_jc from jxc_company"), QStringLiteral("备份后"));
        }
    }
    for (const QString& kept : QDir(dataDir()).entryList({"*(恢复前)*"}))
        QFile::remove(QDir(dataDir()).filePath(kept));
}
