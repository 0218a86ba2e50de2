#include "support/AccountSetFixture.h"
#include "support/NewLogLines.h"

#include "AdminTestSupport.h"
#include "OtherProgram.h"
#include "admin/BackupLogic.h"
#include "admin/ZtglLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Schema.h"
#include "dataaccess/ServerBackup.h"
#include "dataaccess/SessionLock.h"
#include "dataaccess/SetIdentity.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/PurchasePosting.h"
#include "engine/SchemaUpgrade.h"
#include "platform/Clock.h"
#include "reports/JxchzLogic.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <optional>

// Account sets on a database server, from the account-set window's routines: run when the
// tests have a server (./test's second run), skipped otherwise.
namespace {

const QString kOther = QStringLiteral("other_set");

class ServerSetTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        if (!onTestServer())
            GTEST_SKIP() << "no database server for the tests";
        connectCatalog();
    }
    void TearDown() override {
        closeConnection(kOther);
        AccountSetTest::TearDown();
    }
    qint64 idOf(const QString& sn) {
        return getCatalogScalar("select id from jxc_xtzt where zt_sn=?", {sn}).toLongLong();
    }
    QString onSet(const ServerTarget& t, const QString& sql) {
        openServerDatabase(kOther, t);
        const auto rows = selectRecords(sql, {}, kOther);
        closeConnection(kOther);
        return rows.isEmpty() ? QString() : variantText(rows.first().value(0));
    }
    void writeSet(const ServerTarget& t, const QString& sql) {
        openServerDatabase(kOther, t);
        execSqlOn(kOther, sql);
        closeConnection(kOther);
    }
    // After a restore that did not happen: the set's notes and stamp as they were, nothing
    // kept of its data, no temporary folder, the working connection on the set logged in.
    void expectNothingLeftByARestore(const ServerTarget& t, const QString& notes,
                                     const QString& stamp) {
        EXPECT_EQ(onSet(t, "select string_agg(log_note, ',' order by id) from jxc_log"), notes);
        EXPECT_EQ(onSet(t, "select zt_hf from jxc_ztbs"), stamp);
        EXPECT_EQ(QDir(home->path()).entryList({"*(恢复前)*"}), QStringList());
        EXPECT_EQ(QDir(home->filePath("tmp")).entryList({"restore-*"}, QDir::Dirs), QStringList());
        EXPECT_EQ(currentDatabaseFile(), dbFileName);
    }
};

} // namespace

// A new set on an empty server database gets every table with its seed rows; a second
// computer's catalogue takes the same database as it is after the question; a database
// holding other tables is refused. The working connection stays on the set logged in.
TEST_F(ServerSetTest, NewSetOnAnEmptyDatabaseAndAnotherComputerUsingIt) {
    const ServerTarget t = emptyServerDatabase();
    EXPECT_EQ(createServerAccountSet("分店", "二楼", t, {}, prompt), "100002");
    EXPECT_EQ(currentDatabaseFile(), dbFileName);
    EXPECT_EQ(getCatalogScalar("select zt_dbname||'/'||zt_dbkind from jxc_xtzt where "
                               "zt_sn='100002'"),
              serverKey(t) + "/pgsql");
    EXPECT_EQ(onSet(t, "select count(*) from information_schema.tables where "
                       "table_schema=current_schema() and table_name like 'jxc%'"),
              "69");
    EXPECT_EQ(onSet(t, "select a_name from jxc_admin"), "admin");

    writeSet(t, "insert into jxc_log (log_note) values ('别的电脑写的')");
    prompt.script({Prompt::Answer::No});
    EXPECT_EQ(createServerAccountSet("分店", "", t, {}, prompt), "");
    EXPECT_TRUE(prompt.last().contains("已有本系统的帐套数据")) << prompt.last().toStdString();
    EXPECT_EQ(createServerAccountSet("分店", "", t, {}, prompt), "100003"); // Yes by default
    EXPECT_EQ(onSet(t, "select log_note from jxc_log"), "别的电脑写的");

    const ServerTarget foreign = emptyServerDatabase();
    writeSet(foreign, "create table invoices (id int)");
    EXPECT_EQ(createServerAccountSet("外来", "", foreign, {}, prompt), "");
    EXPECT_TRUE(prompt.last().contains("已有其他程序的数据表")) << prompt.last().toStdString();
    ServerTarget nowhere = t;
    nowhere.database = "jxc_no_such_database";
    EXPECT_EQ(createServerAccountSet("无", "", nowhere, {}, prompt), "");
    EXPECT_TRUE(prompt.last().contains("找不到")) << prompt.last().toStdString();
    EXPECT_EQ(getCatalogScalar("select count(*) from jxc_xtzt"), "3");
    EXPECT_EQ(currentDatabaseFile(), dbFileName);
}

// Without a password file the server's password is asked for (Login), a wrong one is refused
// the same way, and one typed at login serves the rest of the run; a password file that
// others may read is refused with the remedy.
TEST_F(ServerSetTest, PasswordsComeFromAPrivateFileOrAreTypedAndKeptInMemoryOnly) {
    const QByteArray file = qgetenv("PGPASSFILE");
    const QString password = testServerPassword();
    const ServerTarget t = serverTarget(dbFileName);
    QTemporaryDir dir;
    const QString empty = dir.filePath("none");
    qputenv("PGPASSFILE", empty.toUtf8());
    closeDatabase();
    try {
        connectDatabase(dbFileName);
        ADD_FAILURE() << "connected without a password";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Login);
    }
    rememberServerPassword(t, "wrong");
    EXPECT_THROW(connectDatabase(dbFileName), DbError);
    rememberServerPassword(t, password);
    EXPECT_NO_THROW(connectDatabase(dbFileName));
    rememberServerPassword(t, {});

    QFile loose(dir.filePath("loose"));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(file), loose.fileName()));
    loose.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    qputenv("PGPASSFILE", loose.fileName().toUtf8());
    try {
        connectDatabase(dbFileName);
        ADD_FAILURE() << "a password file others may read was used";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Login);
        EXPECT_TRUE(e.message().contains("chmod 600")) << e.message().toStdString();
    }
    qputenv("PGPASSFILE", file);
    connectDatabase(dbFileName);
}

// One operator works in one session on a server set: a second login of the same operator is
// refused by the server's lock, with where the first one is; other operators may log in; the
// lock goes with its session.
TEST_F(ServerSetTest, SecondSessionOfAnOperatorIsRefusedByTheServersLock) {
    SessionLock first;
    SessionLock second;
    QString holder;
    ASSERT_TRUE(first.acquire(dbFileName, "admin", &holder)) << holder.toStdString();
    EXPECT_FALSE(second.acquire(dbFileName, "ADMIN", &holder));
    EXPECT_TRUE(holder.startsWith("主机 ")) << holder.toStdString();
    EXPECT_TRUE(accountSetInUse(dbFileName, &second));
    EXPECT_FALSE(accountSetInUse(dbFileName, &first));
    SessionLock other;
    EXPECT_TRUE(other.acquire(dbFileName, "张三"));
    first.release();
    EXPECT_TRUE(second.acquire(dbFileName, "admin"));
}

// While another workstation is logged in on the server set, the backup window's restore (the
// set logged in) and the account-set window's (another set) are refused with the notice and
// replace nothing; once it has left, the restore gets past that check.
TEST_F(ServerSetTest, RestoreIsRefusedWhileAnotherWorkstationIsLoggedIn) {
    const ServerTarget branch = emptyServerDatabase();
    ASSERT_EQ(createServerAccountSet("分店", "", branch, {}, prompt), "100002");
    QTemporaryDir folder;
    const QString backup = folder.filePath("备份.DAT");
    QFile::copy(dataFile("data/jxc.db"), backup);
    for (const bool logged : {true, false}) {
        SCOPED_TRACE(logged ? "set logged in, backup window" : "分店, account-set window");
        const ServerTarget t = logged ? serverTarget(dbFileName) : branch;
        writeSet(t, "insert into jxc_log (log_note) values ('别的电脑写的')");
        const QString name = logged ? accountSetName : QStringLiteral("分店");
        const auto restore = [&] {
            return logged ? restoreFromBackup(backup, prompt)
                          : restoreAccountSet(idOf("100002"), backup, prompt);
        };
        {
            OtherProgram other(serverKey(t), QStringLiteral("张三"));
            ASSERT_TRUE(other.loggedIn()) << other.output().toStdString();
            prompt.clear();
            EXPECT_FALSE(restore());
            EXPECT_EQ(prompt.texts(),
                      QStringList{QStringLiteral("帐套“%1”正在被其他操作员使用，不能恢复！\r\n\r\n"
                                                 "请等他们退出本系统后再试。")
                                      .arg(name)});
            EXPECT_EQ(onSet(t, "select count(*) from jxc_log where log_note='别的电脑写的'"), "1");
        }
        // Now only the file is wrong for the set.
        prompt.clear();
        EXPECT_FALSE(restore());
        EXPECT_TRUE(prompt.last().contains("本机帐套的备份文件")) << prompt.last().toStdString();
        EXPECT_EQ(onSet(t, "select count(*) from jxc_log where log_note='别的电脑写的'"), "1");
    }
    EXPECT_EQ(currentDatabaseFile(), dbFileName);
}

// A server set is backed up with the server's own dump and restored from it in one
// transaction, after its present data was dumped beside the program; a file database's backup
// is not restored into it.
TEST_F(ServerSetTest, BackupAndRestoreWithTheServersTools) {
    if (serverToolPath("pg_dump").isEmpty() || serverToolPath("pg_restore").isEmpty())
        GTEST_SKIP() << "the server's dump and restore programs are not installed";
    const ServerTarget t = emptyServerDatabase();
    ASSERT_EQ(createServerAccountSet("分店", "", t, {}, prompt), "100002");
    writeSet(t, "insert into jxc_log (log_note) values ('备份前')");
    QTemporaryDir folder;
    ASSERT_TRUE(backUpAccountSet(idOf("100002"), folder.path(), prompt));
    EXPECT_EQ(prompt.last(), "备份完成！");
    const QStringList files = QDir(folder.path()).entryList({"分店*.DAT"});
    ASSERT_EQ(files.size(), 1);
    const QString backup = folder.filePath(files.first());
    EXPECT_TRUE(isServerDump(backup));

    writeSet(t, "delete from jxc_log");
    writeSet(t, "insert into jxc_log (log_note) values ('备份后')");
    ASSERT_TRUE(restoreAccountSet(idOf("100002"), backup, prompt)) << prompt.last().toStdString();
    EXPECT_TRUE(prompt.last().startsWith("恢复完成！")) << prompt.last().toStdString();
    EXPECT_EQ(onSet(t, "select string_agg(log_note, ',') from jxc_log"), "备份前");
    EXPECT_EQ(onSet(t, "select count(*) from jxc_admin"), "1");

    // The file database's backup of the built-in set is refused, the set unchanged.
    const QString fileBackup = folder.filePath("本机.DAT");
    QFile::copy(dataFile("data/jxc.db"), fileBackup);
    EXPECT_FALSE(restoreAccountSet(idOf("100002"), fileBackup, prompt));
    EXPECT_TRUE(prompt.last().contains("本机帐套的备份文件")) << prompt.last().toStdString();
    EXPECT_EQ(onSet(t, "select string_agg(log_note, ',') from jxc_log"), "备份前");
}

namespace {

// An audited purchase receipt of goods G1 into warehouse 100001, posted.
void receive(const QString& docNo, const QString& date, double qty, double price) {
    const double amount = qty * price;
    execSql("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,"
            "j_status,j_jsfs,j_yhje) values (?,'100001','100001',?,?,?,'100001','','admin',1,0,0)",
            {docNo, date, amount, amount});
    execSql("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,t_ph) values "
            "(?,?,?,?,'G1','admin','')",
            {docNo, price, qty, amount});
    postPurchase(docNo);
}

// G1's row of the movement summary (进销存汇总表) over March 2024: opening, received, issued
// and closing, each quantity and amount.
QString marchSummaryOfG1() {
    const MovementSummaryFilter filter{"2024-03-01", "2024-03-31"};
    collectMovementSummary(filter, operatorName);
    QVariantList binds;
    const QString sql = movementSummarySql(filter, operatorName, binds);
    for (const QSqlRecord& row : selectRecords(sql, binds)) {
        if (row.value("g_sn").toString() != "G1")
            continue;
        QStringList cells;
        for (const char* column :
             {"gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"})
            cells << num(row.value(column));
        return cells.join(' ');
    }
    return "none";
}

} // namespace

// The operator logged in on a server set restores it from the backup window, alone on it: the
// restore ends with its notice, and the same program goes on checking rights, posting and
// reporting on the restored data, with the statements it had prepared before the restore.
TEST_F(ServerSetTest, RestoreByTheOperatorLoggedInLeavesTheProgramWorking) {
    if (serverToolPath("pg_dump").isEmpty() || serverToolPath("pg_restore").isEmpty())
        GTEST_SKIP() << "the server's dump and restore programs are not installed";
    ASSERT_TRUE(currentSession().acquire(dbFileName, operatorName));
    ASSERT_TRUE(loadParameters(prompt));
    execSql("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,dw_name,gg_name,color_name,g_kc,"
            "g_pjjj,g_cgpl,g_xspl,g_scjj,g_jy) values ('G1','商品G1','G1','1000','个','','',0,0,"
            "0,0,0,0)");
    const QString rights = "select qtcz from jxc_role where r_sn=?";
    const QString ownRights = getScalar(rights, {roleSn});
    receive("CJ24030110001", "2024-03-01", 10, 5);
    ASSERT_EQ(marchSummaryOfG1(), "0 0 10 50 0 0 10 50");
    QTemporaryDir folder;
    ASSERT_TRUE(backUpFromGuide(folder.path(), false, prompt, Clock::now()))
        << prompt.last().toStdString();
    const QStringList files = QDir(folder.path()).entryList({"*.DAT"});
    ASSERT_EQ(files.size(), 1);
    receive("CJ24030210001", "2024-03-02", 4, 8); // after the backup: gone with the restore
    ASSERT_EQ(marchSummaryOfG1(), "0 0 14 82 0 0 14 82");

    prompt.clear();
    ASSERT_TRUE(restoreFromBackup(folder.filePath(files.first()), prompt))
        << prompt.texts().join('|').toStdString();
    EXPECT_TRUE(prompt.last().startsWith("恢复完成！")) << prompt.last().toStdString();
    EXPECT_EQ(getScalar(rights, {roleSn}), ownRights);
    EXPECT_EQ(getScalar("select count(*) from jxc_jhd"), "1");

    receive("CJ24030310001", "2024-03-03", 6, 8.5);
    EXPECT_EQ(marchSummaryOfG1(), "0 0 16 101 0 0 16 101");
    // The value of G1's stock over every warehouse, as the ledger's last rows hold it.
    EXPECT_EQ(getScalar("select jround(sum(gl_kczje),2) from jxc_goodslist g where g_sn='G1' "
                        "and id=(select max(id) from jxc_goodslist where g_sn='G1' and "
                        "ck_sn=g.ck_sn)"),
              "101");
}

namespace {

// The backup in `folder` (the only one there).
QString onlyBackup(const QTemporaryDir& folder) {
    const QStringList files = QDir(folder.path()).entryList({"*.DAT"});
    return files.size() == 1 ? folder.filePath(files.first()) : QString();
}

} // namespace

// A backup made by an earlier version, before the set had a table (one whose text columns use
// the citext extension) and a column, restores on the present version, from the backup window
// (the set logged in) and from the account-set window (another set): what the set gained and
// held after the backup goes, the rest comes back as it was backed up, and the restored set is
// upgraded as at a login and goes on working.
TEST_F(ServerSetTest, ABackupOlderThanATableAndAColumnRestoresAndIsUpgraded) {
    if (serverToolPath("pg_dump").isEmpty() || serverToolPath("psql").isEmpty())
        GTEST_SKIP() << "the server's dump and restore programs are not installed";
    const ServerTarget branch = emptyServerDatabase();
    ASSERT_EQ(createServerAccountSet("分店", "", branch, {}, prompt), "100002");
    ASSERT_TRUE(currentSession().acquire(dbFileName, operatorName));
    for (const bool logged : {true, false}) {
        SCOPED_TRACE(logged ? "set logged in, backup window" : "分店, account-set window");
        const ServerTarget t = logged ? serverTarget(dbFileName) : branch;
        // The set as an earlier version left it.
        writeSet(t, "drop table jxc_njly");
        writeSet(t, "drop table jxc_sjjl");
        writeSet(t, "alter table jxc_jhd drop column j_yhje");
        writeSet(t, "insert into jxc_jhd (gl_djh,j_status) values ('JH1',1)");
        writeSet(t, "insert into jxc_log (log_note) values ('备份前')");
        QTemporaryDir folder;
        if (logged)
            ASSERT_TRUE(backUpFromGuide(folder.path(), false, prompt))
                << prompt.last().toStdString();
        else
            ASSERT_TRUE(backUpAccountSet(idOf("100002"), folder.path(), prompt))
                << prompt.last().toStdString();
        const QString backup = onlyBackup(folder);
        ASSERT_FALSE(backup.isEmpty());

        // The next login upgrades it, and the set is used.
        connectDatabase(serverKey(t));
        upgradeDatabase();
        connectDatabase(dbFileName);
        writeSet(t, "insert into jxc_njly (nj_year,gl_djh,id2,g_sn,ly_sl) values "
                    "('2024-03-06','LY24030510001',9001,'G1',2)");
        writeSet(t, "update jxc_jhd set j_yhje=5");
        writeSet(t, "insert into jxc_log (log_note) values ('备份后')");

        prompt.clear();
        ASSERT_TRUE(logged ? restoreFromBackup(backup, prompt)
                           : restoreAccountSet(idOf("100002"), backup, prompt))
            << prompt.texts().join('|').toStdString();
        EXPECT_TRUE(prompt.last().startsWith("恢复完成！")) << prompt.last().toStdString();
        EXPECT_EQ(currentDatabaseFile(), dbFileName);
        EXPECT_EQ(onSet(t, "select string_agg(log_note, ',') from jxc_log"), "备份前");
        // Upgraded: the table and the column are there again, empty, and the steps recorded.
        EXPECT_EQ(onSet(t, "select count(*) from jxc_njly"), "0");
        EXPECT_EQ(onSet(t, "select count(*) from jxc_jhd where gl_djh='JH1' and j_yhje is null"),
                  "1");
        EXPECT_NE(onSet(t, "select count(*) from jxc_sjjl"), "0");
        openServerDatabase(kOther, t);
        EXPECT_EQ(missingSchemaObjects(kOther), QStringList());
        closeConnection(kOther);
        // And used.
        writeSet(t, "insert into jxc_njly (nj_year,gl_djh,id2,g_sn,ly_sl) values "
                    "('2024-04-01','LY24040110001',1,'g1',1)");
        EXPECT_EQ(onSet(t, "select jround(sum(ly_sl),2) from jxc_njly where g_sn='G1'"), "1");
        EXPECT_EQ(getScalar("select count(*) from jxc_admin"), "1");
        // The dump's statements were written into the data folder for the restore only.
        EXPECT_EQ(QDir(home->path() + "/tmp").entryList({"restore-*"}, QDir::Dirs), QStringList());
    }
}

// A dump that is not a whole set of this system (a table every version had is missing) or that
// a newer version made is refused after it was tried, and the set gets back the data it held:
// nothing changes, and the copy of the data before the restore is not left behind.
TEST_F(ServerSetTest, ARestoreThatIsRefusedAfterItWasTriedChangesNothing) {
    if (serverToolPath("pg_dump").isEmpty() || serverToolPath("psql").isEmpty())
        GTEST_SKIP() << "the server's dump and restore programs are not installed";
    const ServerTarget t = serverTarget(dbFileName);
    ASSERT_TRUE(currentSession().acquire(dbFileName, operatorName));
    writeSet(t, "insert into jxc_log (log_note) values ('现在的')");
    const QString units = getScalar("select count(*) from jxc_dw");
    const QString stamp = getScalar("select cs_employdate from jxc_xtcs");
    struct Case {
        const char* name;
        const char* change;
        const char* told;
    };
    for (const Case c :
         {Case{"a table missing", "drop table jxc_dw", "缺少数据表或数据列：jxc_dw"},
          Case{"a newer version", "update jxc_xtcs set cs_employdate='2099-01-01'", "较新版本"}}) {
        SCOPED_TRACE(c.name);
        const ServerTarget source = emptyServerDatabase();
        ASSERT_NE(createServerAccountSet(c.name, "", source, {}, prompt), "");
        writeSet(source, "insert into jxc_log (log_note) values ('备份的')");
        writeSet(source, c.change);
        QTemporaryDir folder;
        const QString dump = folder.filePath("来源.DAT");
        QString why;
        ASSERT_TRUE(dumpServerDatabase(source, dump, &why)) << why.toStdString();
        prompt.clear();
        EXPECT_FALSE(restoreFromBackup(dump, prompt));
        EXPECT_TRUE(prompt.last().contains(c.told)) << prompt.last().toStdString();
        EXPECT_EQ(getScalar("select string_agg(log_note, ',') from jxc_log"), "现在的");
        EXPECT_EQ(getScalar("select count(*) from jxc_dw"), units);
        EXPECT_EQ(getScalar("select cs_employdate from jxc_xtcs"), stamp);
        EXPECT_EQ(QDir(home->path()).entryList({"*(恢复前)*"}), QStringList());
    }
}

// A restore that finds another program's write under way on a server set (its write lock and
// a row of the set's table) waits for it as every write does, before the server's tools run:
// the wait is shown as one for another program's write, writing nothing to the program's log
// nor the server's while it lasts, and stopped it leaves the set as it was, with nothing kept;
// let go, the restore completes, the restored data with a new stamp.
TEST_F(ServerSetTest, ARestoreWaitsShownForAnotherProgramsWrite) {
    if (serverToolPath("pg_dump").isEmpty() || serverToolPath("psql").isEmpty())
        GTEST_SKIP() << "the server's dump and restore programs are not installed";
    const ServerTarget branch = emptyServerDatabase();
    ASSERT_EQ(createServerAccountSet("分店", "", branch, {}, prompt), "100002");
    ASSERT_TRUE(currentSession().acquire(dbFileName, operatorName));
    for (const bool logged : {true, false}) {
        SCOPED_TRACE(logged ? "set logged in, backup window" : "分店, account-set window");
        const ServerTarget t = logged ? serverTarget(dbFileName) : branch;
        QTemporaryDir folder;
        ASSERT_TRUE(logged ? backUpFromGuide(folder.path(), false, prompt, Clock::now())
                           : backUpAccountSet(idOf("100002"), folder.path(), prompt))
            << prompt.last().toStdString();
        const QString backup = onlyBackup(folder);
        ASSERT_FALSE(backup.isEmpty());
        const QString notes = "select string_agg(log_note, ',' order by id) from jxc_log";
        writeSet(t, "insert into jxc_log (log_note) values ('备份后')");
        const QString before = onSet(t, notes);
        const QString stamp = onSet(t, "select zt_hf from jxc_ztbs");
        const auto restore = [&] {
            prompt.clear();
            return logged ? restoreFromBackup(backup, prompt)
                          : restoreAccountSet(idOf("100002"), backup, prompt);
        };
        const QString otherProgram = QStringLiteral("other_program");
        std::optional<Transaction> othersWrite;
        const auto write = [&] {
            openServerDatabase(otherProgram, t);
            othersWrite.emplace(otherProgram);
            execSqlOn(otherProgram, "insert into jxc_log (log_note) values ('其他程序')");
        };

        write();
        {
            const NewLogLines logs(t.database);
            QStringList loggedWhileWaiting{QStringLiteral("not looked at")};
            const ShownLockWaits waits([&] {
                loggedWhileWaiting = logs.program() + logs.server();
                return false;
            });
            EXPECT_FALSE(restore());
            EXPECT_EQ(waits.shown, 1);
            EXPECT_EQ(waits.alive, 0);
            EXPECT_EQ(waits.holders, QList<LockWait::Holder>{LockWait::Holder::Writer});
            EXPECT_EQ(loggedWhileWaiting, QStringList());
            EXPECT_EQ(logs.program() + logs.server(), QStringList());
        }
        EXPECT_EQ(prompt.last(),
                  QStringLiteral("恢复失败，帐套数据没有改变！\r\n\r\n"
                                 "其他操作员正在保存数据，数据库暂时无法写入，请稍后再试！"));
        othersWrite.reset();
        closeConnection(otherProgram);
        expectNothingLeftByARestore(t, before, stamp);

        write();
        {
            const NewLogLines logs(t.database);
            QStringList loggedWhileWaiting{QStringLiteral("not looked at")};
            const ShownLockWaits waits([&] {
                loggedWhileWaiting = logs.program() + logs.server();
                othersWrite->commit();
                return true;
            });
            ASSERT_TRUE(restore()) << prompt.texts().join('|').toStdString();
            EXPECT_EQ(waits.shown, 1);
            EXPECT_EQ(loggedWhileWaiting, QStringList());
            EXPECT_EQ(logs.program() + logs.server(), QStringList());
        }
        othersWrite.reset();
        closeConnection(otherProgram);
        EXPECT_TRUE(prompt.last().startsWith("恢复完成！")) << prompt.last().toStdString();
        const QString restored = onSet(t, notes);
        EXPECT_FALSE(restored.contains("备份后")) << restored.toStdString();
        EXPECT_FALSE(restored.contains("其他程序")) << restored.toStdString();
        const QString restoredStamp = onSet(t, "select zt_hf from jxc_ztbs");
        EXPECT_FALSE(restoredStamp.isEmpty());
        EXPECT_NE(restoredStamp, stamp);
        for (const QString& kept : QDir(home->path()).entryList({"*(恢复前)*"}))
            QFile::remove(home->filePath(kept));
        EXPECT_EQ(currentDatabaseFile(), dbFileName);
    }
}

// A restore that finds another program reading the server set (a transaction that read one of
// its tables and stays open: its own backup of the set, a long report) waits for it, shown as a
// wait for another program's reading, before the set's tables are dropped, writing nothing to
// the program's log nor the server's while it lasts: stopped, it says so and leaves the set as it
// was, with nothing kept; let go, it completes, the restored data with a new stamp.
TEST_F(ServerSetTest, ARestoreWaitsShownForAnotherProgramsReading) {
    if (serverToolPath("pg_dump").isEmpty() || serverToolPath("psql").isEmpty())
        GTEST_SKIP() << "the server's dump and restore programs are not installed";
    ASSERT_TRUE(currentSession().acquire(dbFileName, operatorName));
    const ServerTarget t = serverTarget(dbFileName);
    QTemporaryDir folder;
    ASSERT_TRUE(backUpFromGuide(folder.path(), false, prompt, Clock::now()))
        << prompt.last().toStdString();
    const QString backup = onlyBackup(folder);
    ASSERT_FALSE(backup.isEmpty());
    const QString notes = "select string_agg(log_note, ',' order by id) from jxc_log";
    writeSet(t, "insert into jxc_log (log_note) values ('备份后')");
    const QString before = onSet(t, notes);
    const QString stamp = onSet(t, "select zt_hf from jxc_ztbs");
    const QString reader = QStringLiteral("other_reader");
    const auto read = [&] {
        openServerDatabase(reader, t);
        execSqlOn(reader, "begin");
        EXPECT_EQ(selectRecords("select count(*) from jxc_log", {}, reader).size(), 1);
    };
    const auto stopReading = [&] { execSqlOn(reader, "rollback"); };

    read();
    {
        const NewLogLines logs(t.database);
        QStringList loggedWhileWaiting{QStringLiteral("not looked at")};
        const ShownLockWaits waits([&] {
            loggedWhileWaiting = logs.program() + logs.server();
            return false;
        });
        prompt.clear();
        EXPECT_FALSE(restoreFromBackup(backup, prompt));
        EXPECT_EQ(waits.shown, 1);
        EXPECT_EQ(waits.alive, 0);
        EXPECT_EQ(waits.holders, QList<LockWait::Holder>{LockWait::Holder::Reader});
        EXPECT_EQ(loggedWhileWaiting, QStringList());
        EXPECT_EQ(logs.program() + logs.server(), QStringList());
    }
    EXPECT_EQ(prompt.last(), QStringLiteral("恢复失败，帐套数据没有改变！\r\n\r\n"
                                            "其他程序正在读取帐套的数据（例如正在备份帐套或统计"
                                            "报表），恢复已停止等待。"));
    stopReading();
    closeConnection(reader);
    expectNothingLeftByARestore(t, before, stamp);

    read();
    {
        const NewLogLines logs(t.database);
        QStringList loggedWhileWaiting{QStringLiteral("not looked at")};
        const ShownLockWaits waits([&] {
            loggedWhileWaiting = logs.program() + logs.server();
            stopReading();
            return true;
        });
        prompt.clear();
        ASSERT_TRUE(restoreFromBackup(backup, prompt)) << prompt.texts().join('|').toStdString();
        EXPECT_EQ(waits.shown, 1);
        EXPECT_EQ(waits.alive, 0);
        EXPECT_EQ(waits.holders, QList<LockWait::Holder>{LockWait::Holder::Reader});
        EXPECT_EQ(loggedWhileWaiting, QStringList());
        EXPECT_EQ(logs.program() + logs.server(), QStringList());
    }
    closeConnection(reader);
    EXPECT_TRUE(prompt.last().startsWith("恢复完成！")) << prompt.last().toStdString();
    const QString restored = onSet(t, notes);
    EXPECT_FALSE(restored.contains("备份后")) << restored.toStdString();
    EXPECT_NE(onSet(t, "select zt_hf from jxc_ztbs"), stamp);
    for (const QString& kept : QDir(home->path()).entryList({"*(恢复前)*"}))
        QFile::remove(home->filePath(kept));
    EXPECT_EQ(currentDatabaseFile(), dbFileName);
}

// A backup of a server set cut short (its table of contents, or its data) is told as damaged,
// with what the server's tool said, before anything changes; nothing of the try is left.
TEST_F(ServerSetTest, ADamagedBackupIsToldAsDamaged) {
    if (serverToolPath("pg_dump").isEmpty() || serverToolPath("psql").isEmpty())
        GTEST_SKIP() << "the server's dump and restore programs are not installed";
    const ServerTarget t = serverTarget(dbFileName);
    writeSet(t, "insert into jxc_log (log_note) values ('现在的')");
    QTemporaryDir folder;
    const QString whole = folder.filePath("whole.DAT");
    QString why;
    ASSERT_TRUE(dumpServerDatabase(t, whole, &why)) << why.toStdString();
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString damaged = QStringLiteral("所选备份文件已损坏，不能恢复！\r\n\r\n");
    for (const qsizetype kept : {qsizetype(64), bytes.size() * 9 / 10}) {
        SCOPED_TRACE(kept);
        const QString cut = folder.filePath(QStringLiteral("cut%1.DAT").arg(kept));
        QFile out(cut);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(kept));
        out.close();
        prompt.clear();
        prompt.script({Prompt::Answer::Yes});
        EXPECT_FALSE(restoreFromBackup(cut, prompt));
        EXPECT_TRUE(prompt.last().startsWith(damaged)) << prompt.last().toStdString();
        EXPECT_GT(prompt.last().size(), damaged.size());
        EXPECT_EQ(getScalar("select string_agg(log_note, ',') from jxc_log"), "现在的");
        EXPECT_EQ(QDir(home->path()).entryList({"*(恢复前)*"}), QStringList());
        EXPECT_EQ(QDir(home->filePath("tmp")).entryList({"restore-*"}, QDir::Dirs), QStringList());
    }
}

// Every server set made on one server is named "默认帐套": a backup of another set named so, or
// renamed, is told by the set's identity it holds and asked about before the restore's
// question (No leaves the set as it was), while the set's own backup under another set's name
// asks nothing more. The restored set keeps its identity, with a new stamp of its data.
TEST_F(ServerSetTest, ARenamedBackupOfAnotherServerSetIsAskedAbout) {
    if (serverToolPath("pg_dump").isEmpty() || serverToolPath("psql").isEmpty())
        GTEST_SKIP() << "the server's dump and restore programs are not installed";
    const ServerTarget t = serverTarget(dbFileName);
    const ServerTarget other = emptyServerDatabase();
    ASSERT_EQ(createServerAccountSet(accountSetName, "", other, {}, prompt), "100002");
    writeSet(other, "update jxc_company set c_name='分店公司'");
    writeSet(other, "insert into jxc_log (log_note) values ('另一个帐套的')");
    ASSERT_TRUE(currentSession().acquire(dbFileName, operatorName));
    QTemporaryDir otherFolder;
    ASSERT_TRUE(backUpAccountSet(idOf("100002"), otherFolder.path(), prompt))
        << prompt.last().toStdString();
    const QString namedAsOwn = onlyBackup(otherFolder);
    ASSERT_TRUE(QFileInfo(namedAsOwn).fileName().startsWith(accountSetName));
    const QString renamed = otherFolder.filePath("copy.DAT");
    ASSERT_TRUE(QFile::copy(namedAsOwn, renamed));
    QTemporaryDir ownFolder;
    ASSERT_TRUE(backUpFromGuide(ownFolder.path(), false, prompt)) << prompt.last().toStdString();
    const QString ownRenamed = ownFolder.filePath("分店24_03_05_10_11_12.DAT");
    ASSERT_TRUE(QFile::rename(onlyBackup(ownFolder), ownRenamed));
    writeSet(t, "insert into jxc_log (log_note) values ('现在的')");
    const SetIdentity before = readSetIdentity();
    ASSERT_FALSE(before.isEmpty());

    const QString question = QStringLiteral(
        "恢复后，当前帐套的全部数据将被备份文件中的数据替换，\r\n\r\n确定要恢复吗？");
    const QString anotherSet = QStringLiteral(
        "所选备份文件是其他帐套（公司名称：分店公司）的备份，不是帐套“默认帐套”的备份。"
        "\r\n\r\n恢复后帐套“默认帐套”现有的数据将被其他帐套的数据替换，确实要恢复吗？");
    for (const QString& file : {namedAsOwn, renamed, ownRenamed}) {
        SCOPED_TRACE(QFileInfo(file).fileName().toStdString());
        prompt.clear();
        prompt.script({Prompt::Answer::No});
        EXPECT_FALSE(restoreFromBackup(file, prompt));
        EXPECT_EQ(prompt.texts(), QStringList{file == ownRenamed ? question : anotherSet});
        EXPECT_EQ(getScalar("select count(*) from jxc_log where log_note='现在的'"), "1");
        EXPECT_EQ(readSetIdentity(), before);
    }
    prompt.clear();
    ASSERT_TRUE(restoreFromBackup(ownRenamed, prompt)) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(getScalar("select count(*) from jxc_log where log_note='现在的'"), "0");
    const SetIdentity restored = readSetIdentity();
    EXPECT_EQ(restored.id, before.id);
    EXPECT_NE(restored.stamp, before.stamp);
    prompt.clear();
    ASSERT_TRUE(restoreFromBackup(renamed, prompt)) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(prompt.texts().mid(0, 2), (QStringList{anotherSet, question}));
    EXPECT_EQ(getScalar("select count(*) from jxc_log where log_note='另一个帐套的'"), "1");
    EXPECT_EQ(readSetIdentity().id, before.id);
    EXPECT_NE(onSet(other, "select zt_bs from jxc_ztbs"), before.id);
}

// A password typed at login reaches the server's tools without a password file of the user's:
// a dump and a restore go through with it, and fail without it.
TEST_F(ServerSetTest, TheServersToolsTakeAPasswordTypedAtLogin) {
    if (serverToolPath("pg_dump").isEmpty() || serverToolPath("psql").isEmpty())
        GTEST_SKIP() << "the server's dump and restore programs are not installed";
    const ServerTarget t = emptyServerDatabase();
    ASSERT_EQ(createServerAccountSet("分店", "", t, {}, prompt), "100002");
    writeSet(t, "insert into jxc_log (log_note) values ('备份的')");
    const QByteArray passwordFile = qgetenv("PGPASSFILE");
    const QString password = testServerPassword();
    QTemporaryDir folder;
    qputenv("PGPASSFILE", folder.filePath("none").toUtf8());
    const QString dump = folder.filePath("分店.DAT");
    QString why;
    EXPECT_FALSE(dumpServerDatabase(t, dump, &why));
    rememberServerPassword(t, password);
    EXPECT_TRUE(dumpServerDatabase(t, dump, &why)) << why.toStdString();
    EXPECT_TRUE(restoreServerDatabase(t, dump, {}, &why)) << why.toStdString();
    rememberServerPassword(t, {});
    qputenv("PGPASSFILE", passwordFile);
    EXPECT_EQ(onSet(t, "select string_agg(log_note, ',') from jxc_log"), "备份的");
}
