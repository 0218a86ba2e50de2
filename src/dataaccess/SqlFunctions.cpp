#include "dataaccess/SqlFunctions.h"

#include "platform/Numeric.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <cctype>
#include <memory>
#include <sqlite3.h>

namespace {

QList<std::function<void(sqlite3*)>>& registrars() {
    static QList<std::function<void(sqlite3*)>> list;
    return list;
}

QString argText(sqlite3_value* v) {
    const auto* p = reinterpret_cast<const char16_t*>(sqlite3_value_text16(v));
    return p ? QString::fromUtf16(p) : QString();
}

// isnumeric(x): 1 when x is a number or text that reads as one, as Jet's IsNumeric.
void fnIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    if (type == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    bool ok = false;
    argText(argv[0]).trimmed().toDouble(&ok);
    sqlite3_result_int(ctx, ok ? 1 : 0);
}

// jround(x, d): the system's rounding of amounts and quantities (half away from zero
// after adding 1e-9), the same function the program uses outside SQL.
void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const int decimals = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    sqlite3_result_double(ctx, roundTo(sqlite3_value_double(argv[0]), decimals));
}

// The two look-ups behind next_id for one table, prepared once for every row a statement
// inserts (kept as the function's auxiliary data, which SQLite drops when the statement is reset
// or finalized).
struct NextIdQueries {
    QByteArray table;
    sqlite3_stmt* counter = nullptr; // the table's sqlite_sequence entry
    sqlite3_stmt* highest = nullptr; // its highest id

    NextIdQueries() = default;
    NextIdQueries(const NextIdQueries&) = delete;
    NextIdQueries& operator=(const NextIdQueries&) = delete;
    ~NextIdQueries() {
        sqlite3_finalize(counter);
        sqlite3_finalize(highest);
    }
};

void dropNextIdQueries(void* queries) {
    std::unique_ptr<NextIdQueries>(static_cast<NextIdQueries*>(queries));
}

std::unique_ptr<NextIdQueries> prepareNextIdQueries(sqlite3* db, const QByteArray& table) {
    auto q = std::make_unique<NextIdQueries>();
    q->table = table;
    const QByteArray highest = "select max(id) from \"" + table + "\"";
    if (sqlite3_prepare_v2(db, "select seq from sqlite_sequence where name=?", -1, &q->counter,
                           nullptr) != SQLITE_OK ||
        sqlite3_bind_text(q->counter, 1, table.constData(), int(table.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db, highest.constData(), int(highest.size()), &q->highest, nullptr) !=
            SQLITE_OK)
        return nullptr;
    return q;
}

// The first value of a one-row select; the statement is reset for the next row.
bool firstInteger(sqlite3_stmt* stmt, sqlite3_int64* out) {
    const int rc = sqlite3_step(stmt);
    *out = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_reset(stmt);
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// next_id(table): the id of a new row of a table kept without a rowid, as a rowid table's
// counter gives it: one past the highest id the table ever had (its sqlite_sequence entry,
// which the table's insert trigger moves on) and past every id it holds. Both are looked up
// for every row, so an id given explicitly in between is counted. Like an insert into a rowid
// table, it leaves the new id as the connection's last inserted rowid.
void fnNextId(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const QByteArray table(name ? name : "");
    for (const char c : table)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            sqlite3_result_error(ctx, "next_id: not a table name", -1);
            return;
        }
    sqlite3* db = sqlite3_context_db_handle(ctx);
    auto* queries = static_cast<NextIdQueries*>(sqlite3_get_auxdata(ctx, 0));
    std::unique_ptr<NextIdQueries> prepared;
    if (!queries || queries->table != table) {
        prepared = table.isEmpty() ? nullptr : prepareNextIdQueries(db, table);
        queries = prepared.get();
    }
    sqlite3_int64 counter = 0, highest = 0;
    if (!queries || !firstInteger(queries->counter, &counter) ||
        !firstInteger(queries->highest, &highest)) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    const sqlite3_int64 id = std::max(counter, highest) + 1;
    sqlite3_set_last_insert_rowid(db, id);
    sqlite3_result_int64(ctx, id);
    if (prepared)
        sqlite3_set_auxdata(ctx, 0, prepared.release(), dropNextIdQueries);
}

} // namespace

void addSqlFunctionRegistrar(std::function<void(sqlite3*)> registrar) {
    registrars().append(std::move(registrar));
}

void registerSqlFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "isnumeric", 1, flags, nullptr, fnIsNumeric, nullptr, nullptr);
    sqlite3_create_function(db, "jround", 1, flags, nullptr, fnRound, nullptr, nullptr);
    sqlite3_create_function(db, "jround", 2, flags, nullptr, fnRound, nullptr, nullptr);
    sqlite3_create_function(db, "next_id", 1, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, fnNextId,
                            nullptr, nullptr);
    for (const auto& r : registrars())
        r(db);
}
