#include "support/AccountSetFixture.h"
#include "support/FileAccess.h"

#include "AdminTestSupport.h"
#include "OtherProgram.h"
#include "admin/BackupLogic.h"
#include "admin/ZtglLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DatabaseFiles.h"
#include "dataaccess/SessionLock.h"
#include "engine/Backup.h"
#include "engine/Globals.h"
#include "engine/SchemaUpgrade.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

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

// A backup of another set is named by the set it was made of (its file's name, as the backup
// windows name it, or the company name it holds) in a question of its own, before the restore's
// question: No there leaves the set as it was; Yes goes on to the restore's question. A backup
// of the set itself asks nothing more.
TEST_F(RestoreTest, BackupOfAnotherSetIsNamedAndAskedAgain) {
    onFile(kBranchFile, [] { execSql("update jxc_company set c_name='分店公司'"); });
    execSql("update jxc_company set c_name='总店公司'");
    const QDateTime when(QDate(2024, 3, 5), QTime(10, 11, 12));
    const QString branchBackup = backUp(kBranchFile, backupFileName("分店", when));
    const QString renamed = folder.filePath("copy.DAT");
    ASSERT_TRUE(QFile::copy(branchBackup, renamed));
    const QString ownBackup = backUp(kBuiltInDbFile, backupFileName("默认帐套(恢复前)", when));
    const QString question = QStringLiteral(
        "恢复后，当前帐套的全部数据将被备份文件中的数据替换，\r\n\r\n确定要恢复吗？");
    struct Case {
        QString file;
        QString asked; // the question naming the other set; empty when none is asked
    };
    const Case cases[] = {
        {branchBackup,
         QStringLiteral("所选备份文件是帐套“分店”（公司名称：分店公司）的备份，不是帐套“默认帐套”"
                        "的备份。\r\n\r\n恢复后帐套“默认帐套”现有的数据将被帐套“分店”的数据"
                        "替换，确实要恢复吗？")},
        {renamed, QStringLiteral("所选备份文件中的公司名称为“分店公司”，帐套“默认帐套”的公司名称"
                                 "为“总店公司”，该文件可能是其他帐套的备份。\r\n\r\n确实要用它"
                                 "恢复帐套“默认帐套”吗？")},
        {ownBackup, QString()},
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
    ASSERT_TRUE(restoreLoggedIn(branchBackup)) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(prompt.texts().mid(0, 2), (QStringList{cases[0].asked, question}));
    EXPECT_EQ(getScalar("select group_concat(log_note) from jxc_log"), "分店现有");
    for (const QString& kept : QDir(dataFile("")).entryList({"*(恢复前)*"}, QDir::Files))
        QFile::remove(dataFile(kept));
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
