#include "support/KilledChild.h"

#include "dataaccess/ServerBackup.h"
#include "dataaccess/UnfinishedCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

namespace {

const QString kKilled = QStringLiteral("默认帐套24_03_05_10_11_12.DAT");

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A data folder (JXC_HOME) and a folder of backups elsewhere.
class UnfinishedCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid() && backups.isValid());
        qputenv("JXC_HOME", home.path().toUtf8());
    }
    void TearDown() override { qputenv("JXC_HOME", m_home); }

    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList notes() const {
        return QDir(home.filePath(QStringLiteral("tmp")))
            .entryList({QStringLiteral("unfinished-copy-*")}, QDir::Files | QDir::Hidden);
    }
    // A copy into the folder of backups that a program began and was killed in: its part and
    // the journal beside it are left.
    void killedWhileCopying() {
        const QString output =
            runAndKill(QStringLiteral("DISABLED_UnfinishedCopyChild.KilledWhileWriting"),
                       {{QStringLiteral("JXC_COPY_FOLDER"), backups.path()}},
                       [](const QString& out) { return out.contains(QLatin1String("WRITING")); });
        ASSERT_TRUE(output.endsWith(QLatin1String("KILLED"))) << output.toStdString();
        ASSERT_TRUE(QFileInfo::exists(backups.filePath(kKilled + ".part")));
        ASSERT_TRUE(QFileInfo::exists(backups.filePath(kKilled + ".part-journal")));
    }

    QTemporaryDir home;
    QTemporaryDir backups;

private:
    QByteArray m_home = qgetenv("JXC_HOME");
};

} // namespace

// The child of killedWhileCopying: begins the copy, writes into its part and the journal beside
// it as SQLite does, and waits to be killed.
TEST(DISABLED_UnfinishedCopyChild, KilledWhileWriting) {
    const UnfinishedCopy part(QDir(qEnvironmentVariable("JXC_COPY_FOLDER")).filePath(kKilled));
    ASSERT_TRUE(part.made());
    write(part.path(), "SQLite format 3");
    write(part.path() + QStringLiteral("-journal"), "journal");
    std::cout << "WRITING" << std::endl;
    for (;;)
        ::pause();
}

// What a copy killed while it wrote its part left (the part and its journal, in a folder of
// backups outside the data folder) is removed at the next start, or as the next copy begins,
// with its note; nothing else is: not the operator's own files, even named as a backup or a
// part of one, not a complete backup, not the part of a copy that runs meanwhile (which stays
// until it ends and then goes with it).
TEST_F(UnfinishedCopyTest, WhatAKilledCopyLeftIsRemovedAndNothingElse) {
    const QStringList operators = {
        QStringLiteral("默认帐套24_03_05_10_11_11.DAT"),
        QStringLiteral("默认帐套24_01_01_00_00_00.DAT.part"),
        QStringLiteral("默认帐套24_01_01_00_00_00.DAT.part-journal"),
        QStringLiteral("我的文件.part"),
    };
    for (const QString& f : operators)
        write(backups.filePath(f), "the operator's");
    const QString inDataFolder =
        home.filePath(QStringLiteral("默认帐套24_01_01_00_00_00.DAT.part"));
    write(inDataFolder, "the operator's");

    struct Next {
        const char* what;
        std::function<void()> run;
    };
    const QString later = backups.filePath(QStringLiteral("默认帐套24_03_05_10_11_14.DAT"));
    const Next nexts[] = {
        {"the next start", [] { removeUnfinishedCopies(); }},
        {"the next copy",
         [&] {
             UnfinishedCopy copy(later);
             write(copy.path(), "complete");
             EXPECT_TRUE(copy.complete());
         }},
    };
    for (const Next& next : nexts) {
        SCOPED_TRACE(next.what);
        {
            // A copy under way while the other program is killed and after.
            UnfinishedCopy running(
                backups.filePath(QStringLiteral("默认帐套24_03_05_10_11_13.DAT")));
            ASSERT_TRUE(running.made());
            ASSERT_NO_FATAL_FAILURE(killedWhileCopying());
            removeUnfinishedCopies();
            EXPECT_TRUE(QFileInfo::exists(running.path()));
            EXPECT_TRUE(QFileInfo::exists(backups.filePath(kKilled + ".part")));
        }
        EXPECT_EQ(notes().size(), 1);
        next.run();
        QStringList expected = operators;
        if (QFileInfo::exists(later))
            expected << QFileInfo(later).fileName();
        expected.sort();
        EXPECT_EQ(filesIn(backups.path()), expected);
        EXPECT_EQ(notes(), QStringList());
        EXPECT_EQ(read(inDataFolder), "the operator's");
        QFile::remove(later);
    }
}

// At the next start the folder of backups cannot be reached (its disk not connected): the note
// stays, and a later start, with the folder back, removes the part and its journal.
TEST_F(UnfinishedCopyTest, APartOnADiskNotConnectedGoesAtALaterStart) {
    ASSERT_NO_FATAL_FAILURE(killedWhileCopying());
    const QString away = backups.path() + QStringLiteral("-away");
    ASSERT_TRUE(QDir().rename(backups.path(), away));
    removeUnfinishedCopies();
    EXPECT_EQ(notes().size(), 1);
    ASSERT_TRUE(QDir().rename(away, backups.path()));
    removeUnfinishedCopies();
    EXPECT_EQ(filesIn(backups.path()), QStringList());
    EXPECT_EQ(notes(), QStringList());
}

// A copy is complete under its name or absent: completed, the part takes the target's name
// (replacing an older file of it); given up, the part goes and an older file of the name stays
// as it was; no note is left either way.
TEST_F(UnfinishedCopyTest, ACopyIsCompleteUnderItsNameOrAbsent) {
    const QString target = backups.filePath(QStringLiteral("默认帐套24_03_05_10_11_12.DAT"));
    write(target, "older");
    {
        UnfinishedCopy copy(target);
        ASSERT_TRUE(copy.made());
        EXPECT_EQ(copy.path(), target + QStringLiteral(".part"));
        EXPECT_EQ(notes().size(), 1);
        write(copy.path(), "given up");
    }
    EXPECT_EQ(read(target), "older");
    EXPECT_EQ(filesIn(backups.path()), QStringList{QFileInfo(target).fileName()});
    EXPECT_EQ(notes(), QStringList());
    {
        UnfinishedCopy copy(target);
        write(copy.path(), "newer");
        ASSERT_TRUE(copy.complete());
    }
    EXPECT_EQ(read(target), "newer");
    EXPECT_EQ(filesIn(backups.path()), QStringList{QFileInfo(target).fileName()});
    EXPECT_EQ(notes(), QStringList());
}

// The child of the dump below: a set on a server backed up into JXC_COPY_FOLDER by the server's
// tool (the pg_dump first on PATH).
TEST(DISABLED_UnfinishedCopyChild, Dumps) {
    const ServerTarget target{QStringLiteral("/nowhere"), 5432, QStringLiteral("jxc"),
                              QStringLiteral("jxc")};
    QString why;
    const bool dumped = dumpServerDatabase(
        target, QDir(qEnvironmentVariable("JXC_COPY_FOLDER")).filePath(kKilled), &why);
    std::cout << "NOT STOPPED " << dumped << ' ' << why.toStdString() << std::endl;
}

// A backup of a set on a server killed while the server's tool writes the dump leaves the
// dump's part (the tool ends with the program); the next start removes it.
TEST_F(UnfinishedCopyTest, ADumpKilledWhileTheToolWritesItIsRemovedAtTheNextStart) {
    const QTemporaryDir tools;
    const QString writing = tools.filePath(QStringLiteral("writing"));
    writeScript(tools.path(), QStringLiteral("pg_dump"),
                "for a; do case \"$a\" in --file=*) f=\"${a#--file=}\";; esac; done\n"
                "printf 'PGDMP, the first tables' > \"$f\"\n"
                ": > \"$JXC_WRITING\"\n"
                "exec sleep 600\n");
    const QString output = runAndKill(
        QStringLiteral("DISABLED_UnfinishedCopyChild.Dumps"),
        {{QStringLiteral("PATH"), tools.path() + QLatin1Char(':') + qEnvironmentVariable("PATH")},
         {QStringLiteral("JXC_COPY_FOLDER"), backups.path()},
         {QStringLiteral("JXC_WRITING"), writing}},
        [&](const QString&) { return QFileInfo::exists(writing); });
    ASSERT_TRUE(output.endsWith(QLatin1String("KILLED"))) << output.toStdString();
    EXPECT_EQ(read(backups.filePath(kKilled + ".part")), "PGDMP, the first tables");

    removeUnfinishedCopies();
    EXPECT_EQ(filesIn(backups.path()), QStringList());
    EXPECT_EQ(notes(), QStringList());
}
