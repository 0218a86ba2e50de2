#pragma once

#include <QString>

class QSqlError;
class QSqlQuery;

// A server's failure of a statement prepared before the tables, types or functions it names
// were dropped and made again (a restore of the set): "cached plan must not change result
// type", "cache lookup failed for type", or an object the old plan knew by an id that is
// gone. Preparing the statement again mends it; the set is not damaged.
bool isStalePlan(const QSqlError& error);

// Runs a prepared statement of `connection`. On a server, a stale plan is prepared again and
// run once more, with the same values, where no transaction is open on the connection (inside
// one the server has already refused everything after the failure). False on failure, with
// the error in query.lastError().
bool execPrepared(QSqlQuery& query, const QString& connection);
