/*
 * Gives a test another program that is logged in on an account set, by starting a second run of
 * the same test executable. The constructor passes the database file and operator through
 * environment variables and filters the run to the disabled child test. The child takes the
 * session lock and prints LOGGED IN, or REFUSED with the holder, which the parent waits for. It
 * then blocks reading its input until the parent closes it through exit or the destructor, and
 * only then releases the lock.
 */
#include "OtherProgram.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/SessionLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <iostream>

// The other program: run by OtherProgram only. This file builds into the logic and the window
// program; each names the suite after itself, so that a suite name says which program holds it.
#ifdef QT_WIDGETS_LIB
#define OTHER_PROGRAM_CHILD DISABLED_OtherProgramWindowChild
#else
// The DISABLED_ prefix keeps gtest from running the child in a normal run; the parent enables it
// with --gtest_also_run_disabled_tests.
#define OTHER_PROGRAM_CHILD DISABLED_OtherProgramChild
#endif
// Two macro levels make OTHER_PROGRAM_CHILD expand before it is turned into a string.
#define OTHER_PROGRAM_TEXT(name) #name
#define OTHER_PROGRAM_NAME(name) OTHER_PROGRAM_TEXT(name)

TEST(OTHER_PROGRAM_CHILD, LoggedIn) {
    const QString dbFile = qEnvironmentVariable("JXC_OTHER_SET");
    const QString name = qEnvironmentVariable("JXC_OTHER_OPERATOR");
    TF_DataModule module;
    connectDatabase(dbFile);
    SessionLock session;
    QString holder;
    // On refusal, holder receives the name that holds the lock, which the parent sees in the
    // output.
    if (!session.acquire(dbFile, name, &holder)) {
        std::cout << "REFUSED " << holder.toStdString() << std::endl;
        return;
    }
    std::cout << "LOGGED IN" << std::endl;
    QFile input;
    if (input.open(stdin, QIODevice::ReadOnly))
        input.readAll(); // until the parent closes it
    session.release();
    closeDatabase();
}

OtherProgram::OtherProgram(const QString& dbFile, const QString& operatorName) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JXC_OTHER_SET"), dbFile);
    env.insert(QStringLiteral("JXC_OTHER_OPERATOR"), operatorName);
    // Offscreen lets the widget build of the child start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process.setProcessEnvironment(env);
    // Merged channels put the child's errors in m_output, which tests print when the log-in fails.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_also_run_disabled_tests"),
         QStringLiteral("--gtest_filter=" OTHER_PROGRAM_NAME(OTHER_PROGRAM_CHILD) ".LoggedIn")});
    // Polls the output every 100 ms for up to 60 seconds, or until the child ends.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
        m_process.waitForReadyRead(100);
        m_output += QString::fromUtf8(m_process.readAll());
        if (m_output.contains(QLatin1String("LOGGED IN"))) {
            m_loggedIn = true;
            return;
        }
        // A refusal returns with m_loggedIn left false.
        if (m_output.contains(QLatin1String("REFUSED")))
            return;
    }
}

OtherProgram::~OtherProgram() {
    exit();
}

void OtherProgram::exit() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    // Closing the input lets the child release its lock and end; if it has not ended within 30
    // seconds it is killed.
    if (!m_process.waitForFinished(30000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
    // Keeps the child's last output for diagnostics.
    m_output += QString::fromUtf8(m_process.readAll());
}
