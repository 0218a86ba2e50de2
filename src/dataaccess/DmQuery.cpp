/*
 * Runs a named paged query, either at once or after a caller's reading step, and raises DbError
 * when it fails. openAfterReading runs the reading in the caller's thread unless the connection is
 * open on a database file or a server. In that case it hands the reading to runAfter as a
 * Preparation. The Preparation's aside part runs the reading on an AsideReadConnection and then
 * reads the first rows, and its interrupt part can stop that connection. Name-based value lookups
 * raise DbError for an unknown field, and readRest totals the remaining rows by stepping SQLite
 * directly when the driver exposes its statement.
 */
#include "dataaccess/DmQuery.h"

#include "dataaccess/AsideReadConnection.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "platform/grid/ConnectionSettings.h"

#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlResult>
#include <mutex>
#include <sqlite3.h>

DmQuery::DmQuery(const QString& name, const QString& connection, QObject* parent)
    : PagedQueryModel(connection, parent), m_name(name) {
    setObjectName(name);
}

void DmQuery::setSqlText(const QString& sql, const QVariantList& binds) {
    setStatement(sql, binds);
}

void DmQuery::open() {
    QString error;
    // A database error from the failed run is preferred and is raised with the statement text;
    // otherwise the message that run wrote into `error` is raised.
    if (!run(&error)) {
        if (lastError().type() != QSqlError::NoError)
            throw statementError(lastError(), sqlText());
        throw DbError(error);
    }
}

void DmQuery::open(const QString& sql, const QVariantList& binds, const Limits& limits,
                   const QString& countingSql, const QVariantList& countingBinds) {
    // Limits and the counting statement are set before open() so that the run uses them.
    setLimits(limits);
    setSqlText(sql, binds);
    setCountingStatement(countingSql, countingBinds);
    open();
}

void DmQuery::openAfterReading(std::function<void()> read,
                               std::function<bool(std::exception_ptr)> then, const QString& sql,
                               const QVariantList& binds, const Limits& limits,
                               const QString& countingSql, const QVariantList& countingBinds) {
    setLimits(limits);
    setSqlText(sql, binds);
    setCountingStatement(countingSql, countingBinds);
    const QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    const ConnectionSettings source = ConnectionSettings::of(db);
    // This is the synchronous path, taken when the connection is closed or is neither SQLite nor a
    // server: read runs here, anything it throws is handed to then, and then's answer chooses open
    // or close.
    if (!db.isOpen() || (source.driver != QLatin1String("QSQLITE") && !source.onServer())) {
        std::exception_ptr error;
        try {
            read();
        } catch (...) {
            error = std::current_exception();
        }
        if (then(error))
            open();
        else
            close();
        return;
    }
    // The reading's connection, for its interrupt from the query's thread.
    struct Reading {
        std::mutex mutex;
        AsideReadConnection* connection = nullptr;
        bool stopped = false; // interrupted, maybe before its connection was open
    };
    // Shared by the aside and interrupt callables, so the state lives as long as whichever of them
    // is held longest.
    auto reading = std::make_shared<Reading>();
    Preparation preparation;
    preparation.aside = [reading, read = std::move(read), source,
                         working = connectionName()](FirstRows& first) {
        AsideReadConnection connection(source);
        {
            const std::lock_guard lock(reading->mutex);
            // An interrupt that arrived before the connection was registered has set stopped, so
            // the reading ends without running read.
            if (reading->stopped)
                return;
            reading->connection = &connection;
        }
        // Declared after the connection so it is destroyed first: the pointer is cleared under the
        // mutex before the connection goes, and interrupt never reaches a destroyed one.
        const auto let = qScopeGuard([&] {
            const std::lock_guard lock(reading->mutex);
            reading->connection = nullptr;
        });
        read();
        first.readOn(threadConnection(working));
    };
    preparation.then = std::move(then);
    preparation.interrupt = [reading] {
        const std::lock_guard lock(reading->mutex);
        reading->stopped = true;
        if (reading->connection)
            reading->connection->interrupt();
    };
    runAfter(std::move(preparation));
}

QVariant DmQuery::value(int row, const QString& field) const {
    const int col = fieldIndex(field);
    // fieldIndex returns a negative value for a field the result lacks.
    if (col < 0)
        throw DbError(QStringLiteral("查询 %1 中没有字段 %2").arg(m_name, field));
    return value(row, col);
}

QString DmQuery::text(int row, const QString& field) const {
    return variantText(value(row, field));
}

double DmQuery::number(int row, const QString& field) const {
    return value(row, field).toDouble();
}

// On a database file the statement is stepped straight on SQLite, reading only the columns
// totalled: QSqlQuery would turn every column of every row into a value first.
bool DmQuery::readRest(QSqlQuery& q, qint64 most, const QList<int>& columns, RestTotals& totals) {
    const QVariant handle = q.result()->handle();
    // Any other driver, or one without a statement handle, falls back to the model's own reading.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return PagedQueryModel::readRest(q, most, columns, totals);
    sqlite3_stmt* statement = *static_cast<sqlite3_stmt* const*>(handle.data());
    int step = SQLITE_ROW;
    while (totals.rows < most && (step = sqlite3_step(statement)) == SQLITE_ROW) {
        ++totals.rows;
        for (int i = 0; i < columns.size(); ++i)
            if (sqlite3_column_type(statement, columns.at(i)) != SQLITE_NULL) {
                totals.sums[i] += sqlite3_column_double(statement, columns.at(i));
                ++totals.values[i];
            }
    }
    if (step == SQLITE_ROW)
        step = sqlite3_step(statement); // one more row than `most`: the rest is not read
    // A step error also returns false.
    return step == SQLITE_DONE;
}
