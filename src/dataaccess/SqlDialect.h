#pragma once

#include <QString>

// The two databases an account set can live in, and the few places where their SQL differs.
// Everything above the data layer writes SQL both accept; what each says its own way is
// asked for here by name.
enum class DbKind {
    File,   // an SQLite file in data/ (the default: one computer, nothing to set up)
    Server, // a PostgreSQL database (several workstations on one account set)
};

// The kind of database the named connection is open on (File when it is not open). Both may run
// on a thread aside, for the connection standing in there (threadConnection).
DbKind dbKind(const QString& connection);
bool onServer(const QString& connection);

// The declaration of a column of the registry's type ("varchar (32)", "numeric(28,6)", ...).
// Text compares without case on both (Jet did); numbers are binary doubles on both, so that
// amounts round the same way whichever database holds them.
QString columnType(DbKind kind, const QString& declaredType);

// The statement that starts a write transaction: on a file the write lock is taken at once;
// on a server the set's write lock (see writeLockSql) is taken as the transaction's first step.
QString beginSql(DbKind kind);
// Held until the transaction ends: one writer at a time on a server set, as on a file. The
// posting, re-costing and balance routines read running columns and write them back, and
// the number routines read the largest number and write the next.
QString writeLockSql();
// The same lock asked for once, without waiting: the statement answers whether it was free, so
// that a lock found held is no error (and nothing in the server's log).
QString tryWriteLockSql();
// The same lock waited for `waitMs` at most, in the server's queue for it: the statements (run
// as one) answer in their last row whether it was had, a lock not had in time being no error
// either; once had, the transaction waits for its other locks `thenMs` at most.
QString writeLockTurnSql(int waitMs, int thenMs);

// The id of the row the connection inserted last.
QString lastInsertIdSql(DbKind kind);

// A condition true when the text column holds only the digits 0-9 (and is not empty).
QString onlyDigits(DbKind kind, const QString& column);
// The text expression read as a 64-bit integer.
QString castToInteger(DbKind kind, const QString& expression);
// Whether the table exists: one bound value, the table name.
QString tableExistsSql(DbKind kind);
