#pragma once

#include <QString>
#include <QStringList>

// The entries written to the logs since it was made: the program's error log and, where the
// tests run on a server, the server's log (the file scripts/pg-test-server has the server write
// in its folder), only the entries of the sessions on `database`, so that other tests running
// meanwhile on the same server do not count. An entry is one line, with the lines that continue
// it (a statement of several lines).
class NewLogLines {
public:
    // `database`: the test's database on the server (ignored on files).
    explicit NewLogLines(const QString& database = {});

    QStringList program() const;
    // Empty off a server.
    QStringList server() const;

private:
    QString m_database;
    qint64 m_programFrom = 0;
    qint64 m_serverFrom = 0;
};

// The file the test server writes its log into; empty off a server.
QString testServerLogPath();
