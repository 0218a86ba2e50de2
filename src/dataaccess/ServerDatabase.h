#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QSqlDatabase;
struct ConnectionSettings;

// An account set on a PostgreSQL server. The catalogue row names the server, the database and
// the user; the password is never stored: it comes from the user's PostgreSQL password file
// (PGPASSFILE, else ~/.pgpass, mode 0600) or is typed at login and kept in memory only.
struct ServerTarget {
    QString host; // a name, an address, or the folder of the server's Unix socket
    int port = 5432;
    QString database;
    QString user;

    bool operator==(const ServerTarget&) const = default;
};

// The text that stands for a server set wherever a set's database file name goes
// (zt_dbname of the login, dbFileName): "pgsql:host=...;port=...;dbname=...;user=...".
QString serverKey(const ServerTarget& target);
bool isServerKey(const QString& key);
// The target of a key; raises DbError for a text that is not one.
ServerTarget serverTarget(const QString& key);
// How the set is named to the operator: "数据库 jxc（服务器 host:5432，用户 jxc）".
QString serverDescription(const ServerTarget& target);
// What is wrong with the fields of a target (an empty name, a character a key cannot hold),
// empty when nothing is.
QString checkServerTarget(const ServerTarget& target);

// The password typed for a server and user at login, kept in memory until the program ends.
void rememberServerPassword(const ServerTarget& target, const QString& password);
QString rememberedServerPassword(const ServerTarget& target);

// The user's PostgreSQL password file: PGPASSFILE when set, else ~/.pgpass.
QString passwordFilePath();
// Empty when the password file is missing or private; otherwise why it is refused (a file
// others may read). The server's client library would skip such a file in silence.
QString passwordFileFault();

// Opens `connection` on the server database. With requiredTables, the database must hold
// them (a database of this system). Raises DbError: Kind::Login when the server wants a
// password that neither the password file nor memory has, or refused the one given.
void openServerDatabase(const QString& connection, const ServerTarget& target,
                        const QStringList& requiredTables = {});

// What the program runs on every server connection it opens, before anything else. May run on
// a thread aside.
QStringList serverSessionStatements();
// Sets up an open server connection as the program's own, reading only: a write on it fails.
// May run on a thread aside: the counting thread sets up its connection with it.
void setUpReadingServerConnection(QSqlDatabase& db);
// Opens `connection` of the calling thread on the server database `source` names (the settings
// of an open connection), set up as setUpReadingServerConnection does. Raises DbError. May run
// on a thread aside (a reading's, AsideReadConnection).
void openReadingServerConnection(const QString& connection, const ConnectionSettings& source);
// What makes a statement running on the open server connection `db` stop with an error as soon
// as it can, callable from any thread (a short connection of the caller's asks the server to
// cancel it); empty when the connection cannot tell which it is. May run on a thread aside, in
// the thread that owns `db`.
std::function<void()> serverCanceller(const QSqlDatabase& db);

// The SQL functions the file databases get from the program (jround, isnumeric,
// pending_value), created in the server database; run when its tables are created.
void createServerFunctions(const QString& connection);
QStringList serverFunctionStatements();
// Creates them when the database lacks one (a set made by an older version).
void ensureServerFunctions(const QString& connection);

// What a server database holds before it becomes an account set.
enum class ServerDatabaseContent {
    Empty,   // no table yet: the set's tables are made in it
    Ours,    // the tables of an account set (made from another computer): it is used as it is
    Foreign, // tables of something else: refused
};
// Connects to the database (a DbError when it cannot) and says what it holds.
ServerDatabaseContent inspectServerDatabase(const ServerTarget& target);
// Makes every table of an account set, with its seed rows and the SQL functions, in the empty
// server database. The working connection is left closed.
void createServerSetTables(const ServerTarget& target);
