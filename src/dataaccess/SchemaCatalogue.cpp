/*
 * Reads a database's catalogue into a SchemaCatalogue with two queries: one yields a table and
 * column name per row, the other each index and, on a file, each table's create statement. Every
 * name is lower-cased, so hasTable and hasColumn lower-case their arguments to match.
 */
#include "dataaccess/SchemaCatalogue.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlDialect.h"

#include <QSqlRecord>

bool SchemaCatalogue::hasTable(const QString& table) const {
    return columns.contains(table.toLower());
}

bool SchemaCatalogue::hasColumn(const QString& table, const QString& column) const {
    // A table absent from the map answers false here rather than inserting an empty entry.
    const auto it = columns.constFind(table.toLower());
    return it != columns.cend() && it->contains(column.toLower());
}

SchemaCatalogue readCatalogue(const QString& connection) {
    SchemaCatalogue out;
    const bool server = onServer(connection);
    const QString columnsSql =
        server ? QStringLiteral("select c.relname,a.attname from pg_class c join pg_attribute a on "
                                "a.attrelid=c.oid where c.relnamespace=cast(current_schema() as "
                                "regnamespace) and c.relkind in ('r','p') and a.attnum>0 and not "
                                "a.attisdropped")
               : QStringLiteral("select m.name,p.name from sqlite_master m join "
                                "pragma_table_info(m.name) p where m.type='table'");
    // A table is known only through its columns, so hasTable answers true for every table listed
    // here.
    for (const QSqlRecord& r : selectRecords(columnsSql, {}, connection))
        out.columns[r.value(0).toString().toLower()].insert(r.value(1).toString().toLower());
    const QString objectsSql =
        server ? QStringLiteral("select 'index',relname,'' from pg_class where "
                                "relnamespace=cast(current_schema() as regnamespace) and "
                                "relkind='i'")
               : QStringLiteral("select type,name,sql from sqlite_master where type in "
                                "('table','index')");
    // On a server every row is tagged 'index' with empty sql, so withoutRowid stays empty there;
    // on a file, a table counts when its create statement says "without rowid" in any case.
    for (const QSqlRecord& r : selectRecords(objectsSql, {}, connection)) {
        const QString name = r.value(1).toString().toLower();
        if (r.value(0).toString() == QLatin1String("index"))
            out.indexes.insert(name);
        else if (r.value(2).toString().contains(QLatin1String("without rowid"),
                                                Qt::CaseInsensitive))
            out.withoutRowid.insert(name);
    }
    return out;
}
