#pragma once

#include <QSqlDatabase>
#include <QString>

// What a connection of another thread needs to reach the database an open connection is on:
// its driver, its file or server database, and how it logs in. Taken in the connection's own
// thread; a connection made from it is the calling thread's.
struct ConnectionSettings {
    QString driver; // empty: none
    QString database;
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString options;

    static ConnectionSettings of(const QSqlDatabase& db);
    bool isEmpty() const { return driver.isEmpty(); }
    bool onServer() const { return driver == QLatin1String("QPSQL"); }
    // Adds a connection of the calling thread named `name` with these settings, not yet open.
    QSqlDatabase add(const QString& name) const;

    bool operator==(const ConnectionSettings&) const = default;
};
