#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// What the tests look at in a database, asked the way its kind answers (a file's catalogue
// and pragmas, or a server's information schema).

// The tables of the working database whose name begins with the prefix, in name order.
QStringList databaseTables(const QString& prefix = QStringLiteral("jxc"));
// Each column of a table as "name type notnull default", in no particular order.
QSet<QString> columnLayout(const QString& table);
// The indexes of a table by name, each with its definition.
QList<QPair<QString, QString>> tableIndexes(const QString& table);
// Every table and index of the database with its definition, in name order.
QStringList schemaDescription();

// Opens a second connection on the test's account set (its file, or its server database).
void openSameDatabase(const QString& connection);

// A fault for the tests of half-done operations: a trigger that fails every statement it
// fires for with the message. `when` is "before update on jxc_kcsp" and may end in
// " when <condition on new or old>".
void createFailingTrigger(const QString& name, const QString& when, const QString& message);
void dropFailingTrigger(const QString& name);
