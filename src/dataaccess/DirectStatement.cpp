/*
 * Runs a statement either straight on a connection's SQLite handle or, on a server (QPSQL)
 * connection, through a prepared QSqlQuery, behind one interface of bind, next, run and column
 * reads. Statements are kept per connection and per SQL text, so each is prepared once and reset
 * on every cached() call. The working connection's statements sit in one static cache, and each
 * thread's aside connection has its own thread_local cache. On a server, binds only fill m_values;
 * they go to the query when it executes, which for a select happens lazily at the first next().
 * finalizeDirectStatements drops a connection's entries, destroying and so finalizing them.
 */
#include "dataaccess/DirectStatement.h"

#include "dataaccess/AsideReadConnection.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/PendingRowValues.h"
#include "dataaccess/StalePlan.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <sqlite3.h>

namespace {

using Statements = QHash<QString, std::shared_ptr<DirectStatement>>;

// Only the working connection's statements live here; cached() picks it by comparing the
// connection name with kWorkConnection.
QHash<QString, Statements>& cache() {
    static QHash<QString, Statements> statements;
    return statements;
}

// The statements of the calling thread's aside reading connection (AsideReadConnection).
QHash<QString, Statements>& threadCache() {
    thread_local QHash<QString, Statements> statements;
    return statements;
}

// A closed or absent connection does not count as a server, so cached() goes to handleOf, which
// throws.
bool isServer(const QString& connection) {
    const QSqlDatabase db = QSqlDatabase::database(connection, false);
    return db.isOpen() && db.driverName() == QLatin1String("QPSQL");
}

// The single-argument DbError makes this a Refusal, with no database detail beyond the message.
sqlite3* handleOf(const QString& connection) {
    sqlite3* const handle = sqliteHandle(QSqlDatabase::database(connection, false));
    if (!handle)
        throw DbError(QStringLiteral("数据库连接未打开"));
    return handle;
}

} // namespace

DirectStatement& DirectStatement::cached(const QString& sql) {
    const QString& connection = threadConnection(kWorkConnection);
    // Any connection other than kWorkConnection is taken to be the calling thread's aside one.
    Statements& statements = (connection == kWorkConnection ? cache() : threadCache())[connection];
    auto it = statements.find(sql);
    // A prepare that fails throws from the constructor, so nothing is inserted and the next call
    // tries again.
    if (it == statements.end())
        it = statements.insert(sql, std::shared_ptr<DirectStatement>(
                                        isServer(connection)
                                            ? new DirectStatement(sql)
                                            : new DirectStatement(handleOf(connection), sql)));
    DirectStatement& s = **it;
    // Resetting here gives every caller a fresh statement with cleared values, even if the
    // previous walk stopped before its last row.
    s.reset();
    return s;
}

void DirectStatement::reset() {
    if (m_query) {
        m_query->finish();
        // Nulls of the same count replace the values, so every parameter slot found by the
        // constructor stays.
        m_values = QVariantList(m_values.size());
        m_ran = false;
        return;
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

DirectStatement::DirectStatement(const QString& given) : m_sql(given) {
    // m_sql keeps the text as given, so error messages show it rather than the rewritten form.
    const QString sql = pendingUpdateOnServer(given);
    // ?N becomes a plain ? that takes parameter N; quoted text is left alone.
    QString text;
    int next = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A doubled quote inside a literal toggles twice, so the scan stays inside the literal.
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u'?') {
            text.append(c);
            continue;
        }
        qsizetype j = i + 1;
        while (j < sql.size() && sql.at(j).isDigit())
            ++j;
        // For "a=?2 and b=?" the ?2 takes parameter 1 and the plain ? takes 0 (next counts only
        // plain ones), giving m_placeholders [1, 0] and two values.
        const int index = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() - 1 : next++;
        m_placeholders.append(index);
        m_values.resize(std::max<qsizetype>(m_values.size(), index + 1));
        text.append(u'?');
        // The loop's ++i then lands on the first character after the digits.
        i = j - 1;
    }
    m_readsPending = given.contains(QLatin1String("pending_value("));
    if (m_readsPending)
        ensurePendingTable();
    m_query = std::make_unique<QSqlQuery>(
        QSqlDatabase::database(threadConnection(kWorkConnection), false));
    m_query->setForwardOnly(false);
    if (!m_query->prepare(text))
        fail();
}

DirectStatement::DirectStatement(sqlite3* db, const QString& sql) : m_db(db), m_sql(sql) {
    const QByteArray utf8 = sql.toUtf8();
    // The persistent flag matches the statement's life in the cache, until its connection closes.
    if (sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                           &m_stmt, nullptr) != SQLITE_OK)
        fail();
}

DirectStatement::~DirectStatement() {
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void DirectStatement::fail() const {
    if (m_query)
        throw statementError(m_query->lastError(), m_sql);
    // SQLite's own message, then the statement on its next line.
    throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral("\n") + m_sql);
}

void DirectStatement::execServer() {
    const QString& connection = threadConnection(kWorkConnection);
    checkAsideGoesOn(connection);
    // Staged before every execution, so each run sees the current pending values.
    if (m_readsPending)
        stagePendingValues();
    // Positional ? i receives the value of the parameter it names, so a ?N used twice is bound
    // twice.
    for (int i = 0; i < m_placeholders.size(); ++i)
        m_query->bindValue(i, m_values.at(m_placeholders.at(i)));
    if (!execPrepared(*m_query, connection))
        fail();
}

bool DirectStatement::serverNext() {
    // The query runs on the first next() with the values bound so far, and runs again after the
    // last row, because m_ran is cleared.
    if (!m_ran) {
        execServer();
        m_ran = true;
    }
    if (m_query->next())
        return true;
    m_query->finish();
    m_ran = false;
    return false;
}

DirectStatement& DirectStatement::bind(int index, double value) {
    if (m_query) {
        m_values[index] = value;
        return *this;
    }
    // SQLite counts parameters from 1; this class counts them from 0.
    sqlite3_bind_double(m_stmt, index + 1, value);
    return *this;
}

DirectStatement& DirectStatement::bind(int index, qint64 value) {
    if (m_query) {
        m_values[index] = value;
        return *this;
    }
    sqlite3_bind_int64(m_stmt, index + 1, value);
    return *this;
}

DirectStatement& DirectStatement::bind(int index, const QString& value) {
    if (m_query) {
        // Text, never null, as SQLite binds it (an empty text stays an empty text).
        m_values[index] = value.isNull() ? QStringLiteral("") : value;
        return *this;
    }
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(m_stmt, index + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

DirectStatement& DirectStatement::bindText(int index, QByteArrayView utf8) {
    if (m_query) {
        // An empty view becomes an empty text, never a null, as in bind(QString).
        m_values[index] = utf8.isEmpty() ? QStringLiteral("") : QString::fromUtf8(utf8);
        return *this;
    }
    // With SQLITE_TRANSIENT SQLite copies the bytes, so the caller's buffer may go right after the
    // call.
    sqlite3_bind_text(m_stmt, index + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

bool DirectStatement::next() {
    if (m_query)
        return serverNext();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // The statement is reset on done or error alike, so its next use starts from the first row.
    sqlite3_reset(m_stmt);
    if (rc != SQLITE_DONE)
        fail();
    return false;
}

void DirectStatement::finish() {
    if (m_query) {
        m_query->finish();
        m_ran = false;
        return;
    }
    sqlite3_reset(m_stmt);
}

int DirectStatement::run() {
    if (m_query) {
        execServer();
        const int changed = m_query->numRowsAffected();
        m_query->finish();
        m_ran = false;
        return changed;
    }
    // Steps until done; sqlite3_changes then reports the rows changed by the connection's latest
    // insert, update or delete.
    while (next()) {
    }
    return sqlite3_changes(m_db);
}

bool DirectStatement::isNull(int column) const {
    if (m_query)
        return m_query->isNull(column);
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

double DirectStatement::real(int column) const {
    if (m_query)
        return m_query->value(column).toDouble();
    return sqlite3_column_double(m_stmt, column);
}

qint64 DirectStatement::integer(int column) const {
    if (m_query)
        return m_query->value(column).toLongLong();
    return sqlite3_column_int64(m_stmt, column);
}

QString DirectStatement::text(int column) const {
    if (m_query)
        return m_query->value(column).toString();
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(utf8, sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView DirectStatement::utf8(int column) const {
    if (m_query) {
        // Each column keeps its own converted bytes here, so a view stays valid until utf8() is
        // called again for that column.
        if (m_bytes.size() <= column)
            m_bytes.resize(column + 1);
        m_bytes[column] = m_query->value(column).toString().toUtf8();
        return m_bytes.at(column);
    }
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(m_stmt, column));
}

bool DirectStatement::textIs(int column, const char* ascii) const {
    if (m_query)
        return m_query->value(column).toString().compare(QLatin1String(ascii),
                                                         Qt::CaseInsensitive) == 0;
    const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // A NULL column has no text pointer and compares false.
    return value && sqlite3_stricmp(value, ascii) == 0;
}

void finalizeDirectStatements(const QString& connection) {
    // An aside connection's entries are in the calling thread's cache, so they are removed only
    // when called on that thread.
    if (isAsideConnection(connection))
        threadCache().remove(connection);
    else
        cache().remove(connection);
}
