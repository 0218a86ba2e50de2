#include "support/FileAccess.h"
#include "support/KilledChild.h"

#include "app/Startup.h"
#include "dataaccess/AccountSetFiles.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DatabaseFiles.h"
#include "dataaccess/RestoreLeftovers.h"
#include "dataaccess/UnfinishedCopy.h"
#include "engine/Backup.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace {

const QString kEnding = QStringLiteral("\r\n\r\n系统将退出！");

// Start-up in a data folder of its own (JXC_HOME), with a scripted prompt.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        useHome(home.path());
    }
    void TearDown() override {
        module.reset();
        closeDatabase();
        disconnectCatalog();
    }
    void useHome(const QString& path) { qputenv("JXC_HOME", path.toUtf8()); }
    QString file(const QString& relative) const { return home.filePath(relative); }

    bool start() {
        module = std::make_unique<TF_DataModule>();
        return openDataAtStartup(*module, prompt);
    }
    // A data folder as a first start leaves it, with the program closed.
    void firstStart() {
        ASSERT_TRUE(start());
        module.reset();
        closeDatabase();
        prompt.clear();
    }

    QTemporaryDir home;
    ScriptedPrompt prompt;
    std::unique_ptr<TF_DataModule> module;
};

} // namespace

// The very first start makes both databases without a word, and everything it makes is its
// owner's alone.
TEST_F(StartupTest, FirstStartMakesTheDatabasesForTheOwnerOnly) {
    ASSERT_TRUE(start()) << prompt.texts().join('|').toStdString();
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_EQ(currentDatabaseFile(), kBuiltInDbFile);
    EXPECT_EQ(fileMode(file("data")), "700");
    EXPECT_EQ(fileMode(file("data/jxc.db")), "600");
    EXPECT_EQ(fileMode(file("data/codeinfo.db")), "600");
    execSql("insert into jxc_log (log_note) values ('x')");
    EXPECT_EQ(fileMode(file("data/jxc.db-wal")), "600");
    EXPECT_EQ(fileMode(file("data/jxc.db-shm")), "600");

    // A data folder of the user's choosing that does not exist yet is made the same way.
    module.reset();
    closeDatabase();
    useHome(file("new/home"));
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(start());
    EXPECT_EQ(fileMode(file("new/home")), "700");
    EXPECT_EQ(fileMode(file("new/home/data/jxc.db")), "600");
}

// A database missing from a data folder in use (a drive not plugged in, a file deleted) is
// named and made again only when the operator says so; so is a missing folder of his choosing.
TEST_F(StartupTest, MissingDatabaseOrFolderIsNamedAndMadeOnlyAfterAsking) {
    firstStart();
    for (const QString& missing : {kBuiltInDbFile, kCatalogDbFile}) {
        SCOPED_TRACE(missing.toStdString());
        ASSERT_TRUE(QFile::remove(file("data/") + missing));
        prompt.clear();
        prompt.script({Prompt::Answer::No});
        EXPECT_FALSE(start());
        ASSERT_EQ(prompt.messages().size(), 1);
        EXPECT_EQ(prompt.messages().first().kind, ScriptedPrompt::Message::Ask);
        EXPECT_TRUE(prompt.last().contains(missing)) << prompt.last().toStdString();
        EXPECT_FALSE(QFileInfo::exists(file("data/") + missing));

        prompt.clear();
        prompt.script({Prompt::Answer::Yes});
        EXPECT_TRUE(start());
        EXPECT_TRUE(QFileInfo::exists(file("data/") + missing));
        module.reset();
        closeDatabase();
    }

    useHome(file("unplugged/jxc"));
    prompt.clear();
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(start());
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("数据文件夹“")));
    EXPECT_FALSE(QFileInfo::exists(file("unplugged")));
}

// Each fault of the data folder is reported for what it is.
TEST_F(StartupTest, StartUpErrorsNameTheirRealCause) {
    firstStart();
    {
        const ReadOnlyPath folder(file("data"));
        if (!folder.effective())
            GTEST_SKIP() << "cannot make a folder read-only here";
        EXPECT_FALSE(start());
        EXPECT_EQ(prompt.last(), QStringLiteral("数据文件夹“%1”是只读的或没有写入权限，"
                                                "本系统无法在其中保存数据！")
                                         .arg(QDir::toNativeSeparators(file("data"))) +
                                     kEnding);
    }
    {
        const ReadOnlyPath db(file("data/jxc.db"));
        ASSERT_TRUE(db.effective());
        prompt.clear();
        EXPECT_FALSE(start());
        EXPECT_EQ(prompt.last(), QStringLiteral("数据库文件 jxc.db 是只读文件，本系统无法写入！"
                                                "\r\n\r\n请取消它的只读属性（或检查文件权限）后"
                                                "再试。") +
                                     kEnding);
    }
    {
        // The disk fills up: the catalogue, intact, cannot even get its shared-memory file.
        prompt.clear();
        bool started = true;
        {
            const FileSizeLimit full(1024);
            started = start();
        }
        EXPECT_FALSE(started);
        EXPECT_EQ(prompt.last(), QStringLiteral("读写数据库文件 codeinfo.db 时出错：磁盘空间不足"
                                                "或存储设备故障！") +
                                     kEnding);
    }
    for (const QString& name : {kCatalogDbFile, kBuiltInDbFile}) {
        QFile junk(file("data/") + name);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        prompt.clear();
        EXPECT_FALSE(start());
        EXPECT_EQ(prompt.last(),
                  name == kBuiltInDbFile
                      ? QStringLiteral("数据库格式不可识别！") + kEnding
                      : QStringLiteral("数据库文件 codeinfo.db 不是本系统的数据库") + kEnding);
        QFile::remove(file("data/") + name);
        ensureBuiltInDatabases();
    }
}

// A restore killed part way leaves the copy of the set's data it was keeping, the copy of the
// backup beside the set (with its journal while it is written, with its log while it is
// checked) and a server restore's working folder holding the backup as SQL:
// the next start removes them and nothing else. While a restore runs (in another program on the
// same data folder) its files are its own and stay.
TEST_F(StartupTest, WhatAKilledRestoreLeftIsRemovedAtTheNextStart) {
    firstStart();
    const QDateTime when(QDate(2024, 3, 5), QTime(10, 11, 12));
    const QStringList left = {
        backupFileName(QStringLiteral("默认帐套(恢复前)"), when) + QStringLiteral(".part"),
        backupFileName(QStringLiteral("默认帐套(恢复前)"), when) + QStringLiteral(".part-journal"),
        QStringLiteral("data/jxc.db.restore.part"),
        QStringLiteral("data/jxc.db.restore.part-journal"),
        QStringLiteral("data/jxc.db.restore"),
        QStringLiteral("data/jxc.db.restore-wal"),
        QStringLiteral("tmp/restore-Ab12Cd/drop.sql"),
        QStringLiteral("tmp/restore-Ab12Cd/restore.sql")};
    const QStringList kept = {backupFileName(QStringLiteral("默认帐套"), when),
                              backupFileName(QStringLiteral("默认帐套(恢复前)"), when),
                              QStringLiteral("data/jxc.db"), QStringLiteral("data/codeinfo.db")};
    for (const QString& f : left + kept) {
        if (QFileInfo::exists(file(f)))
            continue;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file(f)).absolutePath()));
        QFile out(file(f));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
    }
    {
        const RestoreUnderWay running;
        ASSERT_TRUE(start()) << prompt.texts().join('|').toStdString();
        module.reset();
        closeDatabase();
        for (const QString& f : left)
            EXPECT_TRUE(QFileInfo::exists(file(f))) << f.toStdString();
    }
    ASSERT_TRUE(start()) << prompt.texts().join('|').toStdString();
    for (const QString& f : left)
        EXPECT_FALSE(QFileInfo::exists(file(f))) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file("tmp/restore-Ab12Cd")));
    for (const QString& f : kept)
        EXPECT_TRUE(QFileInfo::exists(file(f))) << f.toStdString();
}

// A backup of a program killed during its copy: the part of JXC_BACKUP it was writing, with its
// journal.
TEST(DISABLED_StartupTestChild, BacksUpAndIsKilled) {
    const UnfinishedCopy part(qEnvironmentVariable("JXC_BACKUP"));
    QFile(part.path()).open(QIODevice::WriteOnly);
    QFile(part.path() + QStringLiteral("-journal")).open(QIODevice::WriteOnly);
    std::cout << "COPYING" << std::endl;
    for (;;)
        ::pause();
}

// The next start after a backup was killed during its copy removes the part it left, with its
// journal, in the folder of backups it was writing to, and nothing else there.
TEST_F(StartupTest, WhatABackupKilledDuringItsCopyLeftIsRemovedAtTheNextStart) {
    firstStart();
    const QTemporaryDir backups;
    const QString backup = backups.filePath(backupFileName(
        QStringLiteral("默认帐套"), QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12))));
    QFile(backups.filePath(QStringLiteral("我的.DAT.part"))).open(QIODevice::WriteOnly);
    const QString output =
        runAndKill(QStringLiteral("DISABLED_StartupTestChild.BacksUpAndIsKilled"),
                   {{QStringLiteral("JXC_BACKUP"), backup}},
                   [](const QString& out) { return out.contains("COPYING"); });
    ASSERT_TRUE(output.endsWith("KILLED")) << output.toStdString();
    ASSERT_TRUE(QFileInfo::exists(backup + QStringLiteral(".part-journal")));

    ASSERT_TRUE(start()) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(QDir(backups.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("我的.DAT.part")});
    EXPECT_EQ(prompt.texts(), QStringList());
}

// A restore killed once it had noted where it keeps the set's present data: this test program
// started again, noting JXC_KEPT and writing the copy there whole, or only its first part when
// JXC_KEPT_WHOLE is 0, then killed. With JXC_KEPT_STAMPED 1 the stamp it notes for the backup's
// data is the one the set's file carries: they were in before it was killed.
TEST(DISABLED_StartupTestChild, KeepsTheSetsDataAndIsKilled) {
    RestoreUnderWay underWay;
    const QString kept = qEnvironmentVariable("JXC_KEPT");
    const QString set = QDir(dataDir()).filePath(QStringLiteral("data/jxc.db"));
    const bool stamped = qEnvironmentVariable("JXC_KEPT_STAMPED") == QLatin1String("1");
    underWay.keeping({QStringLiteral("默认帐套"), kept, QStringLiteral("/备份/默认帐套.DAT"), set,
                      stamped ? readSetMarks(set, false).identity.stamp
                              : QStringLiteral("the stamp of the backup's data")});
    const bool whole = qEnvironmentVariable("JXC_KEPT_WHOLE") != QLatin1String("0");
    QFile::copy(set, whole ? kept : kept + QStringLiteral(".part"));
    ::raise(SIGKILL);
}

// The next start after a restore was killed tells the operator once what the set holds (the
// backup's data when its file carries their stamp, else its data as they were) and where the
// data as they were before it are kept, when the copy was whole; a copy killed part way is
// removed without a word.
TEST_F(StartupTest, DataKeptByAKilledRestoreAreToldOnce) {
    firstStart();
    struct Case {
        const char* name;
        bool whole;
        bool stamped;
    };
    for (const Case c :
         {Case{"kept whole", true, false}, Case{"kept whole, the backup's data in", true, true},
          Case{"killed while keeping", false, false}}) {
        SCOPED_TRACE(c.name);
        const bool whole = c.whole;
        const QString kept = file(backupFileName(QStringLiteral("默认帐套(恢复前)"),
                                                 QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12))));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JXC_KEPT"), kept);
        env.insert(QStringLiteral("JXC_KEPT_WHOLE"),
                   whole ? QStringLiteral("1") : QStringLiteral("0"));
        env.insert(QStringLiteral("JXC_KEPT_STAMPED"),
                   c.stamped ? QStringLiteral("1") : QStringLiteral("0"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=DISABLED_StartupTestChild."
                                    "KeepsTheSetsDataAndIsKilled")});
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
        ASSERT_TRUE(QFileInfo::exists(whole ? kept : kept + QStringLiteral(".part")));

        ASSERT_TRUE(start()) << prompt.texts().join('|').toStdString();
        if (whole)
            EXPECT_EQ(
                prompt.texts(),
                QStringList{QStringLiteral("上次恢复帐套“默认帐套”的数据时，恢复没有正常结束。"
                                           "\r\n\r\n") +
                            (c.stamped ? QStringLiteral("帐套现有的数据是备份文件中的数据：") +
                                             QDir::toNativeSeparators("/备份/默认帐套.DAT")
                                       : QStringLiteral("帐套的数据没有改变。")) +
                            QStringLiteral("\r\n\r\n帐套恢复前的数据已保存在：") +
                            QDir::toNativeSeparators(kept)});
        else
            EXPECT_EQ(prompt.texts(), QStringList());
        module.reset();
        closeDatabase();
        prompt.clear();
        ASSERT_TRUE(start());
        EXPECT_EQ(prompt.texts(), QStringList());
        EXPECT_EQ(QFileInfo::exists(kept), whole);
        EXPECT_FALSE(QFileInfo::exists(kept + QStringLiteral(".part")));
        EXPECT_EQ(QDir(file("tmp")).entryList({QStringLiteral("kept-*")}), QStringList());
        module.reset();
        closeDatabase();
        prompt.clear();
        QFile::remove(kept);
    }
}
