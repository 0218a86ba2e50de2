#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The tables, columns and indexes a database holds, read from its catalogue in two statements
// without reading any table's rows. Names are kept in lower case.
struct SchemaCatalogue {
    QHash<QString, QSet<QString>> columns; // by table, id among them
    QSet<QString> indexes;                 // by name
    QSet<QString> withoutRowid;            // a file's tables that keep no rowid

    bool hasTable(const QString& table) const;
    bool hasColumn(const QString& table, const QString& column) const;
};

// The catalogue of the database open on the connection (a file or a server's schema).
SchemaCatalogue readCatalogue(const QString& connection);
