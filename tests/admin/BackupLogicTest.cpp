#include "support/AccountSetFixture.h"
#include "support/KilledChild.h"

#include "AdminTestSupport.h"
#include "admin/BackupLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DbError.h"
#include "dataaccess/DmQuery.h"
#include "dataaccess/ServerDatabase.h"
#include "dataaccess/SetIdentity.h"
#include "dataaccess/Transaction.h"
#include "dataaccess/UnfinishedCopy.h"
#include "engine/Backup.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/SchemaUpgrade.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <iostream>
#include <optional>

namespace {

const QDateTime kWhen(QDate(2019, 3, 5), QTime(14, 7, 9));

class BackupLogicTest : public AccountSetTest {
protected:
    BackupSettings settingsIn(const QString& path) {
        BackupSettings s;
        s.path = path;
        return s;
    }
    QString backupRow(const QString& column) {
        return getScalar(QStringLiteral("select %1 from jxc_backup").arg(column));
    }
    // Takes a backup of the set as it is now and returns its file.
    QString backUpNow() {
        EXPECT_TRUE(saveSettingsAndBackUp(settingsIn(folder.path()), prompt, kWhen));
        return folder.filePath(QStringLiteral("默认帐套19_03_05_14_07_09.DAT"));
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(BackupLogicTest, SettingsAreStoredAndPutInForce) {
    BackupSettings s = settingsIn(folder.path());
    s.autoBackup = true;
    s.hours = 3;
    s.keepDays = 10;
    s.onExit = true;
    ASSERT_TRUE(saveSettingsAndBackUp(s, prompt, kWhen));
    EXPECT_EQ(prompt.last(), QStringLiteral("备份完成！"));
    EXPECT_EQ(getScalar("select count(*) from jxc_backup"), QStringLiteral("1"));
    EXPECT_EQ(backupRow("back_auto"), QStringLiteral("1"));
    EXPECT_EQ(backupRow("back_sj"), QStringLiteral("3"));
    EXPECT_EQ(backupRow("back_days"), QStringLiteral("10"));
    EXPECT_EQ(backupRow("back_path"), folder.path());
    EXPECT_EQ(backupRow("back_exit"), QStringLiteral("1"));
    EXPECT_EQ(autoBackup, QStringLiteral("1"));
    EXPECT_EQ(backupOnExit, QStringLiteral("1"));
    EXPECT_EQ(backupHours, 3);

    const BackupSettings back = readBackupSettings();
    EXPECT_TRUE(back.autoBackup);
    EXPECT_EQ(back.hours, 3);
    EXPECT_EQ(back.keepDays, 10);
    EXPECT_EQ(back.path, folder.path());
    EXPECT_TRUE(back.onExit);
}

TEST_F(BackupLogicTest, KeepDaysOutsideTheListShowAsSeven) {
    execSql("insert into jxc_backup (back_days,back_path) values (30,'x')");
    EXPECT_EQ(readBackupSettings().keepDays, 7);
}

TEST_F(BackupLogicTest, LongPathIsUsedButNotStored) {
    QString path = folder.path();
    while (path.size() < 129)
        path += QStringLiteral("/d");
    path = path.left(129);
    if (path.endsWith(QLatin1Char('/')))
        path = path.left(128) + QLatin1Char('e');
    ASSERT_EQ(path.size(), 129);
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_TRUE(saveSettingsAndBackUp(settingsIn(path), prompt, kWhen));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("/默认帐套19_03_05_14_07_09.DAT")));
    EXPECT_EQ(getScalar("select count(*) from jxc_backup where back_path is null"),
              QStringLiteral("1"));
}

TEST_F(BackupLogicTest, MissingPathOrFolderIsTold) {
    EXPECT_FALSE(saveSettingsAndBackUp(settingsIn("  "), prompt, kWhen));
    EXPECT_EQ(prompt.last(), QStringLiteral("备份路径必须填写！"));
    EXPECT_EQ(getScalar("select count(*) from jxc_backup"), QStringLiteral("0"));
    EXPECT_FALSE(saveSettingsAndBackUp(settingsIn(folder.filePath("missing")), prompt, kWhen));
    EXPECT_EQ(prompt.last(), QStringLiteral("备份失败，文件夹不存在！"));
    // The settings stay stored.
    EXPECT_EQ(getScalar("select count(*) from jxc_backup"), QStringLiteral("1"));
}

TEST_F(BackupLogicTest, GuideBackupTurnsAutomaticBackupOff) {
    execSql("insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) values "
            "(1,2,5,'old',0)");
    ASSERT_TRUE(backUpFromGuide(folder.path(), true, prompt, kWhen));
    EXPECT_EQ(prompt.last(), QStringLiteral("备份完成！"));
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("默认帐套19_03_05_14_07_09.DAT")));
    EXPECT_EQ(backupRow("back_auto"), QStringLiteral("0"));
    EXPECT_EQ(backupRow("back_days"), QStringLiteral("0"));
    EXPECT_EQ(backupRow("back_sj"), QString());
    EXPECT_EQ(backupRow("back_exit"), QStringLiteral("1"));
}

TEST_F(BackupLogicTest, RestoreGivesBackExactlyTheDataOfTheBackup) {
    upgradeDatabase(); // as after a login: the restore's upgrade then finds nothing to do
    execSql("insert into jxc_log (log_time,a_name,log_note) values ('2019-03-05','admin','旧')");
    execSql("update jxc_company set c_jc='旧公司'");
    const QString file = backUpNow();
    auto atBackup = dumpDatabase();
    const SetIdentity identity = readSetIdentity();

    execSql("insert into jxc_log (log_time,a_name,log_note) values ('2019-03-06','admin','新')");
    execSql("delete from jxc_mryt where id=1");
    execSql("update jxc_company set c_jc='新公司'");
    execSql("create table jxc_extra (id integer)");
    loadParameters();
    ASSERT_EQ(companyShortName, QStringLiteral("新公司"));
    DmQuery& admins = F_DataModule->query("Q_Admin");
    admins.open();

    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(restoreFromBackup(file, prompt));
    EXPECT_TRUE(
        prompt.last().startsWith(QStringLiteral("恢复完成！\r\n\r\n恢复前的数据已保存在：")));
    // Every row as it was backed up, but the stamp of the data: the set is the same set, its
    // data are not the data it held before the restore.
    auto restored = dumpDatabase();
    restored.remove("jxc_ztbs");
    atBackup.remove("jxc_ztbs");
    EXPECT_EQ(dumpDifferences(restored, atBackup), QStringList());
    EXPECT_EQ(readSetIdentity().id, identity.id);
    EXPECT_NE(readSetIdentity().stamp, identity.stamp);
    EXPECT_EQ(companyShortName, QStringLiteral("旧公司"));
    EXPECT_FALSE(admins.isOpen());
    EXPECT_EQ(currentDatabaseFile(), dbFileName);

    // The restored set goes on working and is whole on disk.
    execSql("insert into jxc_log (log_note) values ('恢复后')");
    closeDatabase();
    connectDatabase(dbFileName);
    EXPECT_EQ(getScalar("select count(*) from jxc_log"), QStringLiteral("2"));
    EXPECT_EQ(getScalar("pragma integrity_check"), QStringLiteral("ok"));
}

TEST_F(BackupLogicTest, RestoringAFileThatIsNotOursOrAnsweringNoChangesNothing) {
    const QString ours = backUpNow();
    execSql("insert into jxc_log (log_note) values ('现在')");
    const auto now = dumpDatabase();

    const QString text = folder.filePath("text.DAT");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("SQLite format 3 but not really");
    t.close();
    const QString foreign = folder.filePath("foreign.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("create table notes (id integer, body text)");
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");

    for (const QString& file : {text, foreign, folder.filePath("missing.DAT")}) {
        prompt.clear();
        EXPECT_FALSE(restoreFromBackup(file, prompt));
        ASSERT_EQ(prompt.messages().size(), 1);
        EXPECT_TRUE(prompt.last().startsWith(
            file.endsWith("missing.DAT") ? QStringLiteral("所选的备份文件不存在")
                                         : QStringLiteral("所选文件不是本系统的数据库备份文件")));
        EXPECT_EQ(dumpDifferences(dumpDatabase(), now), QStringList());
    }
    prompt.clear();
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(restoreFromBackup(ours, prompt));
    EXPECT_EQ(dumpDifferences(dumpDatabase(), now), QStringList());
    EXPECT_FALSE(restoreFromBackup(" ", prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("恢复路径必须填写！"));
}

// The backup window's backup stores its settings as every write does: under another program's
// write under way on the set it waits, shown; stopped, nothing is stored or written and the
// busy error says why; let go, it stores and backs up. The automatic backup writes nothing to the
// set: it backs up what was committed while the other program's write is still under way, and
// shows no wait.
TEST_F(BackupLogicTest, ABackupUnderAnotherProgramsWrite) {
    const QString other = QStringLiteral("other_program");
    std::optional<Transaction> othersWrite;
    const auto write = [&] {
        if (onTestServer())
            openServerDatabase(other, serverTarget(dbFileName));
        else
            openDatabaseFile(other, databasePath(dbFileName), true);
        othersWrite.emplace(other);
        execSqlOn(other, "insert into jxc_log (log_note) values ('其他程序')");
    };
    const auto letGo = [&] {
        othersWrite.reset();
        closeConnection(other);
    };
    const QString file = folder.filePath(QStringLiteral("默认帐套19_03_05_14_07_09.DAT"));

    write();
    {
        const ShownLockWaits waits([] { return false; });
        EXPECT_THROW(saveSettingsAndBackUp(settingsIn(folder.path()), prompt, kWhen), DbError);
        EXPECT_EQ(waits.shown, 1);
        EXPECT_EQ(waits.alive, 0);
    }
    EXPECT_EQ(getScalar("select count(*) from jxc_backup"), QStringLiteral("0"));
    EXPECT_FALSE(QFileInfo::exists(file));
    {
        const ShownLockWaits waits([&] {
            othersWrite->commit();
            return true;
        });
        ASSERT_TRUE(saveSettingsAndBackUp(settingsIn(folder.path()), prompt, kWhen))
            << prompt.last().toStdString();
        EXPECT_EQ(waits.shown, 1);
        EXPECT_EQ(waits.alive, 0);
    }
    letGo();
    EXPECT_EQ(prompt.last(), QStringLiteral("备份完成！"));
    EXPECT_EQ(backupRow("back_path"), folder.path());
    EXPECT_TRUE(QFileInfo::exists(file));
    QFile::remove(file);

    write();
    {
        const ShownLockWaits waits([] { return false; });
        const BackupOutcome outcome = backupToConfiguredFolder(accountSetName, kWhen);
        EXPECT_EQ(outcome.result, BackupOutcome::Written) << outcome.error.toStdString();
        EXPECT_EQ(waits.shown, 0);
    }
    letGo();
    EXPECT_TRUE(QFileInfo::exists(file));
    if (!onTestServer()) {
        const QString copy = QStringLiteral("backup_read");
        openDatabaseFile(copy, file, true);
        EXPECT_EQ(selectRecords("select count(*) from jxc_log where log_note='其他程序'", {}, copy)
                      .first()
                      .value(0)
                      .toInt(),
                  1); // the first write, committed; not the second, under way
        closeConnection(copy);
    }
}

// The backup a killed program was making of the set logged in: JXC_KILL_BACKUP names which
// (数据备份 into JXC_KILL_FOLDER, 自动备份 into the configured folder, 清理前备份 into the data
// folder), stopped where the parent kills it.
TEST(DISABLED_KilledBackupChild, BackUp) {
    stopWhereTheParentSays();
    const auto module = logInAsTheParentDid();
    ScriptedPrompt prompt;
    const QString which = qEnvironmentVariable("JXC_KILL_BACKUP");
    bool written = false;
    if (which == u"数据备份") {
        BackupSettings s;
        s.path = qEnvironmentVariable("JXC_KILL_FOLDER");
        written = saveSettingsAndBackUp(s, prompt, kWhen);
    } else if (which == u"自动备份") {
        written = backupToConfiguredFolder(accountSetName, kWhen).result == BackupOutcome::Written;
    } else if (which == u"清理前备份") {
        written = backUpBeforeClearing(prompt, kWhen);
    }
    std::cout << "NOT STOPPED " << written << ' ' << prompt.texts().join('|').toStdString()
              << std::endl;
}

// A backup killed during its copy (数据备份 and the automatic backup into the configured folder,
// the clearing's into the data folder; on a file while the copy's journal or its pages are
// written, on a server once the dump is written) leaves its part beside the backup's name. The
// next start removes it with its journal, and nothing else: the killed backup is absent, the
// complete backup made before stays, so do the operator's own files (named as parts of backups
// too) and the set's data.
TEST_F(BackupLogicTest, WhatABackupKilledDuringItsCopyLeftIsRemovedAtTheNextStart) {
    const QDateTime earlier = kWhen.addDays(-1);
    ASSERT_TRUE(saveSettingsAndBackUp(settingsIn(folder.path()), prompt, earlier));
    const QString name = backupFileName(accountSetName, kWhen);
    const QStringList operators = {QStringLiteral("我的备份.DAT.part"),
                                   backupFileName(accountSetName, earlier.addDays(-1)) + ".part"};
    for (const QString& where : QStringList{folder.path(), dataDir()})
        for (const QString& f : operators) {
            QFile file(QDir(where).filePath(f));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the operator's");
        }
    const auto before = rowCounts();
    const auto backupsIn = [&](const QString& where) {
        return QDir(where).entryList({accountSetName + "*", QStringLiteral("我的*")}, QDir::Files,
                                     QDir::Name);
    };
    QStringList kept = operators;
    kept.sort();
    QStringList keptInFolder = kept + QStringList{backupFileName(accountSetName, earlier)};
    keptInFolder.sort();

    struct Case {
        const char* backup;
        const char* at; // on a file, the file written when it is killed
        QString folder;
    };
    const Case cases[] = {
        {"数据备份", ".DAT.part-journal", folder.path()}, {"数据备份", ".DAT.part", folder.path()},
        {"自动备份", ".DAT.part-journal", folder.path()}, {"自动备份", ".DAT.part", folder.path()},
        {"清理前备份", ".DAT.part", dataDir()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.backup) + " at " + c.at);
        if (onTestServer() && QByteArray(c.at).endsWith("-journal"))
            continue; // a dump has no journal
        QMap<QString, QString> env = childOfTheSetLoggedIn();
        env.insert(QStringLiteral("JXC_KILL_BACKUP"), QString::fromUtf8(c.backup));
        env.insert(QStringLiteral("JXC_KILL_FOLDER"), folder.path());
        const QString output =
            killDuringTheCopy(QStringLiteral("DISABLED_KilledBackupChild.BackUp"), env, c.at);
        ASSERT_TRUE(output.endsWith("KILLED")) << output.toStdString();
        const QString part = QDir(c.folder).filePath(name + ".part");
        ASSERT_TRUE(QFileInfo::exists(part));
        if (QByteArray(c.at).endsWith("-journal")) {
            ASSERT_TRUE(QFileInfo::exists(part + "-journal"));
        }

        removeUnfinishedCopies();
        EXPECT_EQ(backupsIn(folder.path()), keptInFolder);
        EXPECT_EQ(backupsIn(dataDir()), kept);
        EXPECT_EQ(rowCounts(), before);
        if (!onTestServer()) {
            EXPECT_EQ(getScalar("pragma integrity_check"), "ok");
        }
    }
}
