/*
 * Tests the database backup engine. It covers how a backup file is named from the set's name and
 * the time, and an online copy taken while another connection holds an open write transaction. It
 * also covers pruning old backups by age and name, and how a failure or a missing folder is
 * reported. setBackupSettings rewrites the jxc_backup row that backupToConfiguredFolder and
 * runBackup read. readBackup inspects each result read-only on a named connection of its own, so
 * the fixture's main connection is never used for the copy.
 */
#include "support/AccountSetFixture.h"

#include "app/MainFormActions.h"
#include "dataaccess/DataAccess.h"
#include "engine/Backup.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Creates a one-byte file and stamps its modification time so pruning can be tested against a
// chosen age.
void touch(const QString& path, const QDateTime& lastWrite) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The write is finished by closing before the stamp is set, and the file is reopened because
    // setFileTime only acts on an open file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(lastWrite, QFileDevice::FileModificationTime));
}

QStringList filesIn(const QString& folder) {
    // Sorted so a comparison with an expected list does not depend on the order the directory
    // returns.
    QStringList names = QDir(folder).entryList(QDir::Files);
    names.sort();
    return names;
}

// Opens a backup file on a connection of its own and reads one value.
QString readBackup(const QString& path, const QString& sql) {
    // Stays empty when the file cannot be opened or the query yields no row, so a failed read
    // shows up as a mismatch rather than a crash.
    QString value;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bak"));
        db.setDatabaseName(path);
        // Read-only so that checking a backup cannot alter the file under test.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                value = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bak"));
    return value;
}

class BackupTest : public AccountSetTest {
protected:
    // Leaves exactly one settings row, holding the given folder and retention days with the other
    // flags set to 1.
    void setBackupSettings(const QString& path, int days) {
        execSql(QStringLiteral("delete from jxc_backup"));
        execSql(QStringLiteral("insert into jxc_backup (back_auto,back_sj,back_days,back_path,"
                               "back_exit) values (1,1,?,?,1)"),
                {days, path});
    }
    QTemporaryDir folder;
};

} // namespace

TEST(BackupName, SetNameAndTimeToTheSecond) {
    const QDateTime when(QDate(2019, 3, 5), QTime(14, 7, 9));
    // 2019-03-05 14:07:09 gives "19_03_05_14_07_09": a two-digit year, every part zero-padded,
    // then .DAT.
    EXPECT_EQ(backupFileName(QStringLiteral("总部"), when),
              QStringLiteral("总部19_03_05_14_07_09.DAT"));
}

TEST_F(BackupTest, OnlineBackupIsAConsistentDatabaseWhileAnotherConnectionWrites) {
    execSql(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values "
                           "('2019-01-01','admin','committed')"));
    const QString target = folder.filePath(QStringLiteral("copy.DAT"));
    {
        QSqlDatabase writer =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
        writer.setDatabaseName(dataFile(QStringLiteral("data/jxc.db")));
        ASSERT_TRUE(writer.open());
        QSqlQuery w(writer);
        // Makes the writer wait for a lock held during the copy rather than fail at once.
        ASSERT_TRUE(w.exec(QStringLiteral("pragma busy_timeout=5000")));
        ASSERT_TRUE(writer.transaction());
        ASSERT_TRUE(w.exec(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values "
                                          "('2019-01-02','admin','pending')")));
        QString error;
        // The backup runs while the "pending" row is uncommitted on another connection; the copy
        // must hold the committed row and not the pending one.
        EXPECT_TRUE(backupDatabase(target, &error)) << error.toStdString();
        ASSERT_TRUE(writer.commit());
        writer.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));

    EXPECT_EQ(readBackup(target, QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
    // A copy in delete journal mode stands alone as a single file.
    EXPECT_EQ(readBackup(target, QStringLiteral("pragma journal_mode")), QStringLiteral("delete"));
    EXPECT_EQ(
        readBackup(target, QStringLiteral("select a_name from jxc_admin where a_sn='100001'")),
        QStringLiteral("admin"));
    EXPECT_EQ(readBackup(target, QStringLiteral("select count(*) from jxc_log where "
                                                "log_note='committed'")),
              QStringLiteral("1"));
    EXPECT_EQ(readBackup(target, QStringLiteral("select count(*) from jxc_log where "
                                                "log_note='pending'")),
              QStringLiteral("0"));
    // No leftover file with the .part suffix may remain beside the finished copy.
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part")));
}

TEST_F(BackupTest, ConfiguredBackupWritesTheSetsFileAndPrunesOnlyItsOwnOldFiles) {
    const QDateTime now(QDate(2019, 3, 5), QTime(14, 7, 9));
    const QDateTime eightDaysAgoNoon(now.date().addDays(-8), QTime(12, 0));
    const QDateTime sixDaysAgo(now.date().addDays(-6), QTime(12, 0));
    const QString dir = folder.path();
    // With now at 2019-03-05 14:07:09 and 7 days kept, the 02-25 files are 8 days old and go,
    // while the 02-27 file is 6 days old and stays.
    touch(dir + QStringLiteral("/总部19_02_25_12_00_00.DAT"), eightDaysAgoNoon); // old, ours
    touch(dir + QStringLiteral("/总部(数据结算)19_02_25_12_00_00.DAT"),
          eightDaysAgoNoon);                                                     // old, ours
    touch(dir + QStringLiteral("/总部19_02_27_12_00_00.DAT"), sixDaysAgo);       // recent
    // Another set's name, a name without the timestamp and a .txt extension are all kept although
    // old, since pruning matches only this set's backup names.
    touch(dir + QStringLiteral("/分店19_02_25_12_00_00.DAT"), eightDaysAgoNoon); // other set
    touch(dir + QStringLiteral("/总部年报.DAT"), eightDaysAgoNoon);              // not a backup
    touch(dir + QStringLiteral("/总部19_02_25_12_00_00.txt"), eightDaysAgoNoon);
    setBackupSettings(dir, 7);

    const BackupOutcome outcome = backupToConfiguredFolder(QStringLiteral("总部"), now);
    ASSERT_EQ(outcome.result, BackupOutcome::Written) << outcome.error.toStdString();
    EXPECT_EQ(outcome.file, dir + QStringLiteral("/总部19_03_05_14_07_09.DAT"));
    EXPECT_EQ(filesIn(dir), (QStringList{QStringLiteral("分店19_02_25_12_00_00.DAT"),
                                         QStringLiteral("总部19_02_25_12_00_00.txt"),
                                         QStringLiteral("总部19_02_27_12_00_00.DAT"),
                                         QStringLiteral("总部19_03_05_14_07_09.DAT"),
                                         QStringLiteral("总部年报.DAT")}));
    EXPECT_EQ(readBackup(outcome.file, QStringLiteral("pragma integrity_check")),
              QStringLiteral("ok"));
}

TEST_F(BackupTest, NoRetentionKeepsEverything) {
    const QDateTime now = Clock::now();
    touch(folder.filePath(QStringLiteral("总部19_01_01_00_00_00.DAT")), now.addDays(-100));
    // Zero days means no retention limit: nothing is deleted and the count returned is 0.
    EXPECT_EQ(deleteBackupFiles(folder.path(), QStringLiteral("总部"), 0, now), 0);
    EXPECT_EQ(filesIn(folder.path()).size(), 1);
}

TEST_F(BackupTest, AFailedBackupSaysSoAndPrunesNothing) {
    setBackupSettings(folder.filePath(QStringLiteral("no/such/folder")), 7);
    // The folder does not exist, so the run ends in exactly one warning.
    runBackup(prompt);
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages().first().kind, ScriptedPrompt::Message::Warn);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("数据库备份失败！")));

    // The folder exists but the file cannot be written there: the old backups stay.
    const QDateTime now(QDate(2019, 3, 5), QTime(14, 7, 9));
    const QString old = folder.filePath(QStringLiteral("总部19_01_01_00_00_00.DAT"));
    touch(old, now.addDays(-100));
    // A non-empty directory occupies the exact path the backup file would take, so the folder
    // exists but the file cannot be written.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(backupFileName(QStringLiteral("总部"), now)) +
                              QStringLiteral("/blocked")));
    setBackupSettings(folder.path(), 7);
    const BackupOutcome outcome = backupToConfiguredFolder(QStringLiteral("总部"), now);
    EXPECT_EQ(outcome.result, BackupOutcome::Failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    // The 100-day-old backup survives, which shows pruning happens only after a successful write.
    EXPECT_TRUE(QFile::exists(old));
}

TEST_F(BackupTest, NoFolderConfiguredDoesNothing) {
    execSql(QStringLiteral("delete from jxc_backup"));
    // With no settings row the outcome is NoFolder, and runBackup stays silent.
    EXPECT_EQ(backupToConfiguredFolder(QStringLiteral("总部")).result, BackupOutcome::NoFolder);
    runBackup(prompt);
    EXPECT_TRUE(prompt.messages().isEmpty());
}
