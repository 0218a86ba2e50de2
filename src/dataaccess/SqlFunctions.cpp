#include "dataaccess/SqlFunctions.h"

#include "platform/Numeric.h"

#include <QList>
#include <QString>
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

} // namespace

void addSqlFunctionRegistrar(std::function<void(sqlite3*)> registrar) {
    registrars().append(std::move(registrar));
}

void registerSqlFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "isnumeric", 1, flags, nullptr, fnIsNumeric, nullptr, nullptr);
    sqlite3_create_function(db, "jround", 1, flags, nullptr, fnRound, nullptr, nullptr);
    sqlite3_create_function(db, "jround", 2, flags, nullptr, fnRound, nullptr, nullptr);
    for (const auto& r : registrars())
        r(db);
}
