#include "dataaccess/PendingRowValues.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/SqlFunctions.h"

#include <QSqlQuery>
#include <sqlite3.h>

namespace {

QHash<qint64, PendingRowValues::Values>& pending() {
    static QHash<qint64, PendingRowValues::Values> values;
    return values;
}

bool& batchActive() {
    static bool active = false;
    return active;
}

void pendingValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto& values = pending();
    const auto it = values.constFind(sqlite3_value_int64(argv[0]));
    const int column = sqlite3_value_int(argv[1]);
    if (column < 0)
        sqlite3_result_int(ctx, it != values.cend() ? 1 : 0);
    else if (it == values.cend() || column >= PendingRowValues::kMaxColumns)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, (*it)[column]);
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
}

PendingRowValues::~PendingRowValues() {
    pending().clear();
    batchActive() = false;
}

void PendingRowValues::set(qint64 id, const Values& values) {
    pending().insert(id, values);
}

bool PendingRowValues::isEmpty() const {
    return pending().isEmpty();
}

namespace {

// A server reads the values from a temporary table of the session, filled here in batches.
void stageOnServer() {
    execSql(QStringLiteral("create temporary table if not exists jxc_pending "
                           "(id bigint primary key, v double precision[])"));
    execSql(QStringLiteral("delete from pg_temp.jxc_pending"));
    constexpr int kBatch = 200;
    const QString value = QStringLiteral("cast(? as double precision)");
    const QString row = QStringLiteral("(?,array[%1,%1,%1,%1,%1])").arg(value);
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
    const auto& values = pending();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        binds << it.key();
        for (double v : *it)
            binds << v;
        if (++rows == kBatch)
            flush();
    }
    flush();
}

} // namespace

void PendingRowValues::write(const QString& table, const QString& assignments, const QString& range,
                             const QVariantList& binds) {
    if (isEmpty())
        return;
    if (onServer(kWorkConnection))
        stageOnServer();
    QSqlQuery& q =
        cachedQuery(QStringLiteral("update %1 set %2 where %3 and pending_value(id,-1)=1")
                        .arg(table, assignments, range));
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    execCached(q);
}
