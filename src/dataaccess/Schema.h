#pragma once

#include "dataaccess/SqlDialect.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class WorkMeter;

// One column after the leading id, with its type as the table was first defined
// ("varchar (32)", "nvarchar (64)", "text", "int", "bit", "numeric(28,6)").
struct ColumnDef {
    QString name;
    QString type;
};

// One table of an account set: its columns, the seed rows written when it is (re)created,
// and the indexes we add for lookups. The registry of these drives creation, clearing, the
// upgrade at login (completeSchema) and the schema test.
struct TableDef {
    QString name; // jxc_goods
    QList<ColumnDef> columns;
    QStringList seeds;   // statements, run in order on the plain table
    QStringList indexes; // column lists, "g_sn,ck_sn", or "gl_kdrq where g_name is null"
    // When set, the columns whose order (then id's) the rows are stored in: the table keeps
    // no rowid, so the rows of one key value sit together in the file. The key columns hold
    // '' for a missing value; id is given the next number by next_id(table) as a rowid
    // table's counter would be (never one that was used before).
    QStringList clusterKey;
    // Seed rows whose values are only known at run time (the company row).
    std::function<void()> dynamicSeed;
    // A table later versions added: the upgrade creates it, with its seed rows, on a set that
    // lacks it. A set that lacks a table every version had is damaged: the upgrade leaves it
    // so, and missingSchemaObjects names the table.
    bool addedLater = false;
    // A table whose rows stay with the set through every clearing, createAllTables included,
    // where it exists already: the register of handed-out numbers.
    bool keptThroughClearing = false;
};

// Builds a TableDef from one "name type" pair per line:
//   table("jxc_dw", R"(
//       dw_sn varchar (8)
//       dw_name nvarchar (64))", {"insert into jxc_dw ..."});
TableDef table(const QString& name, const QString& columns, const QStringList& seeds = {},
               const QStringList& indexes = {});
// The table marked as added by a later version (TableDef::addedLater).
TableDef addedLater(TableDef def);

// The SQLite declaration of a column type.
QString sqliteType(const QString& declaredType);
// The declaration of a column type in the working connection's database.
QString workingColumnType(const QString& declaredType);

// Every table of an account set, in creation order.
const QList<TableDef>& accountSetTables();
const TableDef& tableDef(const QString& name); // raises DbError for an unknown name
// The catalogue's table jxc_xtzt.
const TableDef& catalogTable();

// What the database on the connection lacks of the registry: "jxc_jhd" for a missing table,
// "jxc_xtcs.cs_jhzk" for a missing column. Empty when it holds every table and column.
QStringList missingSchemaObjects(const QString& connection);

// The create statement of a table under the given name, for a database of that kind.
QString createTableSql(const TableDef& def, const QString& tableName, DbKind kind = DbKind::File);
// Whether the table is stored as its definition says (a clustered table keeps no rowid).
bool storedAsDefined(const TableDef& def);
// Puts a table into its definition's layout: its rows, ids included, copied in key order into
// a new table that takes its place with its indexes; the id counter goes on from the old one.
// Columns the old table lacks are left empty.
void rebuildTable(const TableDef& def);

// Drops, creates and seeds one table on the working connection.
void createTable(const TableDef& def, const QString& suffix = {});
void createTable(const QString& name, const QString& suffix = {});

// Each runs in one transaction. The clearing routines (createAllTables among them) tell
// `meter`, when given, a step for each table made anew and one for the commit; during long work
// they beat between the tables, and their drops and commit run aside (LongWork.h).
void createAllTables(WorkMeter* meter = nullptr);
// Brings the working database to the registry's tables, columns and indexes, in one
// transaction. It reads the database's catalogue once (no table's rows) and makes only what is
// missing: a table added later (with its seed rows), a column (with its type's default: 0 for
// a bit, '' for a key column, else empty), an index, the id column of a table that lacks it.
// A table kept otherwise than its definition says (the file's stock ledger of an older version,
// kept in id order) is rewritten into its defined layout, its rows and ids kept. A server's
// tables get the room on their pages that re-costing needs, and a file the tables of the
// month-end balances. Moving or filling values is left to the upgrade's dated steps
// (engine/SchemaUpgrade.h).
void completeSchema();
// Whether completeSchema would find nothing to do: reads the catalogue, writes nothing.
bool schemaComplete();
// For statements that delete or rewrite most of a table's rows on a file: setIndexesAside
// drops the table's indexes (none while a statement of the connection is part way through its
// rows), and restoreIndexes makes them again over the rows that remain, which costs less than
// taking every row out of every index one by one. Both join the caller's transaction: a
// rollback brings the indexes back. Nothing on a server, where the indexes stay.
void setIndexesAside(const QString& table);
void restoreIndexes(const QString& table);
// On a server, sets the room kept free on the pages of the tables the re-costing walks rewrite,
// on an account set made before it was (nothing on a file).
void ensureServerFillFactor();
void clearBusinessData(WorkMeter* meter = nullptr);
void clearAllButGoods(WorkMeter* meter = nullptr);

// The tables the clearing routines re-create, in order.
const QStringList& businessTables();
const QStringList& partnerTables();

// Parts of the registry, one per group of tables.
QList<TableDef> systemTables();
QList<TableDef> masterDataTables();
QList<TableDef> documentTables();
QList<TableDef> ledgerTables();
TableDef parameterTable();
