#include "dataaccess/PendingRowValues.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/SqlFunctions.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>
#include <sqlite3.h>

namespace {

QHash<qint64, PendingRowValues::Values>& pending() {
    static QHash<qint64, PendingRowValues::Values> values;
    return values;
}

// The row asked for last: an update asks for each column of one row in turn.
struct LastAsked {
    qint64 id = 0;
    const PendingRowValues::Values* values = nullptr;
    bool valid = false;
};

LastAsked& lastAsked() {
    static LastAsked last;
    return last;
}

const PendingRowValues::Values* valuesOf(qint64 id) {
    LastAsked& last = lastAsked();
    if (!last.valid || last.id != id) {
        const auto& values = pending();
        const auto it = values.constFind(id);
        last = {id, it != values.cend() ? &*it : nullptr, true};
    }
    return last.values;
}

// Whether the server's copy of the values is behind the batch.
bool& stagedBehind() {
    static bool behind = true;
    return behind;
}

bool& batchActive() {
    static bool active = false;
    return active;
}

void pendingValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const PendingRowValues::Values* values = valuesOf(sqlite3_value_int64(argv[0]));
    const int column = sqlite3_value_int(argv[1]);
    if (column < 0)
        sqlite3_result_int(ctx, values ? 1 : 0);
    else if (!values || column >= PendingRowValues::kMaxColumns || std::isnan((*values)[column]))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, (*values)[column]);
}

// Registered on every connection the data module opens from then on; the data module
// connects after the program's static data is set up.
const bool pendingValueRegistered = [] {
    addSqlFunctionRegistrar([](sqlite3* db) {
        sqlite3_create_function(db, "pending_value", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                pendingValue, nullptr, nullptr);
    });
    return true;
}();

} // namespace

PendingRowValues::PendingRowValues() {
    Q_UNUSED(pendingValueRegistered);
    if (batchActive())
        throw DbError(QStringLiteral("pending_value: a batch is already active"));
    batchActive() = true;
    pending().clear();
    lastAsked() = {};
}

PendingRowValues::~PendingRowValues() {
    pending().clear();
    lastAsked() = {};
    stagedBehind() = true;
    batchActive() = false;
}

void PendingRowValues::set(qint64 id, const Values& values) {
    pending().insert(id, values);
    lastAsked() = {};
    stagedBehind() = true;
}

void PendingRowValues::clear() {
    pending().clear();
    lastAsked() = {};
    stagedBehind() = true;
}

bool PendingRowValues::isEmpty() const {
    return pending().isEmpty();
}

void ensurePendingTable() {
    execSql(QStringLiteral("create temporary table if not exists jxc_pending "
                           "(pid bigint primary key, v double precision[])"));
}

void stagePendingValues() {
    if (!onServer(kWorkConnection) || !stagedBehind())
        return;
    ensurePendingTable();
    // Deleted rows stay in the table's pages (no vacuum reaches a temporary table), and every
    // later delete reads past them; after some thousands the table is truncated instead, which
    // gives its pages back but costs more than deleting a few rows.
    static qint64 stagedSinceTruncated = 0;
    constexpr qint64 kTruncateAfter = 2000;
    if (stagedSinceTruncated > kTruncateAfter) {
        execSql(QStringLiteral("truncate pg_temp.jxc_pending"));
        stagedSinceTruncated = 0;
    } else {
        execSql(QStringLiteral("delete from pg_temp.jxc_pending"));
    }
    stagedSinceTruncated += pending().size();
    constexpr int kBatch = 100;
    QStringList values;
    for (int i = 0; i < PendingRowValues::kMaxColumns; ++i)
        values << QStringLiteral("cast(? as double precision)");
    const QString row = QStringLiteral("(?,array[%1])").arg(values.join(QLatin1Char(',')));
    QVariantList binds;
    int rows = 0;
    const auto flush = [&] {
        if (rows == 0)
            return;
        QStringList tuples;
        for (int i = 0; i < rows; ++i)
            tuples << row;
        execSql(QStringLiteral("insert into pg_temp.jxc_pending values ") +
                    tuples.join(QLatin1Char(',')),
                binds);
        binds.clear();
        rows = 0;
    };
    const auto& all = pending();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        binds << it.key();
        for (double v : *it)
            binds << (std::isnan(v) ? QVariant() : QVariant(v)); // NaN reads as null
        if (++rows == kBatch)
            flush();
    }
    flush();
    stagedBehind() = false;
}

QString pendingUpdateOnServer(const QString& sql) {
    // update T set C=pending_value(id,k),... where R and pending_value(id,-1)=1
    static const QRegularExpression shape(
        QStringLiteral("^update (\\w+) set (.*) where (.*) and pending_value\\(id,-1\\)=1$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = shape.match(sql);
    if (!m.hasMatch())
        return sql;
    // The staged values, in the assignments and in the rows' conditions.
    const auto staged = [](QString text) {
        static const QRegularExpression value(QStringLiteral("pending_value\\(id,(\\d+)\\)"));
        QRegularExpressionMatch v;
        while ((v = value.match(text)).hasMatch())
            text.replace(v.capturedStart(), v.capturedLength(),
                         QStringLiteral("p.v[%1]").arg(v.captured(1).toInt() + 1));
        return text;
    };
    return QStringLiteral("update %1 set %2 from pg_temp.jxc_pending p where p.pid=%1.id and %3")
        .arg(m.captured(1), staged(m.captured(2)), staged(m.captured(3)));
}

void PendingRowValues::write(const QString& table, const QString& assignments, const QString& range,
                             const QVariantList& binds) {
    if (isEmpty())
        return;
    stagePendingValues();
    const QString sql = QStringLiteral("update %1 set %2 where %3 and pending_value(id,-1)=1")
                            .arg(table, assignments, range);
    QSqlQuery& q = cachedQuery(onServer(kWorkConnection) ? pendingUpdateOnServer(sql) : sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    execCached(q);
}
