#pragma once

#include <QProcess>
#include <QString>

// Another copy of the program logged in on an account set: this test program started again,
// running its OtherProgramChild.LoggedIn (OtherProgramWindowChild in the window program), which
// connects to the set of the data folder (JXC_HOME) and holds the operator's session as a login
// does, until its input closes.
class OtherProgram {
public:
    // Starts it and waits until it is logged in; loggedIn() says whether it got there.
    OtherProgram(const QString& dbFile, const QString& operatorName);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    bool loggedIn() const { return m_loggedIn; }
    // What it printed, for a failure's message.
    QString output() const { return m_output; }
    // Logs out and ends; waits until it has.
    void exit();

private:
    QProcess m_process;
    QString m_output;
    bool m_loggedIn = false;
};
