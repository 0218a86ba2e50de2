/*
 * Copies a valid connection's driver, database, host, port, login and options into plain values,
 * and adds a new named connection from them; an invalid connection yields settings with an empty
 * driver.
 */
#include "platform/grid/ConnectionSettings.h"

ConnectionSettings ConnectionSettings::of(const QSqlDatabase& db) {
    ConnectionSettings s;
    if (!db.isValid())
        return s;
    s.driver = db.driverName();
    s.database = db.databaseName();
    s.host = db.hostName();
    s.port = db.port();
    s.user = db.userName();
    s.password = db.password();
    s.options = db.connectOptions();
    return s;
}

QSqlDatabase ConnectionSettings::add(const QString& name) const {
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
    db.setDatabaseName(database);
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setPassword(password);
    db.setConnectOptions(options);
    return db;
}
