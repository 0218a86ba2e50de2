/*
 * Tests account set management through the catalog: creating a set with the next serial number and
 * its own database file, keeping a single default mark, refusing some deletions, and backing up
 * and restoring a set. Throughout, the working connection stays on the set that is logged in. The
 * fixture connects the catalog in SetUp. It reads or writes another set's file through the
 * separate connection named by kOther, which each helper opens and closes per call.
 */
#include "support/AccountSetFixture.h"

#include "admin/ZtglLogic.h"
#include "app/LoginLogic.h"
#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Name of the second connection, so that another set's file can be touched without moving the
// working connection.
const QString kOther = QStringLiteral("other_set");

class ZtglLogicTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        // The catalog connection is needed by idOf, defaults and every catalog query in the tests.
        connectCatalog();
    }
    void TearDown() override {
        // kOther is closed before the base teardown runs.
        closeConnection(kOther);
        AccountSetTest::TearDown();
    }
    // An empty result converts to 0, and the delete test uses that to show the row is gone.
    qint64 idOf(const QString& sn) {
        return getCatalogScalar("select id from jxc_xtzt where zt_sn=?", {sn}).toLongLong();
    }
    // Returns the sorted serials of every set whose zt_default is nonzero, so a test can check
    // that exactly one carries the mark.
    QStringList defaults() {
        QStringList sns;
        for (const auto& r : selectRecords("select zt_sn from jxc_xtzt where zt_default<>0 "
                                           "order by zt_sn",
                                           {}, kCatalogConnection))
            sns.append(r.value(0).toString());
        return sns;
    }
    // Logs in to a set as the login window does.
    void logInTo(const QString& setName, const QString& file) {
        // The connection moves to the set's file before completeLogin runs, in the same order as
        // the login window.
        connectDatabase(file);
        ASSERT_TRUE(completeLogin("admin", setName, file, prompt));
    }
    // The working connection is on the set logged in, the one the status bar names.
    void expectOnLoggedInSet() { EXPECT_EQ(currentDatabaseFile(), dbFileName); }

    // A value of a set's database read on a connection of its own.
    QString readSet(const QString& file, const QString& sql) {
        // The connection is opened for this one read and closed before returning, so repeated
        // calls reuse the name. The result is an empty string when there are no rows.
        openDatabaseFile(kOther, databasePath(file), true);
        QString value;
        const auto rows = selectRecords(sql, {}, kOther);
        if (!rows.isEmpty())
            value = variantText(rows.first().value(0));
        closeConnection(kOther);
        return value;
    }
    void writeSet(const QString& file, const QString& sql) {
        openDatabaseFile(kOther, databasePath(file), true);
        execSqlOn(kOther, sql);
        closeConnection(kOther);
    }
};

} // namespace

TEST_F(ZtglLogicTest,
       SetIsCreatedSwitchedToWrittenToAndDeletedWhileTheConnectionStaysOnTheLoggedInSet) {
    // The name is trimmed, and the serial follows the built-in 100001. The new file is
    // jxc_100002.db, yet the connection stays on jxc.db.
    EXPECT_EQ(createAccountSet(" 分店 ", "城东", prompt), QStringLiteral("100002"));
    expectOnLoggedInSet();
    EXPECT_EQ(currentDatabaseFile(), QStringLiteral("jxc.db"));
    EXPECT_TRUE(QFileInfo::exists(dataFile("data/jxc_100002.db")));
    const auto row =
        selectRecords("select * from jxc_xtzt where zt_sn='100002'", {}, kCatalogConnection);
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row.first().value("zt_name").toString(), QStringLiteral("分店"));
    EXPECT_EQ(row.first().value("zt_note").toString(), QStringLiteral("城东"));
    EXPECT_EQ(row.first().value("zt_dbname").toString(), QStringLiteral("jxc_100002.db"));
    EXPECT_EQ(row.first().value("zt_default").toInt(), 0);

    logInTo("分店", "jxc_100002.db");
    // A newly created set is seeded with six tips and an admin user.
    EXPECT_EQ(getScalar("select count(*) from jxc_mryt"), QStringLiteral("6"));
    EXPECT_EQ(getScalar("select a_name from jxc_admin"), QStringLiteral("admin"));
    execSql(
        "insert into jxc_log (log_time,a_name,log_note) values ('2019-03-05','admin','分店记录')");

    // Another set made while working on this one leaves the connection here.
    EXPECT_EQ(createAccountSet("第三", "", prompt), QStringLiteral("100003"));
    // The log row written in the branch set is still visible, so creating a third set did not move
    // the connection.
    expectOnLoggedInSet();
    EXPECT_EQ(getScalar("select count(*) from jxc_log where log_note='分店记录'"),
              QStringLiteral("1"));

    // The set that is logged in cannot be deleted.
    EXPECT_FALSE(deleteAccountSet(idOf("100002"), prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("该帐套为当前正在使用帐套，不能删除！"));

    // After logging back into the default set, the branch's row is no longer visible. The branch
    // can then be deleted once the prompt is answered Yes, and its file is removed.
    logInTo("默认帐套", "jxc.db");
    EXPECT_EQ(getScalar("select count(*) from jxc_log where log_note='分店记录'"),
              QStringLiteral("0"));
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    EXPECT_TRUE(deleteAccountSet(idOf("100002"), prompt));
    EXPECT_EQ(idOf("100002"), 0);
    EXPECT_FALSE(QFileInfo::exists(dataFile("data/jxc_100002.db")));
    expectOnLoggedInSet();
}

TEST_F(ZtglLogicTest, EmptyNameCreatesNothing) {
    EXPECT_EQ(createAccountSet("  ", "x", prompt), QString());
    EXPECT_EQ(prompt.last(), QStringLiteral("帐套名称必须填写！"));
    EXPECT_EQ(getCatalogScalar("select count(*) from jxc_xtzt"), QStringLiteral("1"));
}

TEST_F(ZtglLogicTest, ExactlyOneSetCarriesTheDefaultMark) {
    ASSERT_FALSE(createAccountSet("分店", "", prompt).isEmpty());
    // Marking 100002 as default takes the mark away from 100001. Clearing it again gives the mark
    // back to 100001.
    ASSERT_TRUE(modifyAccountSet(idOf("100002"), "分店", "", true, prompt));
    EXPECT_EQ(defaults(), QStringList{"100002"});
    ASSERT_TRUE(modifyAccountSet(idOf("100002"), "分店二", "新", false, prompt));
    EXPECT_EQ(defaults(), QStringList{"100001"});
    EXPECT_EQ(getCatalogScalar("select zt_name from jxc_xtzt where zt_sn='100002'"),
              QStringLiteral("分店二"));
    EXPECT_FALSE(modifyAccountSet(idOf("100002"), " ", "", false, prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("帐套名称必须填写！"));
}

TEST_F(ZtglLogicTest, BuiltInAndDefaultSetsAreNotDeleted) {
    ASSERT_FALSE(createAccountSet("分店", "", prompt).isEmpty());
    ASSERT_TRUE(modifyAccountSet(idOf("100002"), "分店", "", true, prompt));
    // The default set and the built-in set are each refused with their own message, and the
    // built-in file is kept.
    EXPECT_FALSE(deleteAccountSet(idOf("100002"), prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("默认帐套不能删除！"));
    EXPECT_FALSE(deleteAccountSet(idOf("100001"), prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("系统内置帐套不能删除！"));
    EXPECT_TRUE(QFileInfo::exists(dataFile("data/jxc.db")));
}

TEST_F(ZtglLogicTest, SetIsBackedUpAndRestoredFromItsWindow) {
    ASSERT_FALSE(createAccountSet("分店", "", prompt).isEmpty());
    const QString file = QStringLiteral("jxc_100002.db");
    writeSet(file, "insert into jxc_log (log_note) values ('备份前')");
    QTemporaryDir folder;
    // A fixed time makes the backup name predictable: the set name followed by yy_MM_dd_hh_mm_ss
    // and .DAT. Here 2019-03-05 14:07:09 becomes 19_03_05_14_07_09.
    const QDateTime when(QDate(2019, 3, 5), QTime(14, 7, 9));
    ASSERT_TRUE(backUpAccountSet(idOf("100002"), folder.path(), prompt, when));
    EXPECT_EQ(prompt.last(), QStringLiteral("备份完成！"));
    const QString backup = folder.filePath(QStringLiteral("分店19_03_05_14_07_09.DAT"));
    ASSERT_TRUE(QFileInfo::exists(backup));

    // A row written after the backup disappears on restore, so group_concat yields only the note
    // written before it.
    writeSet(file, "insert into jxc_log (log_note) values ('备份后')");
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(restoreAccountSet(idOf("100002"), backup, prompt));
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("恢复完成！")));
    EXPECT_EQ(readSet(file, "select group_concat(log_note) from jxc_log"),
              QStringLiteral("备份前"));
    expectOnLoggedInSet();
}

TEST_F(ZtglLogicTest, RestoreRefusesTheLoggedInSetAndFilesThatAreNotOurs) {
    // Restoring the set that is logged in is refused, and the message points to the maintenance
    // window instead.
    EXPECT_FALSE(mayRestoreAccountSet(idOf("100001"), prompt));
    EXPECT_EQ(prompt.last(),
              QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n"
                             "打开“备份恢复数据”窗口进行恢复操作！"));

    ASSERT_FALSE(createAccountSet("分店", "", prompt).isEmpty());
    QTemporaryDir folder;
    const QString junk = folder.filePath("junk.DAT");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    // The set file's bytes are captured before trying to restore from a non-database file, so the
    // test can show the file is left unchanged and only one message is shown.
    const QByteArray before = [&] {
        QFile db(dataFile("data/jxc_100002.db"));
        db.open(QIODevice::ReadOnly);
        return db.readAll();
    }();
    prompt.clear();
    EXPECT_FALSE(restoreAccountSet(idOf("100002"), junk, prompt));
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("所选文件不是本系统的数据库备份文件")));
    QFile db(dataFile("data/jxc_100002.db"));
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_EQ(db.readAll(), before);
}
