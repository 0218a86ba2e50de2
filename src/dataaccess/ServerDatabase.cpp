/*
 * Connects the program to an account set kept on a PostgreSQL server through Qt's QPSQL driver.
 * Server targets are written as connection keys and read back from them, checked before use, and
 * described for messages; passwords typed at login stay in a process-wide table keyed by host,
 * port and user. openServerDatabase opens a named connection, applies the session settings, checks
 * the required tables and installs the SQL functions and || operators the program's statements
 * call, while openAndSetUp removes the connection on any failure so its name can be used again.
 * Other helpers classify a database's content, create the set's tables and cancel a running
 * statement from a second connection.
 */
#include "dataaccess/ServerDatabase.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ErrorLog.h"
#include "dataaccess/Schema.h"
#include "dataaccess/SqlDialect.h"
#include "platform/grid/ConnectionSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <atomic>
#include <sys/stat.h>

namespace {

// Every server key begins with this prefix; isServerKey tells server keys from others by it alone.
const QString kPrefix = QStringLiteral("pgsql:");

// A function-local static, created on first use and kept until the process ends; nothing here
// removes an entry.
QHash<QString, QString>& passwords() {
    static QHash<QString, QString> typed;
    return typed;
}

// The database name is left out, so one typed password serves every database of that user on that
// host and port: host "db", port 5432, user "jxc" gives "db\n5432\njxc".
QString passwordKey(const ServerTarget& t) {
    return t.host + QLatin1Char('\n') + QString::number(t.port) + QLatin1Char('\n') + t.user;
}

// The functions every account-set database offers its statements. Rounding reproduces the
// program's own (roundTo): half away from zero at the decimals after a nudge of 1e-9 away
// from zero, with the same double arithmetic (pow gives powers of ten exactly, and the
// fractional part of a double is exact), so both databases store the same bits.
const char* const kFunctions[] = {
    "create extension if not exists citext",
    "create or replace function jround_half(y double precision) returns double precision "
    "language sql immutable parallel safe as "
    "$$ select trunc(y) + case when y - trunc(y) >= 0.5 then 1 else 0 end $$",
    "create or replace function jround(v double precision, d integer default 0) "
    "returns double precision language sql immutable parallel safe as "
    "$$ select case when v is null or v in ('NaN', 'Infinity', '-Infinity') then v "
    "else sign(v) * jround_half((abs(v) + cast(1e-9 as double precision)) * "
    "power(cast(10 as double precision), d)) / power(cast(10 as double precision), d) "
    "+ cast(0 as double precision) end $$",
    // SQLite's round(x, n) of a double: half away from zero on its decimal digits.
    "create or replace function round(v double precision, d integer) returns double precision "
    "language sql immutable parallel safe as "
    "$$ select cast(round(cast(v as numeric), d) as double precision) $$",
    // A double joined to text reads as SQLite writes it: "5.0" for a whole number, else up to
    // 15 significant digits ("5.67").
    "create or replace function jtext(v double precision) returns text "
    "language sql immutable parallel safe as $$ select case when v = trunc(v) and abs(v) < 1e15 "
    "then cast(cast(v as numeric) as text) || '.0' else cast(cast(v as numeric) as text) end $$",
    "create or replace function jcat(a double precision, b text) returns text "
    "language sql immutable parallel safe as $$ select jtext(a) || b $$",
    "create or replace function jcat(a text, b double precision) returns text "
    "language sql immutable parallel safe as $$ select a || jtext(b) $$",
    // Whole-number columns keep their plain form (an exact match beats the double's).
    "create or replace function jcat(a bigint, b text) returns text "
    "language sql immutable parallel safe as $$ select cast(a as text) || b $$",
    "create or replace function jcat(a text, b bigint) returns text "
    "language sql immutable parallel safe as $$ select a || cast(b as text) $$",
    "create or replace function jcat(a integer, b text) returns text "
    "language sql immutable parallel safe as $$ select cast(a as text) || b $$",
    "create or replace function jcat(a text, b integer) returns text "
    "language sql immutable parallel safe as $$ select a || cast(b as text) $$",

    // IsNumeric of a number, or of a text that reads as one (as the program reads numbers).
    "create or replace function isnumeric(v double precision) returns integer "
    "language sql immutable parallel safe as $$ select case when v is null then 0 else 1 end $$",
    "create or replace function isnumeric(v bigint) returns integer "
    "language sql immutable parallel safe as $$ select case when v is null then 0 else 1 end $$",
    "create or replace function isnumeric(v text) returns integer "
    "language sql immutable parallel safe as $$ select case when v ~ "
    "'^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?\\s*$' or v ~* "
    "'^\\s*[-+]?(inf|infinity|nan)\\s*$' then 1 else 0 end $$",
    // The values a walk computed for many rows, staged by the data layer in a temporary
    // table of the session (see PendingRowValues).
    "create or replace function pending_value(i bigint, c integer) returns double precision "
    "language plpgsql stable as $$ begin "
    "if c < 0 then return (select count(*) from pg_temp.jxc_pending where pid = i); end if; "
    "return (select v[c + 1] from pg_temp.jxc_pending where pid = i); end $$",
};

// Operators || of a number and a text, by their argument types.
const char* const kConcatOperators[][2] = {
    {"double precision", "text"}, {"text", "double precision"}, {"bigint", "text"},
    {"text", "bigint"},           {"integer", "text"},          {"text", "integer"},
};

// Prefers the server's own message to the driver's and logs it. The text decides the kind:
// "password" gives a Login error, "does not exist" a Missing one saying the database was not
// found, and anything else a Missing one about reaching the server; the raw text goes along as
// detail.
DbError connectionError(const ServerTarget& target, const QSqlError& e) {
    const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    writeErrorLog(serverDescription(target) + QStringLiteral(": ") + text);
    if (text.contains(QLatin1String("password"), Qt::CaseInsensitive))
        return DbError(DbError::Kind::Login,
                       QStringLiteral("数据库服务器拒绝了登录：需要正确的密码。\r\n\r\n%1")
                           .arg(serverDescription(target)),
                       text);
    if (text.contains(QLatin1String("does not exist")))
        return DbError(DbError::Kind::Missing,
                       QStringLiteral("数据库服务器上找不到%1").arg(serverDescription(target)),
                       text);
    return DbError(DbError::Kind::Missing,
                   QStringLiteral("无法连接数据库服务器：%1\r\n\r\n请检查服务器是否已启动、网络"
                                  "是否连通。")
                       .arg(serverDescription(target)),
                   text);
}

// One query object runs the statements in order and stops at the first failure; those already run
// stay in effect, since no transaction is opened here.
void runAll(QSqlDatabase& db, const QStringList& statements) {
    QSqlQuery q(db);
    for (const QString& sql : statements)
        if (!q.exec(sql))
            throw statementError(q.lastError(), sql);
}

// Opens `db`, added as `connection` to `target`, and sets it up with `setUp`; when either fails
// the connection is closed and removed, and the error raised.
void openAndSetUp(QSqlDatabase& db, const QString& connection, const ServerTarget& target,
                  const std::function<void()>& setUp) {
    // db is reset before removeDatabase so that no handle still refers to the connection being
    // removed.
    if (!db.open()) {
        const QSqlError e = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        throw connectionError(target, e);
    }
    // A failing setUp also closes the open connection before removing it, then rethrows the same
    // exception.
    try {
        setUp();
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        throw;
    }
}

} // namespace

// host "h", port 5432, database "d", user "u" gives "pgsql:host=h;port=5432;dbname=d;user=u";
// serverTarget splits on ';' and '=', which checkServerTarget refuses in these fields.
QString serverKey(const ServerTarget& t) {
    return kPrefix + QStringLiteral("host=%1;port=%2;dbname=%3;user=%4")
                         .arg(t.host)
                         .arg(t.port)
                         .arg(t.database, t.user);
}

bool isServerKey(const QString& key) {
    return key.startsWith(kPrefix);
}

// Unknown names are skipped and a later duplicate overwrites an earlier one; a port that does not
// read as a number becomes 0 and is refused. An empty host is accepted.
ServerTarget serverTarget(const QString& key) {
    if (!isServerKey(key))
        throw DbError(QStringLiteral("“%1”不是数据库服务器的连接").arg(key));
    ServerTarget t;
    t.port = 0;
    const QStringList parts = key.mid(kPrefix.size()).split(QLatin1Char(';'));
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        const QString name = part.left(eq);
        const QString value = part.mid(eq + 1);
        if (name == u"host")
            t.host = value;
        else if (name == u"port")
            t.port = value.toInt();
        else if (name == u"dbname")
            t.database = value;
        else if (name == u"user")
            t.user = value;
    }
    if (t.port <= 0 || t.database.isEmpty() || t.user.isEmpty())
        throw DbError(QStringLiteral("“%1”不是数据库服务器的连接").arg(key));
    return t;
}

// An empty host is shown as localhost.
QString serverDescription(const ServerTarget& t) {
    return QStringLiteral("数据库 %1（服务器 %2:%3，用户 %4）")
        .arg(t.database, t.host.isEmpty() ? QStringLiteral("localhost") : t.host)
        .arg(t.port)
        .arg(t.user);
}

// Returns an empty string when the target is usable, else the first problem found, testing
// database, user, port and then the characters. White space is refused only at either end of a
// field.
QString checkServerTarget(const ServerTarget& t) {
    if (t.database.trimmed().isEmpty())
        return QStringLiteral("数据库名必须填写！");
    if (t.user.trimmed().isEmpty())
        return QStringLiteral("数据库用户必须填写！");
    if (t.port <= 0 || t.port > 65535)
        return QStringLiteral("端口必须是1到65535之间的数字！");
    for (const QString& field : {t.host, t.database, t.user})
        if (field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('=')) ||
            field.contains(QLatin1Char('\'')) || field.contains(QLatin1Char('\\')) ||
            field != field.trimmed())
            return QStringLiteral(
                "服务器、数据库名和用户中不能含有空格、分号、等号、引号或反斜杠！");
    return {};
}

// Replaces any password remembered for the same host, port and user; an empty one reads back as
// none.
void rememberServerPassword(const ServerTarget& target, const QString& password) {
    passwords().insert(passwordKey(target), password);
}

QString rememberedServerPassword(const ServerTarget& target) {
    return passwords().value(passwordKey(target));
}

// PGPASSFILE when set, else .pgpass in the home directory, libpq's default place.
QString passwordFilePath() {
    const QString set = qEnvironmentVariable("PGPASSFILE");
    return set.isEmpty() ? QDir::homePath() + QStringLiteral("/.pgpass") : set;
}

// A missing file is no fault (stat fails, empty result). A file that is not regular, or has any
// group or other permission bit, is refused: mode 0640 fails on the group read bit, 0600 passes.
QString passwordFileFault() {
    const QString path = passwordFilePath();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("数据库密码文件 %1 不是普通文件，不能使用！").arg(path);
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("数据库密码文件 %1 其他用户也可以读取，不能使用！\r\n\r\n"
                              "请执行 chmod 600 %1 后再试。")
            .arg(path);
    return {};
}

// Any connection already under this name is closed first. The password file is checked only when
// no password is remembered, the case in which libpq reads it.
void openServerDatabase(const QString& connection, const ServerTarget& target,
                        const QStringList& requiredTables) {
    closeConnection(connection);
    const QString password = rememberedServerPassword(target);
    if (password.isEmpty())
        if (const QString fault = passwordFileFault(); !fault.isEmpty())
            throw DbError(DbError::Kind::Login, fault, fault);
    // The driver plugin decides validity; without QPSQL the connection is removed again before the
    // error.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
    if (!db.isValid()) {
        QSqlDatabase::removeDatabase(connection);
        throw DbError(
            QStringLiteral("本机缺少PostgreSQL数据库驱动（Qt的QPSQL），无法连接数据库服务器！"));
    }
    db.setHostName(target.host);
    db.setPort(target.port);
    db.setDatabaseName(target.database);
    db.setUserName(target.user);
    if (!password.isEmpty())
        db.setPassword(password);
    // The host name tells other sessions where a login is held (see SessionLock).
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=jxc@%1")
                             .arg(QSysInfo::machineHostName().left(40).remove(QLatin1Char(';'))));
    // Session settings come first so that the table checks already run under them. Functions are
    // installed only when tables were required, so a database only being looked at is left as
    // found.
    openAndSetUp(db, connection, target, [&] {
        runAll(db, serverSessionStatements());
        for (const QString& table : requiredTables)
            if (!tableExists(table, connection))
                throw DbError(
                    DbError::Kind::NotOurs,
                    QStringLiteral("%1 不是本系统的数据库").arg(serverDescription(target)),
                    QStringLiteral("no table ") + table);
        if (!requiredTables.isEmpty())
            ensureServerFunctions(connection);
    });
}

// lock_timeout makes a statement that waits for a lock fail after busyTimeout() instead of waiting
// without end; client_min_messages=warning keeps notices, such as those of "if not exists", from
// the client.
QStringList serverSessionStatements() {
    return {QStringLiteral("set client_min_messages=warning"),
            QStringLiteral("set lock_timeout=%1").arg(busyTimeout())};
}

// Every later transaction on the connection is read only, so any write is refused by the server.
void setUpReadingServerConnection(QSqlDatabase& db) {
    runAll(db,
           serverSessionStatements() +
               QStringList{QStringLiteral("set session characteristics as transaction read only")});
}

// The target is assembled only so that a failure to open is reported and logged like any other
// server connection.
void openReadingServerConnection(const QString& connection, const ConnectionSettings& source) {
    QSqlDatabase db = source.add(connection);
    ServerTarget target;
    target.host = source.host;
    target.port = source.port;
    target.database = source.database;
    target.user = source.user;
    openAndSetUp(db, connection, target, [&db] { setUpReadingServerConnection(db); });
}

// Reads the backend's process id while the connection is idle; when that fails the returned
// function is empty and callers must test it before calling.
std::function<void()> serverCanceller(const QSqlDatabase& db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select pg_backend_pid()")) || !q.next())
        return {};
    const qint64 pid = q.value(0).toLongLong();
    q.finish();
    // Captures the connection settings and the pid by value, so the canceller does not depend on
    // the original connection's lifetime.
    return [source = ConnectionSettings::of(db), pid] {
        // A connection of its own for the moment: the one to stop is busy with its statement.
        static std::atomic<int> made{0};
        // A counter shared by every canceller gives each call its own connection name, so calls
        // made at the same time do not collide.
        const QString name = QStringLiteral("jxc-cancel-%1").arg(++made);
        {
            QSqlDatabase cancel = source.add(name);
            if (cancel.open()) {
                QSqlQuery stop(cancel);
                stop.prepare(QStringLiteral("select pg_cancel_backend(?)"));
                stop.addBindValue(pid);
                stop.exec();
                stop.finish();
            }
            cancel.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
}

// Functions come in table order because SQL function bodies are checked at creation: jround_half
// before jround, jtext before jcat. Then one DO block per operator creates || only when none of
// those argument types exists, since create operator has no "if not exists"; each resolves jcat by
// its argument types.
QStringList serverFunctionStatements() {
    QStringList statements;
    for (const char* sql : kFunctions)
        statements << QString::fromLatin1(sql);
    for (const auto& [left, right] : kConcatOperators)
        statements << QStringLiteral(
                          "do $$ begin if not exists (select 1 from pg_operator where oprname = "
                          "'||' and oprleft = '%1'::regtype and oprright = '%2'::regtype) then "
                          "create operator || (leftarg = %1, rightarg = %2, function = jcat); "
                          "end if; end $$")
                          .arg(QLatin1String(left), QLatin1String(right));
    return statements;
}

// Takes the already open connection without trying to open it again.
void createServerFunctions(const QString& connection) {
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    runAll(db, serverFunctionStatements());
}

// The seven names cover 14 overloads in kFunctions (jcat 6, isnumeric 3, one each for the rest),
// counted only in the current schema, so the built-in round does not count. With fewer, every
// statement runs again, which "create or replace" and the guarded operators allow.
void ensureServerFunctions(const QString& connection) {
    const QString count = variantText(
        selectRecords(
            QStringLiteral(
                "select count(*) from pg_proc where proname in "
                "('jround','jround_half','isnumeric','pending_value','round','jtext','jcat') and "
                "pronamespace=cast(current_schema() as regnamespace)"),
            {}, connection)
            .value(0)
            .value(0));
    if (count.toInt() < 14)
        createServerFunctions(connection);
}

// Empty when the current schema has no tables, Ours when both jxc_xtcs and jxc_admin are there,
// Foreign otherwise. The connection is closed on every path, a throw included.
ServerDatabaseContent inspectServerDatabase(const ServerTarget& target) {
    const QString connection = QStringLiteral("jxc_inspect");
    openServerDatabase(connection, target);
    ServerDatabaseContent content = ServerDatabaseContent::Foreign;
    try {
        const int tables =
            variantText(selectRecords(QStringLiteral("select count(*) from information_schema."
                                                     "tables where table_schema=current_schema()"),
                                      {}, connection)
                            .value(0)
                            .value(0))
                .toInt();
        if (tables == 0)
            content = ServerDatabaseContent::Empty;
        else if (tableExists(QStringLiteral("jxc_xtcs"), connection) &&
                 tableExists(QStringLiteral("jxc_admin"), connection))
            content = ServerDatabaseContent::Ours;
    } catch (...) {
        closeConnection(connection);
        throw;
    }
    closeConnection(connection);
    return content;
}

// The working connection is closed before and after, also when creating the tables fails, so no
// connection to the new set is left open.
void createServerSetTables(const ServerTarget& target) {
    closeDatabase();
    openServerDatabase(kWorkConnection, target);
    try {
        createAllTables();
    } catch (...) {
        closeDatabase();
        throw;
    }
    closeDatabase();
}
