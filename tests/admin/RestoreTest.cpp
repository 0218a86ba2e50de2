#include "support/AccountSetFixture.h"
#include "support/FileAccess.h"
#include "support/KilledChild.h"
#include "support/NewLogLines.h"

#include "AdminTestSupport.h"
#include "OtherProgram.h"
#include "admin/BackupLogic.h"
#include "admin/RestoreLogic.h"
#include "admin/ZtglLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DatabaseFiles.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/ServerBackup.h"
#include "dataaccess/SessionLock.h"
#include "dataaccess/SetIdentity.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/WorkMeter.h"
#include "engine/Backup.h"
#include "engine/Globals.h"
#include "engine/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

const QString kScratch = QStringLiteral("restore_test");
const QString kNotOurs = QStringLiteral("所选文件不是本系统的数据库备份文件，不能恢复！");
const QString kNewer = QStringLiteral("所选备份文件由较新版本的本系统建立");
const QString kDamaged = QStringLiteral("所选备份文件已损坏，不能恢复！\r\n\r\n");
const QString kBranchFile = QStringLiteral("jxc_100002.db");

// The set logged in (restored from the backup window) and a second set, 分店, restored from
// the account-set window; both upgraded, as after a login.
class RestoreTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        upgradeDatabase();
        execSql(
            "insert into jxc_log (log_time,a_name,log_note) values ('2019-03-05','admin','现有')");
        connectCatalog();
        ASSERT_FALSE(createAccountSet(QStringLiteral("分店"), QString(), prompt).isEmpty());
        onFile(kBranchFile, [] {
            upgradeDatabase();
            execSql("insert into jxc_log (log_note) values ('分店现有')");
        });
        prompt.clear();
    }
    void TearDown() override {
        closeConnection(kScratch);
        AccountSetTest::TearDown();
    }

    // Runs work with the working connection on another set's file, then back on the set
    // logged in.
    template <typename Work> void onFile(const QString& file, Work work) {
        connectDatabase(file);
        work();
        connectDatabase(dbFileName);
    }
    QMap<QString, QStringList> dumpOf(const QString& file) {
        QMap<QString, QStringList> dump;
        onFile(file, [&dump] { dump = dumpDatabase(); });
        return dump;
    }
    // A backup of a set as the backup window writes it.
    QString backUp(const QString& file, const QString& name) {
        const QString path = folder.filePath(name);
        onFile(file, [&path] { EXPECT_TRUE(backupDatabase(path)); });
        return path;
    }
    // Runs statements on a file through a connection of its own.
    void alter(const QString& path, const QStringList& statements) {
        openDatabaseFile(kScratch, path, false);
        for (const QString& sql : statements)
            execSqlOn(kScratch, sql);
        closeConnection(kScratch);
    }
    QString writeBytes(const QString& name, const QByteArray& bytes) {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // The files a restore may leave behind: temporary copies and kept data.
    QStringList leftovers() {
        QStringList out = QDir(dataFile("data")).entryList({"*.restore*"}, QDir::Files);
        out += QDir(dataFile("")).entryList({"*(恢复前)*"}, QDir::Files);
        return out;
    }

    bool restoreLoggedIn(const QString& file) { return restoreFromBackup(file, prompt); }
    bool restoreBranch(const QString& file) {
        const qint64 id =
            getCatalogScalar("select id from jxc_xtzt where zt_dbname=?", {kBranchFile})
                .toLongLong();
        return restoreAccountSet(id, file, prompt);
    }

    QTemporaryDir folder;
};

struct BadFile {
    const char* what;
    QString expected; // the refusal starts with it
};

} // namespace

// Every kind of file that is not a good backup of this system is refused before the question,
// from both windows, and each set stays exactly as it was, with nothing left behind.
TEST_F(RestoreTest, BadFilesLeaveBothSetsAsTheyWere) {
    const QString good = backUp(kBuiltInDbFile, "good.DAT");

    QMap<QString, QString> files;
    // Six of the set's table names, one column each.
    const QString foreign = folder.filePath("six_tables.DAT");
    alter(foreign, {"create table jxc_xtcs (a)", "create table jxc_admin (a)",
                    "create table jxc_role (a)", "create table jxc_company (a)",
                    "create table jxc_goods (a)", "create table jxc_goodslist (a)"});
    files["foreign schema"] = foreign;
    // A real set that lacks two tables.
    QFile::copy(good, folder.filePath("missing.DAT"));
    alter(folder.filePath("missing.DAT"), {"drop table jxc_jhd", "drop table jxc_thsp"});
    files["missing tables"] = folder.filePath("missing.DAT");
    files["zero bytes"] = writeBytes("empty.DAT", {});
    QByteArray noise(64 * 1024, '\0');
    for (char& c : noise)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    files["random bytes"] = writeBytes("noise.DAT", noise);
    const QString other = folder.filePath("other_program.db");
    alter(other, {"create table notes (id integer primary key, body text)",
                  "insert into notes (body) values ('hello')"});
    files["another program's database"] = other;
    QFile::copy(good, folder.filePath("newer.DAT"));
    alter(folder.filePath("newer.DAT"), {"update jxc_xtcs set cs_employdate='2099-01-01'",
                                         "alter table jxc_goods add g_new int"});
    files["newer schema"] = folder.filePath("newer.DAT");
    // A real set whose pages were overwritten in the middle.
    QFile::copy(good, folder.filePath("damaged.DAT"));
    {
        QFile f(folder.filePath("damaged.DAT"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2);
        f.write(QByteArray(8192, '\x5a'));
    }
    files["damaged"] = folder.filePath("damaged.DAT");
    // A real set cut short, as a copy that stopped part way leaves it.
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        files["cut short"] = writeBytes("cut.DAT", f.read(f.size() / 2));
    }
    files["missing file"] = folder.filePath("gone.DAT");

    const auto loggedInBefore = dumpDatabase();
    const auto branchBefore = dumpOf(kBranchFile);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // A damaged backup is told as damaged, with SQLite's reason after the notice.
        const bool damaged = it.key() == "damaged" || it.key() == "cut short";
        const QString expected = it.key() == "newer schema" ? kNewer
                                 : it.key() == "missing file"
                                     ? QStringLiteral("所选的备份文件不存在，不能恢复！")
                                 : damaged ? kDamaged
                                           : kNotOurs;
        for (const bool branch : {false, true}) {
            SCOPED_TRACE((it.key() + (branch ? " (分店)" : " (logged in)")).toStdString());
            prompt.clear();
            EXPECT_FALSE(branch ? restoreBranch(it.value()) : restoreLoggedIn(it.value()));
            ASSERT_EQ(prompt.messages().size(), 1) << prompt.texts().join('|').toStdString();
            EXPECT_TRUE(prompt.last().startsWith(expected)) << prompt.last().toStdString();
            if (damaged) {
                EXPECT_GT(prompt.last().size(), expected.size()) << prompt.last().toStdString();
            }
            EXPECT_EQ(dumpDifferences(dumpDatabase(), loggedInBefore), QStringList());
            EXPECT_EQ(dumpDifferences(dumpOf(kBranchFile), branchBefore), QStringList());
            EXPECT_EQ(leftovers(), QStringList());
            EXPECT_EQ(currentDatabaseFile(), dbFileName);
        }
    }
    // The missing tables are named.
    prompt.clear();
    restoreLoggedIn(files["missing tables"]);
    EXPECT_TRUE(prompt.last().contains("jxc_jhd")) << prompt.last().toStdString();
    EXPECT_TRUE(prompt.last().contains("jxc_thsp"));
}

// A backup of another set is told by the set's identity it holds, whatever its file is named,
// and named (by its file's name when that names another set, with the company name it holds) in
// a question of its own before the restore's question: No there leaves the set as it was; Yes
// goes on to the restore's question. A backup of the set itself asks nothing more, whatever its
// name. A backup made by an older version, without an identity, is told by its file's name or
// the company name it holds.
TEST_F(RestoreTest, BackupOfAnotherSetIsNamedAndAskedAgain) {
    onFile(kBranchFile, [] { execSql("update jxc_company set c_name='分店公司'"); });
    execSql("update jxc_company set c_name='总店公司'");
    const QDateTime when(QDate(2024, 3, 5), QTime(10, 11, 12));
    const QDateTime later = when.addSecs(1);
    const QString branchBackup = backUp(kBranchFile, backupFileName("分店", when));
    const auto copyAs = [this](const QString& from, const QString& name) {
        EXPECT_TRUE(QFile::copy(from, folder.filePath(name)));
        return folder.filePath(name);
    };
    const QString renamed = copyAs(branchBackup, "copy.DAT");
    const QString namedAsOwn = copyAs(branchBackup, backupFileName("默认帐套", when));
    const QString ownBackup = backUp(kBuiltInDbFile, backupFileName("默认帐套(恢复前)", when));
    const QString ownNamedAsBranch = copyAs(ownBackup, backupFileName("分店", later));
    // Backups of an older version, which had no identity.
    const QString olderBranch = copyAs(branchBackup, backupFileName("分店(数据结算)", when));
    const QString olderRenamed = copyAs(branchBackup, "older_copy.DAT");
    const QString olderOwn = copyAs(ownBackup, backupFileName("默认帐套", later));
    for (const QString& older : {olderBranch, olderRenamed, olderOwn})
        alter(older, {"drop table jxc_ztbs"});

    const QString question = QStringLiteral(
        "恢复后，当前帐套的全部数据将被备份文件中的数据替换，\r\n\r\n确定要恢复吗？");
    const QString named = QStringLiteral(
        "所选备份文件是帐套“分店”（公司名称：分店公司）的备份，不是帐套“默认帐套”的备份。"
        "\r\n\r\n恢复后帐套“默认帐套”现有的数据将被帐套“分店”的数据替换，确实要恢复吗？");
    const QString other = QStringLiteral(
        "所选备份文件是其他帐套（公司名称：分店公司）的备份，不是帐套“默认帐套”的备份。"
        "\r\n\r\n恢复后帐套“默认帐套”现有的数据将被其他帐套的数据替换，确实要恢复吗？");
    const QString company = QStringLiteral(
        "所选备份文件中的公司名称为“分店公司”，帐套“默认帐套”的公司名称为“总店公司”，"
        "该文件可能是其他帐套的备份。\r\n\r\n确实要用它恢复帐套“默认帐套”吗？");
    struct Case {
        QString file;
        QString asked; // the question naming the other set; empty when none is asked
    };
    const Case cases[] = {
        {branchBackup, named},         {renamed, other},
        {namedAsOwn, other},           {ownBackup, QString()},
        {ownNamedAsBranch, QString()}, {olderBranch, named},
        {olderRenamed, company},       {olderOwn, QString()},
    };
    const auto before = dumpDatabase();
    for (const Case& c : cases) {
        SCOPED_TRACE(QFileInfo(c.file).fileName().toStdString());
        prompt.clear();
        prompt.script({Prompt::Answer::No});
        EXPECT_FALSE(restoreLoggedIn(c.file));
        EXPECT_EQ(prompt.texts(), QStringList{c.asked.isEmpty() ? question : c.asked});
        EXPECT_EQ(dumpDifferences(dumpDatabase(), before), QStringList());
        EXPECT_EQ(leftovers(), QStringList());
    }
    prompt.clear();
    prompt.script({Prompt::Answer::Yes, Prompt::Answer::Yes});
    ASSERT_TRUE(restoreLoggedIn(renamed)) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(prompt.texts().mid(0, 2), (QStringList{other, question}));
    EXPECT_EQ(getScalar("select group_concat(log_note) from jxc_log"), "分店现有");
    for (const QString& kept : QDir(dataFile("")).entryList({"*(恢复前)*"}, QDir::Files))
        QFile::remove(dataFile(kept));
}

// After a restore the set is still itself: the restored data hold the set's own identity with a
// stamp of their own, whether the backup was the set's, another set's or an older version's
// without an identity; a set that had none (an older version's) gets one of its own.
TEST_F(RestoreTest, TheRestoredSetKeepsItsIdentityWithANewStamp) {
    const QString own = backUp(kBuiltInDbFile, "own.DAT");
    const QString branch = backUp(kBranchFile, "branch.DAT");
    const QString older = folder.filePath("older.DAT");
    ASSERT_TRUE(QFile::copy(own, older));
    alter(older, {"drop table jxc_ztbs"});
    const auto identityOf = [this](const QString& file) {
        SetIdentity identity;
        onFile(file, [&identity] { identity = readSetIdentity(); });
        return identity;
    };
    const auto keptAway = [this] {
        for (const QString& kept : QDir(dataFile("")).entryList({"*(恢复前)*"}, QDir::Files))
            QFile::remove(dataFile(kept));
    };
    for (const bool toBranch : {false, true}) {
        const QString file = toBranch ? kBranchFile : kBuiltInDbFile;
        for (const QString& backup : {own, branch, older}) {
            SCOPED_TRACE((QFileInfo(backup).fileName() + (toBranch ? " to 分店" : " to 默认帐套"))
                             .toStdString());
            const SetIdentity before = identityOf(file);
            ASSERT_FALSE(before.isEmpty());
            prompt.clear();
            ASSERT_TRUE(toBranch ? restoreBranch(backup) : restoreLoggedIn(backup))
                << prompt.texts().join('|').toStdString();
            const SetIdentity after = identityOf(file);
            EXPECT_EQ(after.id, before.id);
            EXPECT_FALSE(after.stamp.isEmpty());
            EXPECT_NE(after.stamp, before.stamp);
            EXPECT_NE(after.stamp, readSetMarks(backup, true).identity.stamp);
            keptAway();
        }
    }
    const SetIdentity loggedIn = identityOf(kBuiltInDbFile);
    onFile(kBranchFile, [] { execSql("drop table jxc_ztbs"); });
    prompt.clear();
    ASSERT_TRUE(restoreBranch(branch)) << prompt.texts().join('|').toStdString();
    const SetIdentity made = identityOf(kBranchFile);
    EXPECT_FALSE(made.isEmpty());
    EXPECT_NE(made.id, readSetMarks(branch, true).identity.id);
    EXPECT_NE(made.id, loggedIn.id);
    keptAway();
}

// A backup of an older layout (columns added by later upgrade steps missing, stamped before
// them) is brought up to date and restored; the replaced data is kept, for its owner only.
TEST_F(RestoreTest, OlderBackupIsUpgradedAndTheReplacedDataKept) {
    for (const bool branch : {false, true}) {
        SCOPED_TRACE(branch ? "分店" : "logged in");
        const QString file = branch ? kBranchFile : kBuiltInDbFile;
        const QString backup = backUp(file, branch ? "old_branch.DAT" : "old.DAT");
        alter(backup,
              {"alter table jxc_xtcs drop column cs_jhzk",
               "alter table jxc_xtcs drop column cs_zdzk",
               "alter table jxc_xtcs drop column cs_cs015", "alter table jxc_jxchz drop column id2",
               "update jxc_xtcs set cs_employdate='2019-03-10'",
               "insert into jxc_log (log_note) values ('旧')"});
        onFile(file, [] { execSql("insert into jxc_log (log_note) values ('新')"); });

        prompt.clear();
        prompt.script({Prompt::Answer::Yes});
        ASSERT_TRUE(branch ? restoreBranch(backup) : restoreLoggedIn(backup))
            << prompt.texts().join('|').toStdString();
        const QString kept = prompt.last().section(QStringLiteral("恢复前的数据已保存在："), 1);
        ASSERT_TRUE(QFileInfo::exists(kept)) << prompt.last().toStdString();
        EXPECT_EQ(fileMode(kept), "600");
        onFile(file, [] {
            EXPECT_EQ(getScalar("select cs_employdate from jxc_xtcs"), kSchemaStamp);
            EXPECT_EQ(getScalar("select count(cs_jhzk) from jxc_xtcs"), "1");
            EXPECT_EQ(getScalar("select count(*) from jxc_jxchz where id2 is null"), "0");
            const QString notes = getScalar("select group_concat(log_note) from jxc_log");
            EXPECT_TRUE(notes.contains("旧"));
            EXPECT_FALSE(notes.contains("新"));
        });
        openDatabaseFile(kScratch, kept, true);
        EXPECT_TRUE(selectRecords("select group_concat(log_note) from jxc_log", {}, kScratch)
                        .first()
                        .value(0)
                        .toString()
                        .contains("新"));
        closeConnection(kScratch);
        QFile::remove(kept);
        EXPECT_EQ(leftovers(), QStringList());
    }
}

// A failure after every check (here: the replaced data cannot be kept) still leaves the set
// as it was and says so.
TEST_F(RestoreTest, FailureAfterTheChecksChangesNothing) {
    const QString backup = backUp(kBuiltInDbFile, "good.DAT");
    execSql("insert into jxc_log (log_note) values ('之后')");
    const auto before = dumpDatabase();
    const ReadOnlyPath locked(dataFile(""));
    if (!locked.effective())
        GTEST_SKIP() << "cannot make a folder read-only here";
    prompt.script({Prompt::Answer::Yes});
    EXPECT_FALSE(restoreLoggedIn(backup));
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("恢复失败，帐套数据没有改变！")))
        << prompt.last().toStdString();
    EXPECT_EQ(dumpDifferences(dumpDatabase(), before), QStringList());
}

// A restore that finds another program's write under way on the set waits for it as every
// write does: the wait is shown as one for another program's write, writing nothing to the
// program's log while it lasts, and stopped it leaves the set as it was, with nothing kept;
// let go, the restore completes, the other program's write kept with the data before it.
TEST_F(RestoreTest, ARestoreWaitsShownForAnotherProgramsWrite) {
    SKIP_ON_TEST_SERVER();
    for (const bool branch : {false, true}) {
        SCOPED_TRACE(branch ? "分店, account-set window" : "set logged in, backup window");
        const QString file = branch ? kBranchFile : kBuiltInDbFile;
        const QString backup = backUp(file, branch ? "held_branch.DAT" : "held.DAT");
        onFile(file, [] { execSql("insert into jxc_log (log_note) values ('备份后')"); });
        const auto before = dumpOf(file);
        const auto othersWrite = [&] {
            openDatabaseFile(kScratch, databasePath(file), true);
            execSqlOn(kScratch, "begin immediate");
            execSqlOn(kScratch, "insert into jxc_log (log_note) values ('其他程序')");
        };
        const auto count = [this, file](const char* note) {
            QString n;
            onFile(file, [&n, note] {
                n = getScalar("select count(*) from jxc_log where log_note=?", {note});
            });
            return n;
        };

        othersWrite();
        {
            const NewLogLines logs;
            QStringList loggedWhileWaiting{QStringLiteral("not looked at")};
            const ShownLockWaits waits([&] {
                loggedWhileWaiting = logs.program();
                return false;
            });
            prompt.clear();
            EXPECT_FALSE(branch ? restoreBranch(backup) : restoreLoggedIn(backup));
            EXPECT_EQ(waits.shown, 1);
            EXPECT_EQ(waits.alive, 0);
            EXPECT_EQ(waits.holders, QList<LockWait::Holder>{LockWait::Holder::Writer});
            EXPECT_EQ(loggedWhileWaiting, QStringList());
        }
        EXPECT_EQ(prompt.last(),
                  QStringLiteral("恢复失败，帐套数据没有改变！\r\n\r\n"
                                 "其他操作员正在保存数据，数据库暂时无法写入，请稍后再试！"));
        execSqlOn(kScratch, "rollback");
        closeConnection(kScratch);
        EXPECT_EQ(dumpDifferences(dumpOf(file), before), QStringList());
        EXPECT_EQ(leftovers(), QStringList());
        EXPECT_EQ(currentDatabaseFile(), dbFileName);

        othersWrite();
        {
            const NewLogLines logs;
            QStringList loggedWhileWaiting{QStringLiteral("not looked at")};
            const ShownLockWaits waits([&] {
                loggedWhileWaiting = logs.program();
                execSqlOn(kScratch, "commit");
                return true;
            });
            prompt.clear();
            ASSERT_TRUE(branch ? restoreBranch(backup) : restoreLoggedIn(backup))
                << prompt.texts().join('|').toStdString();
            EXPECT_EQ(waits.shown, 1);
            EXPECT_EQ(loggedWhileWaiting, QStringList());
            EXPECT_EQ(logs.program(), QStringList());
        }
        closeConnection(kScratch);
        EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("恢复完成！")));
        EXPECT_EQ(count("备份后"), "0");
        EXPECT_EQ(count("其他程序"), "0");
        const QString kept = prompt.last().section(QStringLiteral("恢复前的数据已保存在："), 1);
        openDatabaseFile(kScratch, kept, true);
        EXPECT_EQ(
            selectRecords("select count(*) from jxc_log where log_note='其他程序'", {}, kScratch)
                .first()
                .value(0)
                .toInt(),
            1);
        closeConnection(kScratch);
        QFile::remove(kept);
        EXPECT_EQ(currentDatabaseFile(), dbFileName);
    }
}

// Another program reading the set (a transaction that read one of its tables and stays open: its
// backup of the set, a long report) keeps a file's restore waiting for nothing: the restore
// completes at once, writing nothing to the program's log, and the reader sees the data it began
// with until it ends, then the restored ones.
TEST_F(RestoreTest, ARestoreWhileAnotherProgramReadsWaitsForNothingOnAFile) {
    SKIP_ON_TEST_SERVER();
    const QString backup = backUp(kBuiltInDbFile, "read.DAT");
    execSql("insert into jxc_log (log_note) values ('备份后')");
    const auto seen = [] {
        return selectRecords("select count(*) from jxc_log where log_note='备份后'", {}, kScratch)
            .value(0)
            .value(0)
            .toInt();
    };
    openDatabaseFile(kScratch, databasePath(kBuiltInDbFile), true);
    execSqlOn(kScratch, "begin");
    ASSERT_EQ(seen(), 1);
    const NewLogLines logs;
    {
        const ShownLockWaits waits([] { return false; });
        prompt.clear();
        ASSERT_TRUE(restoreLoggedIn(backup)) << prompt.texts().join('|').toStdString();
        EXPECT_EQ(waits.shown, 0);
    }
    EXPECT_EQ(logs.program(), QStringList());
    EXPECT_EQ(seen(), 1);
    execSqlOn(kScratch, "rollback");
    EXPECT_EQ(seen(), 0);
    closeConnection(kScratch);
    EXPECT_EQ(getScalar("select count(*) from jxc_log where log_note='备份后'"), "0");
    QFile::remove(prompt.last().section(QStringLiteral("恢复前的数据已保存在："), 1));
}

// Whether the file system of the folder gives the room of a file's middle back (a hole).
bool holesPunched(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/hole_probe"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const bool ok = fd >= 0 && ::ftruncate(fd, 1 << 20) == 0 &&
                    ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, 1 << 20) == 0;
    if (fd >= 0)
        ::close(fd);
    ::unlink(path.constData());
    return ok;
}

// The room of the bytes a file holds on the disk.
qint64 roomOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_blocks) * 512;
}

// Only the restore's own copy can be handed to the replacement that gives its room back: no
// path (the operator's backup) becomes one.
static_assert(!std::is_constructible_v<RestoreCopy, QString>);
static_assert(!std::is_constructible_v<RestoreCopy, const char*>);
static_assert(!std::is_copy_constructible_v<RestoreCopy>);

// Under another program's write lock, the replacement of a set's data waits shown, looked at
// while the lock is held, and the wait is gone the moment the lock comes: the present data are
// kept with no wait left on the screen. Then the pages go into the set as long work (the window
// beating, the meter at its end afterwards), the copy giving their room back as they go while
// the operator's backup keeps all of its own, and the set's log is folded back and cut.
TEST_F(RestoreTest, TheWaitEndsAsTheLockComesAndTheCopyGivesItsRoomBack) {
    SKIP_ON_TEST_SERVER();
    // Several pieces of the copy's room: a set of some megabytes.
    execSql("with recursive n(i) as (select 1 union all select i+1 from n where i<20000) "
            "insert into jxc_log (log_note) select printf('%0500d', i) from n");
    const QString backup = backUp(kBuiltInDbFile, "large.DAT");
    execSql("delete from jxc_log where length(log_note)=500");
    const QString set = databasePath(kBuiltInDbFile);
    const QString copy = dataFile("data/large.restore");
    QString why;
    std::optional<RestoreCopy> made = copyChosenFile(backup, copy, databasePageSize(set), &why);
    ASSERT_TRUE(made) << why.toStdString();
    const qint64 copySize = QFileInfo(copy).size();
    const qint64 backupRoom = roomOf(backup);

    openDatabaseFile(kScratch, set, true);
    execSqlOn(kScratch, "begin immediate");
    execSqlOn(kScratch, "insert into jxc_log (log_note) values ('其他程序')");
    WorkMeter meter;
    bool lookedAtWhileHeld = false;
    int shownWhenLocked = -1;
    bool waitingWhenLocked = true;
    {
        const ShownLockWaits waits([&] {
            lookedAtWhileHeld = true;
            execSqlOn(kScratch, "commit");
            return true;
        });
        const LongWork::Scope work([](bool) {});
        ASSERT_TRUE(restoreWorkingDatabase(
            std::move(*made), &why,
            [&] {
                shownWhenLocked = waits.alive;
                waitingWhenLocked = LockWait::current() != nullptr;
                return QString();
            },
            &meter))
            << why.toStdString();
        EXPECT_EQ(waits.shown, 1);
    }
    closeConnection(kScratch);
    EXPECT_TRUE(lookedAtWhileHeld);
    EXPECT_EQ(shownWhenLocked, 0);
    EXPECT_FALSE(waitingWhenLocked);
    EXPECT_EQ(meter.percent(), 100);
    EXPECT_EQ(getScalar("select count(*) from jxc_log where log_note='其他程序'"), "0");
    EXPECT_EQ(getScalar("select count(*) from jxc_log where length(log_note)=500"), "20000");
    EXPECT_EQ(QFileInfo(set + "-wal").size(), 0);
    if (holesPunched(dataFile("data"))) {
        EXPECT_LT(roomOf(copy), copySize / 2);
    }
    EXPECT_EQ(roomOf(backup), backupRoom);
    removeDatabaseFiles(copy);
}

// A meter that notes, at each move, where it moved to and what the files of the set show then:
// whether the checked copy of the backup is being made or made, and how large the set's file is.
class NotingMeter final : public WorkMeter {
public:
    explicit NotingMeter(QString set) : m_set(std::move(set)) {}

    struct Move {
        int percent;
        bool copying; // the backup's copy begun
        qint64 setSize;
    };
    std::vector<Move> moves() const {
        const std::lock_guard lock(m_mutex);
        return m_moves;
    }

protected:
    void moved(int percent) override {
        const bool copying =
            QFileInfo::exists(m_set + ".restore.part") || QFileInfo::exists(m_set + ".restore");
        const std::lock_guard lock(m_mutex);
        m_moves.push_back({percent, copying, QFileInfo(m_set).size()});
    }

private:
    const QString m_set;
    mutable std::mutex m_mutex;
    std::vector<Move> m_moves;
};

// The bar of a restore moves while the chosen file is checked, before its copy begins, with what
// the check reads, and at the end while the set's log is folded back into the set's file (which
// grows there from the small set it was to the backup's size), up to its end.
TEST_F(RestoreTest, TheMeterMovesWhileTheFileIsCheckedAndWhileTheLogIsFoldedBack) {
    SKIP_ON_TEST_SERVER();
    execSql("with recursive n(i) as (select 1 union all select i+1 from n where i<20000) "
            "insert into jxc_log (log_note) select printf('%0500d', i) from n");
    const QString backup = backUp(kBuiltInDbFile, "large.DAT");
    execSql("delete from jxc_log where length(log_note)=500");
    execSql("vacuum");
    checkpointDatabase();
    const QString set = databasePath(kBuiltInDbFile);
    const qint64 smallSet = QFileInfo(set).size();
    ASSERT_LT(smallSet * 4, QFileInfo(backup).size());

    NotingMeter meter(set);
    CopyProgress progress;
    progress.meter = &meter;
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(restoreFromBackup(backup, prompt, progress))
        << prompt.texts().join('|').toStdString();
    const qint64 restoredSet = QFileInfo(set).size();
    ASSERT_GT(restoredSet, smallSet * 4);

    QSet<int> checking;
    int folding = 0;
    for (const NotingMeter::Move& m : meter.moves()) {
        if (!m.copying)
            checking << m.percent;
        if (m.setSize > smallSet && m.setSize < restoredSet)
            ++folding;
    }
    // The check tells its bytes read; the copy's stage starting counts one.
    EXPECT_GE(checking.size(), 5);
    EXPECT_GE(folding, 3);
    EXPECT_EQ(meter.percent(), 100);
    EXPECT_EQ(getScalar("select count(*) from jxc_log where length(log_note)=500"), "20000");
    QFile::remove(prompt.last().section(QStringLiteral("恢复前的数据已保存在："), 1));
}

// Answers Yes to the restore's question after another program logged in while it was open.
class LoginDuringQuestion final : public Prompt {
public:
    LoginDuringQuestion(ScriptedPrompt& record, const QString& dbFile)
        : m_record(record), m_dbFile(dbFile) {}
    void inform(const QString& text) override { m_record.inform(text); }
    void warn(const QString& text) override { m_record.warn(text); }
    bool ask(const QString& text) override {
        m_other = std::make_unique<OtherProgram>(m_dbFile, QStringLiteral("李四"));
        EXPECT_TRUE(m_other->loggedIn()) << m_other->output().toStdString();
        return m_record.ask(text);
    }
    Answer askYesNoCancel(const QString& text) override { return m_record.askYesNoCancel(text); }

private:
    ScriptedPrompt& m_record;
    QString m_dbFile;
    std::unique_ptr<OtherProgram> m_other;
};

// While another program is logged in on a set, neither the backup window (the set logged in)
// nor the account-set window (分店) replaces it: refused with the notice before the question,
// or after it when the other logged in while it was open; the set keeps what was saved after
// the backup and nothing is left behind. Once the other program has left, the restore goes
// through.
TEST_F(RestoreTest, SetAnotherProgramIsLoggedInOnIsNotReplaced) {
    for (const bool branch : {false, true}) {
        SCOPED_TRACE(branch ? "分店, account-set window" : "set logged in, backup window");
        const QString file = branch ? kBranchFile : kBuiltInDbFile;
        const QString name = branch ? QStringLiteral("分店") : accountSetName;
        const QString refusal = QStringLiteral("帐套“%1”正在被其他操作员使用，不能恢复！\r\n\r\n"
                                               "请等他们退出本系统后再试。")
                                    .arg(name);
        const QString backup = backUp(file, branch ? "branch.DAT" : "logged_in.DAT");
        onFile(file, [] { execSql("insert into jxc_log (log_note) values ('备份后保存的')"); });
        const auto before = dumpOf(file);
        const QStringList kept = leftovers(); // the data an earlier round's restore replaced
        const auto restore = [&](Prompt& p) {
            if (!branch)
                return restoreFromBackup(backup, p);
            return restoreAccountSet(
                getCatalogScalar("select id from jxc_xtzt where zt_dbname=?", {kBranchFile})
                    .toLongLong(),
                backup, p);
        };
        {
            OtherProgram other(file, QStringLiteral("张三"));
            ASSERT_TRUE(other.loggedIn()) << other.output().toStdString();
            prompt.clear();
            EXPECT_FALSE(restore(prompt));
            EXPECT_EQ(prompt.texts(), QStringList{refusal});
            EXPECT_EQ(dumpDifferences(dumpOf(file), before), QStringList());
            EXPECT_EQ(leftovers(), kept);
        }
        {
            prompt.clear();
            LoginDuringQuestion during(prompt, file);
            EXPECT_FALSE(restore(during));
            ASSERT_EQ(prompt.messages().size(), 2) << prompt.texts().join('|').toStdString();
            EXPECT_EQ(prompt.messages().first().kind, ScriptedPrompt::Message::Ask);
            EXPECT_EQ(prompt.last(), refusal);
            EXPECT_EQ(dumpDifferences(dumpOf(file), before), QStringList());
            EXPECT_EQ(leftovers(), kept);
        }
        prompt.clear();
        ASSERT_TRUE(restore(prompt)) << prompt.texts().join('|').toStdString();
        EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("恢复完成！")));
        onFile(file, [] {
            EXPECT_EQ(getScalar("select count(*) from jxc_log where log_note='备份后保存的'"), "0");
        });
        EXPECT_EQ(currentDatabaseFile(), dbFileName);
    }
}

// A backup written with another page size (by another tool) is restored all the same: the
// copy takes the set's page size before it is written into the set.
TEST_F(RestoreTest, BackupOfAnotherPageSizeIsRestored) {
    const QString backup = backUp(kBuiltInDbFile, "small_pages.DAT");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(backup).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "pragma journal_mode=delete;pragma page_size=1024;vacuum;"
                           "insert into jxc_log (log_note) values ('小页')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(databasePageSize(backup), 1024);
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(restoreLoggedIn(backup)) << prompt.texts().join('|').toStdString();
    EXPECT_TRUE(getScalar("select group_concat(log_note) from jxc_log").contains("小页"));
    EXPECT_EQ(getScalar("pragma integrity_check"), "ok");
}

// With the data folder given relative to the working folder, the operator's own session on the
// set logged in is not taken for another operator's: the backup window restores the set, and
// the replaced data is kept at an absolute path.
TEST_F(RestoreTest, RelativeDataFolderRestoresTheSetLoggedIn) {
    const QString backup = backUp(kBuiltInDbFile, "good.DAT");
    execSql("insert into jxc_log (log_note) values ('之后')");
    const QFileInfo homeFolder(home->path());
    struct WorkingFolderBack {
        QString working = QDir::currentPath();
        QByteArray jxcHome = qgetenv("JXC_HOME");
        ~WorkingFolderBack() {
            QDir::setCurrent(working);
            qputenv("JXC_HOME", jxcHome);
        }
    } back;
    ASSERT_TRUE(QDir::setCurrent(homeFolder.absolutePath()));
    qputenv("JXC_HOME", homeFolder.fileName().toUtf8());
    ASSERT_TRUE(currentSession().acquire(dbFileName, operatorName));

    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(restoreLoggedIn(backup)) << prompt.texts().join('|').toStdString();
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("恢复完成！")))
        << prompt.last().toStdString();
    const QString kept = prompt.last().section(QStringLiteral("恢复前的数据已保存在："), 1);
    EXPECT_TRUE(QFileInfo(kept).isAbsolute()) << kept.toStdString();
    EXPECT_EQ(getScalar("select count(*) from jxc_log where log_note='之后'"), "0");
}

// Answers Yes; stops for good at the restore's notice when JXC_KILL_AT is "notice".
class StoppingPrompt final : public Prompt {
public:
    void inform(const QString& text) override {
        if (text.startsWith(QStringLiteral("恢复完成！")) &&
            qEnvironmentVariable("JXC_KILL_AT") == u"notice") {
            std::cout << "STOPPED notice" << std::endl;
            for (;;)
                ::pause();
        }
        m_record.inform(text);
    }
    void warn(const QString& text) override { m_record.warn(text); }
    bool ask(const QString& text) override { return m_record.ask(text); }
    Answer askYesNoCancel(const QString& text) override { return m_record.askYesNoCancel(text); }
    QStringList texts() const { return m_record.texts(); }

private:
    ScriptedPrompt m_record;
};

// The restore a killed program was running: the account-set window's restore of the set
// JXC_KILL_SET (its catalogue id) from JXC_KILL_BACKUP, answering Yes, stopped at the first
// write into the file whose name ends with JXC_KILL_AT, or at its notice.
TEST(DISABLED_KilledRestoreChild, Restore) {
    stopAtFirstWriteInto(qEnvironmentVariable("JXC_KILL_AT").toUtf8());
    TF_DataModule module;
    connectCatalog();
    StoppingPrompt prompt;
    const bool restored = restoreAccountSet(qEnvironmentVariable("JXC_KILL_SET").toLongLong(),
                                            qEnvironmentVariable("JXC_KILL_BACKUP"), prompt);
    std::cout << "NOT STOPPED " << restored << ' ' << prompt.texts().join('|').toStdString()
              << std::endl;
}

// A server restore's tools, as a killed program was running them with a password typed at
// login: pg_restore and psql are the ones on PATH.
TEST(DISABLED_KilledRestoreChild, ServerTools) {
    const ServerTarget target{QStringLiteral("/nowhere"), 5432, QStringLiteral("jxc"),
                              QStringLiteral("jxc")};
    rememberServerPassword(target, QStringLiteral("typed:pass"));
    QString why;
    const bool restored =
        restoreServerDatabase(target, qEnvironmentVariable("JXC_KILL_BACKUP"), {}, &why);
    std::cout << "NOT STOPPED " << restored << ' ' << why.toStdString() << std::endl;
}

// A program killed at any moment of a file set's restore (copying the backup beside the set,
// bringing that copy up to date, keeping the set's present data, writing the copy into the
// set, showing its notice) leaves its files behind; the next start removes every one, the set
// holds its data or the backup's whole, and when the present data had been kept whole the
// operator is told once which the set holds and where the data before are.
TEST_F(RestoreTest, AKilledRestoreLeavesNothingAfterTheNextStart) {
    SKIP_ON_TEST_SERVER();
    const QString backup = backUp(kBranchFile, "branch.DAT");
    onFile(kBranchFile, [] { execSql("insert into jxc_log (log_note) values ('备份后')"); });
    const QString setId =
        getCatalogScalar("select id from jxc_xtzt where zt_dbname=?", {kBranchFile});
    struct Case {
        const char* moment;
        QString at;     // the file written when it is killed
        bool keptWhole; // the present data had been kept whole
        bool replaced;  // the backup's data had replaced them
    };
    const Case cases[] = {
        {"copying the backup", kBranchFile + ".restore.part-journal", false, false},
        {"copying the backup's last pages", kBranchFile + ".restore.part", false, false},
        {"bringing the copy up to date", kBranchFile + ".restore-wal", false, false},
        {"keeping the present data", ".DAT.part", false, false},
        {"writing the copy into the set", kBranchFile + "-wal", true, false},
        {"showing its notice", "notice", true, true},
    };
    const auto before = dumpOf(kBranchFile);
    const auto filesLeft = [this] {
        QStringList left = leftovers();
        left += QDir(dataFile("")).entryList({"*.part*"}, QDir::Files);
        left += QDir(dataFile("data")).entryList({"*.part*"}, QDir::Files);
        left += QDir(dataFile("tmp")).entryList({"kept-*", "restore-*"}, QDir::AllEntries);
        return left;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        const QString output = runAndKill(
            "DISABLED_KilledRestoreChild.Restore",
            {{"JXC_KILL_SET", setId}, {"JXC_KILL_BACKUP", backup}, {"JXC_KILL_AT", c.at}},
            [](const QString& out) { return out.contains("STOPPED "); });
        ASSERT_TRUE(output.endsWith("KILLED")) << output.toStdString();
        ASSERT_NE(filesLeft(), QStringList());

        prompt.clear();
        removeRestoreLeftoversAtStart(prompt);
        const QStringList kept = QDir(dataFile("")).entryList({"分店(恢复前)*.DAT"}, QDir::Files);
        EXPECT_EQ(filesLeft(), kept);
        if (c.replaced)
            onFile(kBranchFile, [] {
                EXPECT_EQ(getScalar("select count(*) from jxc_log where log_note='备份后'"), "0");
            });
        else
            EXPECT_EQ(dumpDifferences(dumpOf(kBranchFile), before), QStringList());
        onFile(kBranchFile, [] { EXPECT_EQ(getScalar("pragma integrity_check"), "ok"); });
        if (!c.keptWhole) {
            EXPECT_EQ(kept, QStringList());
            EXPECT_EQ(prompt.texts(), QStringList());
            continue;
        }
        ASSERT_EQ(kept.size(), 1);
        const QString path = QDir::toNativeSeparators(dataFile(kept.first()));
        const QString holds = c.replaced ? QStringLiteral("帐套现有的数据是备份文件中的数据：") +
                                               QDir::toNativeSeparators(backup)
                                         : QStringLiteral("帐套的数据没有改变。");
        EXPECT_EQ(prompt.texts(),
                  QStringList{QStringLiteral("上次恢复帐套“分店”的数据时，恢复没有正常结束。"
                                             "\r\n\r\n") +
                              holds + QStringLiteral("\r\n\r\n帐套恢复前的数据已保存在：") + path});
        openDatabaseFile(kScratch, path, true);
        EXPECT_EQ(
            selectRecords("select count(*) from jxc_log where log_note='备份后'", {}, kScratch)
                .first()
                .value(0)
                .toInt(),
            1);
        closeConnection(kScratch);
        // Told once.
        prompt.clear();
        removeRestoreLeftoversAtStart(prompt);
        EXPECT_EQ(prompt.texts(), QStringList());
        EXPECT_TRUE(QFileInfo::exists(path));
        QFile::remove(path);
    }
}

// A program killed while the server's tool of a restore runs takes the tool with it (a psql
// left running would go on replacing the set's data), a password typed at login reached the
// tool in memory only, and the next start removes the restore's working folder.
TEST_F(RestoreTest, AKilledServerRestoreTakesItsToolsWithItAndLeavesNothing) {
    QTemporaryDir tools;
    const QString seen = tools.filePath("seen");
    writeScript(tools.path(), "pg_restore", "exit 0\n");
    writeScript(
        tools.path(), "psql",
        "{ echo $$; echo \"$PGPASSFILE\"; cat \"$PGPASSFILE\"; } > \"$JXC_TOOL_SEEN.part\"\n"
        "mv \"$JXC_TOOL_SEEN.part\" \"$JXC_TOOL_SEEN\"\n"
        "exec sleep 600\n");
    const QString output = runAndKill("DISABLED_KilledRestoreChild.ServerTools",
                                      {{"PATH", tools.path() + ":" + qEnvironmentVariable("PATH")},
                                       {"JXC_TOOL_SEEN", seen},
                                       {"JXC_KILL_BACKUP", writeBytes("server.DAT", "PGDMP")}},
                                      [&](const QString&) { return QFileInfo::exists(seen); });
    ASSERT_TRUE(output.endsWith("KILLED")) << output.toStdString();
    QFile seenFile(seen);
    ASSERT_TRUE(seenFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(seenFile.readAll()).split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("/proc/self/fd/")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "*:5432:*:jxc:typed\\:pass");

    const pid_t psql = pid_t(lines[0].toInt());
    const auto running = [psql] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(psql));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        // "<pid> (<name>) <state> ...": a dead process nobody has collected yet is "Z".
        const QByteArray line = stat.readAll();
        const QByteArray state = line.mid(line.lastIndexOf(')') + 1).trimmed();
        return !state.startsWith('Z');
    };
    const QDeadlineTimer deadline(30000);
    while (running() && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_FALSE(running());
    if (running())
        ::kill(psql, SIGKILL);

    ASSERT_NE(QDir(dataFile("tmp")).entryList({"restore-*"}, QDir::Dirs), QStringList());
    prompt.clear();
    removeRestoreLeftoversAtStart(prompt);
    EXPECT_EQ(QDir(dataFile("tmp")).entryList({"restore-*"}, QDir::Dirs), QStringList());
    EXPECT_EQ(prompt.texts(), QStringList());
}

// A server restore killed after the backup's data went in, while its next step waits for the
// write lock another program took meanwhile: the restored data carry their new stamp already
// (nothing kept for the data before can land in them), and the next start tells once that the
// set holds the backup's data and where the data before are.
TEST_F(RestoreTest, AServerRestoreKilledWaitingForTheLockLeavesItsNewStamp) {
    if (!onTestServer())
        GTEST_SKIP() << "no database server for the tests";
    const QString psql = serverToolPath("psql");
    if (serverToolPath("pg_dump").isEmpty() || psql.isEmpty())
        GTEST_SKIP() << "the server's dump and restore programs are not installed";
    const ServerTarget t = emptyServerDatabase();
    const QString sn = createServerAccountSet(QStringLiteral("分店二"), QString(), t, {}, prompt);
    ASSERT_FALSE(sn.isEmpty()) << prompt.last().toStdString();
    const QString id = getCatalogScalar("select id from jxc_xtzt where zt_sn=?", {sn});
    ASSERT_TRUE(backUpAccountSet(id.toLongLong(), folder.path(), prompt))
        << prompt.last().toStdString();
    const QStringList files = QDir(folder.path()).entryList({"分店二*.DAT"});
    ASSERT_EQ(files.size(), 1);
    const QString backup = folder.filePath(files.first());
    openServerDatabase(kScratch, t);
    const SetIdentity before = readSetIdentity(kScratch);
    closeConnection(kScratch);
    ASSERT_FALSE(before.isEmpty());

    // The restore's psql, once it has run, waits for `go`.
    QTemporaryDir tools;
    const QString ran = tools.filePath("ran");
    const QString go = tools.filePath("go");
    writeScript(tools.path(), "psql",
                "\"" + psql.toUtf8() +
                    "\" \"$@\" || exit $?\n"
                    ": > \"$JXC_PSQL_RAN\"\n"
                    "while [ ! -e \"$JXC_PSQL_GO\" ]; do sleep 0.05; done\n");
    // Another program that asks for the set's write lock and keeps it.
    QProcess holder;
    QProcessEnvironment holderEnv = QProcessEnvironment::systemEnvironment();
    holderEnv.insert("PGAPPNAME", "jxc_holder");
    holder.setProcessEnvironment(holderEnv);
    QStringList holderArgs{"--no-psqlrc",
                           "--quiet",
                           "--port=" + QString::number(t.port),
                           "--username=" + t.user,
                           "--dbname=" + t.database,
                           "--command=" + writeLockSql() + "; select pg_sleep(600)"};
    if (!t.host.isEmpty())
        holderArgs << "--host=" + t.host;
    // The set's write-lock waits and holds on its database, the holder's or the restore's.
    openServerDatabase(kScratch, t);
    const auto locks = [&](bool granted, bool holders) {
        return selectRecords("select count(*) from pg_locks l join pg_stat_activity a on "
                             "a.pid=l.pid where l.locktype='advisory' and l.granted=? and "
                             "(a.application_name='jxc_holder')=? and l.database=(select oid "
                             "from pg_database where datname=current_database())",
                             {granted, holders}, kScratch)
            .first()
            .value(0)
            .toInt();
    };
    int step = 0;
    const QString output =
        runAndKill("DISABLED_KilledRestoreChild.Restore",
                   {{"PATH", tools.path() + ":" + qEnvironmentVariable("PATH")},
                    {"JXC_PSQL_RAN", ran},
                    {"JXC_PSQL_GO", go},
                    {"JXC_KILL_SET", id},
                    {"JXC_KILL_BACKUP", backup},
                    {"JXC_KILL_AT", "nothing.written"}},
                   [&](const QString&) {
                       if (step == 0 && QFileInfo::exists(ran)) {
                           // The data are in, the restore still holds the lock: the holder queues
                           // for it.
                           holder.start(psql, holderArgs);
                           step = 1;
                       } else if (step == 1 && locks(false, true) == 1) {
                           QFile(go).open(QIODevice::WriteOnly);
                           step = 2;
                       }
                       // Killed once the holder has the lock and the restore waits for it.
                       return step == 2 && locks(true, true) == 1 && locks(false, false) >= 1;
                   });
    closeConnection(kScratch);
    holder.kill();
    holder.waitForFinished();
    ASSERT_TRUE(output.endsWith("KILLED")) << output.toStdString();

    openServerDatabase(kScratch, t);
    const SetIdentity after = readSetIdentity(kScratch);
    EXPECT_EQ(after.id, before.id);
    EXPECT_FALSE(after.stamp.isEmpty());
    EXPECT_NE(after.stamp, before.stamp);
    closeConnection(kScratch);

    prompt.clear();
    removeRestoreLeftoversAtStart(prompt);
    const QStringList kept = QDir(dataFile("")).entryList({"分店二(恢复前)*.DAT"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(prompt.texts(),
              QStringList{QStringLiteral("上次恢复帐套“分店二”的数据时，恢复没有正常结束。\r\n\r\n"
                                         "帐套现有的数据是备份文件中的数据：") +
                          QDir::toNativeSeparators(backup) +
                          QStringLiteral("\r\n\r\n帐套恢复前的数据已保存在：") +
                          QDir::toNativeSeparators(dataFile(kept.first()))});
    prompt.clear();
    removeRestoreLeftoversAtStart(prompt);
    EXPECT_EQ(prompt.texts(), QStringList());
}
