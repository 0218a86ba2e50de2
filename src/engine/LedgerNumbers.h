#pragma once

#include <QString>

class QSqlQuery;

// Helpers of the ledger routines (re-costing, balances, posting, unposting).

// The value the ledgers store for a computed number: the number written as decimal text of
// at most 15 significant digits, read back.
double storedNumber(double value);

// Executes a prepared statement; a failure raises DbError with the database's text.
void execPrepared(QSqlQuery& query);
