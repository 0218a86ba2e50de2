/*
 * Helpers for the ledger routines: one rounds a double through 15-significant-digit text, and one
 * executes a prepared query and throws the database's error when it fails.
 */
#include "engine/LedgerNumbers.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>

double storedNumber(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    const double out = std::strtod(text, nullptr);
    return out == 0.0 ? 0.0 : out; // no negative zero
}

void execPrepared(QSqlQuery& query) {
    if (query.exec())
        return;
    throw statementError(query.lastError(), query.lastQuery());
}
