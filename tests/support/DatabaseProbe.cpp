#include "support/DatabaseProbe.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/ServerDatabase.h"
#include "dataaccess/SqlDialect.h"
#include "engine/Globals.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlRecord>

namespace {

bool server() {
    return onServer(kWorkConnection);
}

// Trigger name to table: filled by createFailingTrigger on the server, emptied by take in
// dropFailingTrigger, and kept for the whole process as a function-local static.
QHash<QString, QString>& triggerTables() {
    static QHash<QString, QString> tables;
    return tables;
}

} // namespace

QStringList databaseTables(const QString& prefix) {
    QStringList names;
    const QString sql =
        server() ? QStringLiteral("select table_name from information_schema.tables where "
                                  "table_schema=current_schema() and table_name like ? "
                                  "order by table_name")
                 : QStringLiteral("select name from sqlite_master where type='table' and name "
                                  "like ? order by name");
    // The LIKE pattern is the prefix followed by %, so an empty prefix matches every table, as
    // schemaDescription needs; an underscore in the prefix matches any single character.
    for (const QSqlRecord& r : selectRecords(sql, {prefix + QLatin1Char('%')}))
        names << r.value(0).toString();
    return names;
}

QSet<QString> columnLayout(const QString& table) {
    QSet<QString> cols;
    if (server()) {
        for (const QSqlRecord& r : selectRecords(
                 QStringLiteral("select column_name,data_type,is_nullable,column_default from "
                                "information_schema.columns where table_schema=current_schema() "
                                "and table_name=?"),
                 {table}))
            cols.insert(QStringList{r.value(0).toString(), r.value(1).toString(),
                                    r.value(2).toString(), r.value(3).toString()}
                            .join(QLatin1Char(' ')));
        return cols;
    }
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral("pragma table_info(\"%1\")").arg(table)))
        cols.insert(QStringList{r.value("name").toString(), r.value("type").toString(),
                                r.value("notnull").toString(), r.value("dflt_value").toString()}
                        .join(QLatin1Char(' ')));
    return cols;
}

QList<QPair<QString, QString>> tableIndexes(const QString& table) {
    QList<QPair<QString, QString>> out;
    const QString sql =
        server() ? QStringLiteral("select indexname,indexdef from pg_indexes where "
                                  "schemaname=current_schema() and tablename=? order by indexname")
                 : QStringLiteral("select name,sql from sqlite_master where type='index' and "
                                  "tbl_name=? and sql is not null order by name");
    // Indexes SQLite makes for itself, for a primary key or unique constraint, have no sql and are
    // filtered out above.
    for (const QSqlRecord& r : selectRecords(sql, {table}))
        out.append({r.value(0).toString(), r.value(1).toString()});
    return out;
}

QStringList schemaDescription() {
    QStringList out;
    for (const QString& table : databaseTables(QString())) {
        if (server()) {
            QStringList cols;
            for (const QSqlRecord& r : selectRecords(
                     QStringLiteral("select column_name,data_type from information_schema.columns "
                                    "where table_schema=current_schema() and table_name=? order by "
                                    "ordinal_position"),
                     {table}))
                cols << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString();
            out << table + QLatin1Char(':') + cols.join(QLatin1Char(','));
        } else {
            out << table + QLatin1Char(':') +
                       getScalar(QStringLiteral("select sql from sqlite_master where name=?"),
                                 {table});
        }
        for (const auto& [name, sql] : tableIndexes(table))
            out << name + QLatin1Char(':') + sql;
    }
    // Sorted as whole lines, so index lines fall among table lines by name and two databases'
    // descriptions compare line for line.
    out.sort();
    return out;
}

void openSameDatabase(const QString& connection) {
    if (isServerKey(dbFileName))
        openServerDatabase(connection, serverTarget(dbFileName));
    else
        openDatabaseFile(connection, databasePath(dbFileName), true);
}

void createFailingTrigger(const QString& name, const QString& when, const QString& message) {
    static const QRegularExpression shape(
        QStringLiteral("^(before|after) (insert|update|delete) on (\\w+)(?: when (.*))?$"));
    const auto m = shape.match(when);
    // Example: "before update on jxc_kcsp when new.sl<0" captures before, update, jxc_kcsp and
    // new.sl<0; without a when part capture 4 is empty.
    Q_ASSERT(m.hasMatch());
    if (!server()) {
        // SQLite takes the whole clause, condition included, as written, and raise(abort) fails
        // the statement with the message.
        execSql(QStringLiteral("create trigger %1 %2 begin select raise(abort,'%3'); end")
                    .arg(name, when, message));
        return;
    }
    // Recorded before creating, for the drop; the function below returns coalesce(new, old), which
    // is non-null for every row event, so a trigger whose condition is false lets the row go
    // through.
    triggerTables().insert(name, m.captured(3));
    // A server's trigger condition takes no subquery: the function tests it.
    execSql(
        QStringLiteral("create or replace function %1_fail() returns trigger language plpgsql "
                       "as $$ begin if %2 then raise exception '%3'; end if; "
                       "return coalesce(new, old); end $$")
            .arg(name, m.captured(4).isEmpty() ? QStringLiteral("true") : m.captured(4), message));
    // The function is created first because the trigger refers to it by the name plus _fail.
    execSql(QStringLiteral("create trigger %1 %2 %3 on %4 for each row execute function %1_fail()")
                .arg(name, m.captured(1), m.captured(2), m.captured(3)));
}

void dropFailingTrigger(const QString& name) {
    // take forgets the table, so the same trigger name can be created again.
    if (server())
        execSql(QStringLiteral("drop trigger %1 on %2").arg(name, triggerTables().take(name)));
    else
        execSql(QStringLiteral("drop trigger %1").arg(name));
}
