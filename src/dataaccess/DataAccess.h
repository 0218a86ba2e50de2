#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

class DbError;
class DmQuery;
class QSqlDatabase;
enum class CachePurpose;
struct sqlite3;

// The connections of the data module: the working database of the current account set and
// the account-set catalogue.
inline const QString kWorkConnection = QStringLiteral("ADOConn");
inline const QString kCatalogConnection = QStringLiteral("ADOConnZT");

// The built-in account set and the catalogue, inside dataDir()/data.
inline const QString kBuiltInDbFile = QStringLiteral("jxc.db");
inline const QString kCatalogDbFile = QStringLiteral("codeinfo.db");

// dataDir()/data/<file>
QString databasePath(const QString& fileName);

// Every routine below raises DbError on failure. Values are always bound, never pasted
// into the statement: write "?" placeholders (or ":name" ones, bound in order). Those that say
// they may run on a thread aside run there on the thread's AsideReadConnection
// (threadConnection), with their own statements, and on the working connection elsewhere.

// The error a failed statement raises: the operator's message in the program's own words
// (another operator busy, a read-only file, a full disk, a damaged file, or a plain failure),
// with what the database said and the statement written to the error log.
DbError statementError(const QSqlError& error, const QString& sql);
// The same, without writing the error log when the database was only busy (locked by another
// connection, or changed since the transaction began reading) or the statement was interrupted
// (the program's own background work stopped as its file closes): for work the program tries
// again by itself later. Both may run on a thread aside.
DbError quietStatementError(const QSqlError& error, const QString& sql);
// The busy message ("其他操作员正在保存数据，数据库暂时无法写入，请稍后再试！") of a write that
// gave up waiting for another connection's lock, with what happened for the error log.
DbError busyError(const QString& detail);

// How long a statement waits for another connection's write to end before it gives up with
// the busy message (15 s); applies to open connections and to those opened later. busyTimeout
// may run on a thread aside (a connection opened there takes it); setBusyTimeout is called
// while none runs.
int busyTimeout();
void setBusyTimeout(int ms);

// The SQLite connection under an open connection to a database file; null for a server's or
// a closed one. May run on a thread aside, for a connection of that thread.
sqlite3* sqliteHandle(const QSqlDatabase& db);

// May run on a thread aside.
QSqlQuery prepareQuery(const QString& connection, const QString& sql,
                       const QVariantList& binds = {});

// A value as the text a window shows or compares: null is the empty text; numbers never
// come out in exponent form and carry no trailing zeros. May run on a thread aside.
QString variantText(const QVariant& value);

void setSqlText(DmQuery& query, const QString& sql, const QVariantList& binds = {});
// First field of the first row as text; the empty text when there is no row or it is null.
// May run on a thread aside.
QString getScalar(const QString& sql, const QVariantList& binds = {});
QString getCatalogScalar(const QString& sql, const QVariantList& binds = {});
// Runs an insert, update, delete or DDL statement; returns the rows it touched. May run on a
// thread aside (where its connection only reads: a write fails there).
int execSql(const QString& sql, const QVariantList& binds = {});
// The same on `connection`. May run on a thread aside, for a connection of that thread (the
// working connection's name: the one standing in there).
int execSqlOn(const QString& connection, const QString& sql, const QVariantList& binds = {});
// Runs statements without values, in one round trip to a server (one after the other on a
// file), and raises the error of the first that fails, whichever it is.
void execStatementsOn(const QString& connection, const QStringList& statements);
// Opens the module's QuerySelect on the statement and hands it back.
DmQuery& openSelect(const QString& sql, const QVariantList& binds = {});
void openQuery(DmQuery& query, const QString& sql, const QVariantList& binds = {});
// Every row of a select, read at once; for routines that walk a small result. May run on a
// thread aside.
QList<QSqlRecord> selectRecords(const QString& sql, const QVariantList& binds = {},
                                const QString& connection = kWorkConnection);
// A statement prepared once per connection and kept until the connection closes, for
// routines that run the same statement many times (the ledger walks). Its last result is
// finished before it is handed out; bind with bindValue(i, v) and run with execCached. The
// caller must be done with it before calling anything that may use the same statement. May run
// on a thread aside, which keeps its own statements with its connection.
QSqlQuery& cachedQuery(const QString& sql, const QString& connection = kWorkConnection);
void execCached(QSqlQuery& query); // raises DbError; may run on a thread aside

// Searches with LIKE: a search text is cut to kSearchTextLimit characters (a pasted page of
// text would make the pattern too long for the database), and LIKE's wildcards in it (% and
// _) match only themselves. Bind the pattern and write the test as column + kLikeEscape. The
// three below only make text: they may run on a thread aside.
inline constexpr int kSearchTextLimit = 100;
inline const QString kLikeEscape = QStringLiteral(" like ? escape '!'");
// The text with %, _ and the escape character itself escaped.
QString likeEscaped(const QString& text);
// "%text%": the text anywhere.
QString likeContains(const QString& text);
// "text%": the text at the start.
QString likeStarts(const QString& text);

// A column as a term that the planner will not answer from an index when `hidden` holds, for
// a condition that keeps most of a table (a scan in the table's own order is then faster than
// the index); the column as it is otherwise. May run on a thread aside.
QString withoutIndex(const QString& column, bool hidden);

// Makes a query that walks its result row by row read it forward only where the database
// allows other statements on the connection while the walk goes on (a file); on a server the
// result is read whole when it runs. Call before prepare. May run on a thread aside.
void setForwardWalk(QSqlQuery& query);

// The id of the row an insert on the working connection made last.
qint64 lastInsertId();

// May run on a thread aside, for a connection of that thread.
bool tableExists(const QString& table, const QString& connection = kWorkConnection);
// Whether the working connection's table has the column (false when there is no such table).
bool hasColumn(const QString& table, const QString& column);
// Drops the working connection's table when it exists (during long work aside, LongWork.h);
// swallows every error.
void dropTableIfExists(const QString& table);

// (Re)connects the working connection to data/<fileName>, or to the server database a
// server key names (see ServerDatabase.h). The file must exist and be a database of this
// system; the error names the file.
void connectDatabase(const QString& fileName);
// The file name the working connection is on ("jxc.db"), empty when closed.
QString currentDatabaseFile();
void closeDatabase();
void connectCatalog();
void disconnectCatalog();

// Opens a connection on a SQLite file with the system's settings (WAL, busy time-out, SQL
// functions). With mustExist the file has to be there already, be writable in a writable
// folder and hold the required tables; the error says which of these failed (or that the
// disk is full or the file damaged) and names the file.
void openDatabaseFile(const QString& connection, const QString& path, bool mustExist,
                      const QStringList& requiredTables = {});
void closeConnection(const QString& connection);
// Opens a connection of the calling thread (a thread of the program's own, not the window's) to
// a database file of this system, with the program's settings and SQL functions and the page
// cache of `cache` (CachePolicy.h); answers its SQLite handle. Closed by the same thread
// (QSqlDatabase::removeDatabase). Raises DbError.
sqlite3* openThreadConnection(const QString& connection, const QString& path, CachePurpose cache);

// The size of the write-ahead log file of a connection to a database file (0 where there is
// none).
qint64 logFileBytes(const QSqlDatabase& db);
// Writes the write-ahead log back into the database file, and cuts a long log file back
// where nobody uses it; for idle moments and exit, so that operators' commits do not wait on
// it. Interrupted, or kept from its work by another connection, it raises DbError without
// writing the error log. May run on a thread aside: the background thread runs it on its own
// connection to the file (the idle checkpoint, after a month-end build step).
void checkpointDatabase(const QString& connection = kWorkConnection);
