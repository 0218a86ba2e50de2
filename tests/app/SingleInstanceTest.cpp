/*
 * Tests that SingleInstanceLock admits one holder at a time, and that the built program, started
 * while the lock is held, exits normally with code 0 and leaves the data folder's entries
 * unchanged. The fixture points JXC_HOME at a temporary folder before each test and restores the
 * earlier value afterwards.
 */
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points the lock folder at a fresh folder for the test's life.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        saved = qgetenv("JXC_HOME");
        qputenv("JXC_HOME", home.path().toUtf8());
    }
    void TearDown() override { qputenv("JXC_HOME", saved); }
    QTemporaryDir home;
    QByteArray saved;
};

} // namespace

TEST_F(SingleInstanceTest, OnlyOneHolderAtATime) {
    auto first = std::make_unique<SingleInstanceLock>();
    ASSERT_TRUE(first->tryLock());
    EXPECT_TRUE(QFileInfo(first->path()).fileName().startsWith(QStringLiteral("qatarvo")));
    SingleInstanceLock second;
    EXPECT_FALSE(second.tryLock());
    // Destroying the first holder must free the lock, so the second holder's retry succeeds.
    first.reset();
    EXPECT_TRUE(second.tryLock());
}

TEST_F(SingleInstanceTest, ASecondProgramEndsAtOnceWithoutATrace) {
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/../jxc");
    if (!QFileInfo(program).isExecutable())
        GTEST_SKIP() << "the program is not built beside the tests";
    SingleInstanceLock running;
    ASSERT_TRUE(running.tryLock());
    // Taken after this test's own lock, so the comparison counts only entries the second program
    // leaves.
    const QStringList before = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JXC_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.start(program, {});
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}
