#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

// A statement run straight on the SQLite handle of the working connection, for the ledger
// walks that read and write many rows: numbers go in and come out as numbers, with no
// QVariant in between. On a server set the same statement runs through a prepared QSqlQuery
// (its result read whole when it runs, so that other statements may run during the walk). Prepared
// once per connection and finalized when the connection closes (closeConnection). Columns and
// parameters count from 0, as QSqlQuery's do. It joins whatever transaction the connection has
// open; failures raise DbError.
class DirectStatement {
public:
    // The statement for `sql` on the working connection, reset and with its values cleared. May
    // run on a thread aside: there it is the thread's own, on its AsideReadConnection.
    static DirectStatement& cached(const QString& sql);

    DirectStatement(const DirectStatement&) = delete;
    DirectStatement& operator=(const DirectStatement&) = delete;
    ~DirectStatement();

    DirectStatement& bind(int index, double value);
    DirectStatement& bind(int index, qint64 value);
    DirectStatement& bind(int index, int value) { return bind(index, qint64(value)); }
    DirectStatement& bind(int index, const QString& value);
    // Text given as its UTF-8 bytes (as utf8() reads it).
    DirectStatement& bindText(int index, QByteArrayView utf8);

    // The next row of a select; false after the last one (the statement is then reset).
    bool next();
    // Ends a select before its last row.
    void finish();
    // Runs an insert, update or delete; answers the rows it changed.
    int run();

    bool isNull(int column) const;
    double real(int column) const;
    qint64 integer(int column) const;
    QString text(int column) const;
    // A text column as its UTF-8 bytes, valid until the statement moves on.
    QByteArrayView utf8(int column) const;
    // True when the column holds exactly this ASCII text, compared without case.
    bool textIs(int column, const char* ascii) const;

private:
    DirectStatement(sqlite3* db, const QString& sql);
    explicit DirectStatement(const QString& sql); // on a server
    [[noreturn]] void fail() const;
    void reset();
    void execServer();
    bool serverNext();

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    // On a server: the prepared query, the parameter each placeholder takes (?N numbers them
    // from 1, a plain ? takes the next), and the values bound.
    std::unique_ptr<QSqlQuery> m_query;
    QList<int> m_placeholders;
    QVariantList m_values;
    bool m_ran = false;
    bool m_readsPending = false;       // reads pending_value(): staged first
    mutable QList<QByteArray> m_bytes; // the texts utf8() handed out, by column
};

// Finalizes the connection's direct statements; closeConnection calls it before closing.
void finalizeDirectStatements(const QString& connection);
