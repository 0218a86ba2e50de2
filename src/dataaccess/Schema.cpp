#include "dataaccess/Schema.h"

#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/KeptWrites.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/MeteredFile.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/SchemaCatalogue.h"
#include "dataaccess/ServerDatabase.h"
#include "dataaccess/SetIdentity.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/Transaction.h"
#include "dataaccess/WorkMeter.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <optional>
#include <sqlite3.h>

TableDef table(const QString& name, const QString& columns, const QStringList& seeds,
               const QStringList& indexes) {
    TableDef def;
    def.name = name;
    def.seeds = seeds;
    def.indexes = indexes;
    const auto lines = columns.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const int space = line.indexOf(QLatin1Char(' '));
        if (space < 0)
            throw DbError(QStringLiteral("表 %1 的列定义有误：%2").arg(name, line));
        def.columns.append({line.left(space), line.mid(space + 1).trimmed()});
    }
    return def;
}

TableDef addedLater(TableDef def) {
    def.addedLater = true;
    return def;
}

QString sqliteType(const QString& declaredType) {
    return columnType(DbKind::File, declaredType);
}

QString workingColumnType(const QString& declaredType) {
    return columnType(dbKind(kWorkConnection), declaredType);
}

QStringList missingSchemaObjects(const QString& connection) {
    QStringList missing;
    const SchemaCatalogue present = readCatalogue(connection);
    for (const TableDef& def : accountSetTables()) {
        if (!present.hasTable(def.name)) {
            missing.append(def.name);
            continue;
        }
        if (!present.hasColumn(def.name, QStringLiteral("id")))
            missing.append(def.name + QStringLiteral(".id"));
        for (const ColumnDef& c : def.columns)
            if (!present.hasColumn(def.name, c.name))
                missing.append(def.name + QLatin1Char('.') + c.name);
    }
    return missing;
}

namespace {

// createAllTables runs the creation routines in this order.
const char* const kCreationOrder[] = {
    "jxc_skin",    "jxc_goodsclass", "jxc_goods",   "jxc_color",     "jxc_dw",
    "jxc_ggxh",    "jxc_ghsxx",      "jxc_import",  "jxc_importchk", "jxc_importdata",
    "jxc_ghstype", "jxc_zone",       "jxc_khxx",    "jxc_khtype",    "jxc_admin",
    "jxc_company", "jxc_goodslist",  "jxc_jhsp",    "jxc_jhd",       "jxc_tempspxf",
    "jxc_wxfk",    "jxc_thd",        "jxc_thsp",    "jxc_log",       "jxc_lsxssp",
    "jxc_lsxsd",   "jxc_xsthsp",     "jxc_xsthd",   "jxc_backup",    "jxc_nj",
    "jxc_role",    "jxc_mryt",       "jxc_xtcs",    "jxc_dept",      "jxc_ysyfk",
    "jxc_plxx",    "jxc_plxxtmp",    "jxc_hjxx",    "jxc_scrkd",     "jxc_scrksp",
    "jxc_bmlyd",   "jxc_bmlysp",     "jxc_kcpd",    "jxc_kcpdsp",    "jxc_jxchz",
    "jxc_khbj",    "jxc_txm",        "jxc_tm",      "jxc_ysyfk_dj",  "jxc_ckxx",
    "jxc_kcsp",    "jxc_user",       "jxc_kcdbd",   "jxc_dbsp",      "jxc_bsd",
    "jxc_bssp",    "jxc_byd",        "jxc_bysp",    "jxc_plan",      "jxc_planlb",
    "jxc_planpl",  "jxc_scjgd",      "jxc_scjgdlb", "jxc_scjgdpl",   "jxc_scjgdpltmp",
};

QList<TableDef> buildRegistry() {
    QHash<QString, TableDef> byName;
    auto add = [&byName](const QList<TableDef>& defs) {
        for (const TableDef& d : defs)
            byName.insert(d.name, d);
    };
    add(systemTables());
    add(masterDataTables());
    add(documentTables());
    add(ledgerTables());
    add({parameterTable()});
    QList<TableDef> ordered;
    for (const char* n : kCreationOrder) {
        const QString name = QString::fromLatin1(n);
        if (byName.contains(name))
            ordered.append(byName.take(name));
    }
    // Tables not yet placed in the creation order go last, so none is ever left out.
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        ordered.append(it.value());
    return ordered;
}

QStringList toList(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names)
        out.append(QString::fromLatin1(n));
    return out;
}

} // namespace

const QList<TableDef>& accountSetTables() {
    static const QList<TableDef> registry = buildRegistry();
    return registry;
}

const TableDef& tableDef(const QString& name) {
    for (const TableDef& d : accountSetTables())
        if (d.name == name)
            return d;
    throw DbError(QStringLiteral("没有表 %1 的定义").arg(name));
}

const TableDef& catalogTable() {
    static const TableDef def = table(QStringLiteral("jxc_xtzt"), QStringLiteral(R"(
        zt_sn varchar (8)
        zt_name nvarchar (32)
        zt_default bit
        zt_forbid bit
        zt_note nvarchar (32)
        zt_dbname varchar (64)
        zt_dbpwd varchar (32)
        zt_dbkind varchar (16))"));
    return def;
}

namespace {

QString quotedName(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// On a server the tables kept in key order on a file (the stock ledger, the costed sale and
// return lines) are the ones the re-costing walks rewrite row by row. Their pages keep a fifth
// free, so that a row's new version fits on its page and the update leaves the table's many
// indexes alone; on full pages every rewritten row took a new entry in each of them.
const QString kServerFillFactor = QStringLiteral("fillfactor=80");

// The declaration of a column of the table, as its create statement and the upgrade's added
// column give it: a key column of a clustered table is never null (see createTable).
QString columnSql(const TableDef& def, const ColumnDef& c, DbKind kind) {
    QString column = quotedName(c.name) + QLatin1Char(' ') + columnType(kind, c.type);
    if (def.clusterKey.contains(c.name))
        column += kind == DbKind::Server
                      ? QStringLiteral(" not null default ''")
                      : QStringLiteral(" NOT NULL ON CONFLICT REPLACE DEFAULT ''");
    return column;
}

// The create statement of a table on a server: a clustered table is a plain one there, its
// key an index of its own.
QString createServerSql(const TableDef& def, const QString& tableName) {
    QStringList cols{QStringLiteral("\"id\" ") +
                     columnType(DbKind::Server, QStringLiteral("Counter"))};
    for (const ColumnDef& c : def.columns)
        cols.append(columnSql(def, c, DbKind::Server));
    return QStringLiteral("create table %1 (%2)%3")
        .arg(quotedName(tableName), cols.join(QLatin1Char(',')),
             def.clusterKey.isEmpty() ? QString()
                                      : QStringLiteral(" with (%1)").arg(kServerFillFactor));
}

// The create statement of `def` under tableName; a clustered table's ids come from the counter
// of `counterName`.
QString createSql(const TableDef& def, const QString& tableName, const QString& counterName) {
    const bool clustered = !def.clusterKey.isEmpty();
    QStringList cols{
        clustered
            ? QStringLiteral("\"id\" INTEGER NOT NULL DEFAULT (next_id('%1'))").arg(counterName)
            : QStringLiteral("\"id\" ") + sqliteType(QStringLiteral("Counter"))};
    for (const ColumnDef& c : def.columns)
        cols.append(columnSql(def, c, DbKind::File));
    if (!clustered)
        return QStringLiteral("create table %1 (%2)")
            .arg(quotedName(tableName), cols.join(QLatin1Char(',')));
    QStringList key;
    for (const QString& k : def.clusterKey)
        key << quotedName(k);
    key << QStringLiteral("\"id\"");
    cols.append(QStringLiteral("primary key (%1)").arg(key.join(QLatin1Char(','))));
    return QStringLiteral("create table %1 (%2) without rowid")
        .arg(quotedName(tableName), cols.join(QLatin1Char(',')));
}

// The name of the table's index `i` of its definition's list (counted from 0).
QString indexName(const QString& table, int i) {
    return QStringLiteral("ix_%1_%2").arg(table).arg(i + 1);
}

// Creates the table's index `i` of its definition's list on the table `name`.
void createIndex(const TableDef& def, const QString& name, int i, bool ifMissing) {
    static const QString kWhere = QStringLiteral(" where ");
    // "columns where condition": an index of the rows that meet the condition only.
    const QString& index = def.indexes.at(i);
    const qsizetype where = index.indexOf(kWhere);
    LongWork::execAside(kWorkConnection,
                        QStringLiteral("create index %1%2 on \"%3\" (%4)%5")
                            .arg(ifMissing ? QStringLiteral("if not exists ") : QString(),
                                 quotedName(indexName(name, i)), name, index.left(where),
                                 where < 0 ? QString() : index.mid(where)));
}

void createIndexes(const TableDef& def, const QString& name, bool ifMissing) {
    for (int i = 0; i < def.indexes.size(); ++i)
        createIndex(def, name, i, ifMissing);
}

// sqlite_sequence, where SQLite keeps the counters of rowid tables, exists once a table with
// one was made; a clustered table keeps its counter there too.
void ensureSequenceTable() {
    if (tableExists(QStringLiteral("sqlite_sequence")))
        return;
    execSql(QStringLiteral("create table \"jxc_sequence_seed\" (id integer primary key "
                           "autoincrement)"));
    execSql(QStringLiteral("drop table \"jxc_sequence_seed\""));
}

// A clustered table's counter, starting at lastId, and the trigger that moves it on past
// every id inserted.
void createCounter(const QString& name, qint64 lastId) {
    ensureSequenceTable();
    execSql(QStringLiteral("delete from sqlite_sequence where name=?"), {name});
    execSql(QStringLiteral("insert into sqlite_sequence (name,seq) values (?,?)"), {name, lastId});
    execSql(QStringLiteral("create trigger \"tr_%1_id\" after insert on \"%1\" begin "
                           "update sqlite_sequence set seq=new.id where name='%1' and "
                           "seq<new.id; end")
                .arg(name));
}

// A clustered table's key on a server: an index in key order, and a trigger that writes an
// empty text for a null key column, as the file's key columns do.
void createServerKey(const TableDef& def, const QString& name) {
    execSql(QStringLiteral("create index %1 on %2 (%3,\"id\")")
                .arg(quotedName(QStringLiteral("ix_%1_key").arg(name)), quotedName(name),
                     def.clusterKey.join(QLatin1Char(','))));
    QString body;
    for (const QString& k : def.clusterKey)
        body += QStringLiteral("new.%1 := coalesce(new.%1, ''); ").arg(k);
    execSql(QStringLiteral("create or replace function %1() returns trigger language plpgsql as "
                           "$$ begin %2return new; end $$")
                .arg(quotedName(QStringLiteral("jxc_keys_%1").arg(name)), body));
    execSql(QStringLiteral("create trigger %1 before insert or update on %2 for each row "
                           "execute function %3()")
                .arg(quotedName(QStringLiteral("tr_%1_keys").arg(name)), quotedName(name),
                     quotedName(QStringLiteral("jxc_keys_%1").arg(name))));
}

} // namespace

QString createTableSql(const TableDef& def, const QString& tableName, DbKind kind) {
    return kind == DbKind::Server ? createServerSql(def, tableName)
                                  : createSql(def, tableName, tableName);
}

void setIndexesAside(const QString& table) {
    if (onServer(kWorkConnection))
        return;
    // A table that a statement of the connection is still reading keeps its indexes (SQLite
    // drops none under a reading statement): the rewrite keeps them up as it goes.
    sqlite3* const db = sqliteHandle(QSqlDatabase::database(kWorkConnection, false));
    if (!db)
        return;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (sqlite3_stmt_busy(s))
            return;
    const TableDef& def = tableDef(table);
    for (int i = 0; i < def.indexes.size(); ++i)
        LongWork::execAside(kWorkConnection, QStringLiteral("drop index if exists ") +
                                                 quotedName(indexName(def.name, i)));
}

void restoreIndexes(const QString& table) {
    if (onServer(kWorkConnection))
        return;
    const CacheFor sorting(CachePurpose::IndexSort);
    const TableDef& def = tableDef(table);
    createIndexes(def, def.name, true);
}

namespace {

// Sets the room on the server's tables that lack it; with `write` false only tells whether any
// does. True when one did.
bool fillServerFactor(bool write) {
    if (!onServer(kWorkConnection))
        return false;
    bool lacking = false;
    for (const TableDef& def : accountSetTables()) {
        if (def.clusterKey.isEmpty())
            continue;
        // Only the pages written from then on keep the room.
        if (getScalar(QStringLiteral("select count(*) from pg_class where relname=? and "
                                     "relnamespace=cast(current_schema() as regnamespace) and "
                                     "not (coalesce(reloptions,'{}') @> array[cast(? as text)])"),
                      {def.name, kServerFillFactor}) == u"0")
            continue;
        if (!write)
            return true;
        lacking = true;
        execSql(
            QStringLiteral("alter table %1 set (%2)").arg(quotedName(def.name), kServerFillFactor));
    }
    return lacking;
}

} // namespace

void ensureServerFillFactor() {
    fillServerFactor(true);
}

void createTable(const TableDef& def, const QString& suffix) {
    const QString name = def.name + suffix;
    dropTableIfExists(name);
    const bool server = onServer(kWorkConnection);
    execSql(createTableSql(def, name, server ? DbKind::Server : DbKind::File));
    createIndexes(def, name, false);
    if (!def.clusterKey.isEmpty()) {
        if (server)
            createServerKey(def, name);
        else
            createCounter(name, 0);
    }
    for (const QString& seed : def.seeds)
        execSql(seed);
    if (def.dynamicSeed)
        def.dynamicSeed();
}

bool storedAsDefined(const TableDef& def) {
    if (onServer(kWorkConnection))
        return tableExists(def.name); // a server keeps no other layout of a table
    const QString sql = getScalar(
        QStringLiteral("select sql from sqlite_master where type='table' and name=?"), {def.name});
    if (sql.isEmpty())
        return false;
    return sql.contains(QStringLiteral("without rowid"), Qt::CaseInsensitive) ==
           !def.clusterKey.isEmpty();
}

void rebuildTable(const TableDef& def) {
    Transaction tx;
    const QString name = def.name;
    const QString building = name + QStringLiteral("_rebuilt");
    const QSqlRecord present = QSqlDatabase::database(kWorkConnection, false).record(name);
    // A table of an older version without an id gets its rows numbered in the order they
    // were written.
    const bool hasId = present.contains(QStringLiteral("id"));
    const QString id = hasId ? QStringLiteral("\"id\"") : QStringLiteral("rowid");
    QStringList columns;
    if (hasId)
        columns << id;
    for (const ColumnDef& c : def.columns)
        if (present.contains(c.name))
            columns << quotedName(c.name);
    QStringList order;
    for (const QString& k : def.clusterKey)
        order << quotedName(k);
    order << id;
    const QString counter =
        getScalar(QStringLiteral("select max(coalesce((select seq from sqlite_sequence where "
                                 "name=?),0),coalesce((select max(%2) from %1),0))")
                      .arg(quotedName(name), id),
                  {name});

    dropTableIfExists(building);
    execSql(createSql(def, building, name));
    execSql(QStringLiteral("insert into %1 (%3) select %3 from %2 order by %4")
                .arg(quotedName(building), quotedName(name), columns.join(QLatin1Char(',')),
                     order.join(QLatin1Char(','))));
    execSql(QStringLiteral("drop table %1").arg(quotedName(name)));
    execSql(
        QStringLiteral("alter table %1 rename to %2").arg(quotedName(building), quotedName(name)));
    createIndexes(def, name, false);
    if (!def.clusterKey.isEmpty())
        createCounter(name, counter.toLongLong());
    // The planner's statistics of the old table went with it; a sample gives them again.
    execSql(QStringLiteral("pragma analysis_limit=1000"));
    execSql(QStringLiteral("analyze %1").arg(quotedName(name)));
    tx.commit();
}

void createTable(const QString& name, const QString& suffix) {
    createTable(tableDef(name), suffix);
}

namespace {

// Brings one table the database holds to its definition; `present` is what the catalogue
// held before the upgrade began. With `write` false it only tells whether the table lacks
// anything. True when it did.
bool completeTable(const TableDef& def, const SchemaCatalogue& present, DbKind kind, bool write) {
    const QString name = quotedName(def.name);
    bool lacking = false;
    for (const ColumnDef& c : def.columns) {
        if (present.hasColumn(def.name, c.name))
            continue;
        if (!write)
            return true;
        lacking = true;
        execSql(QStringLiteral("alter table %1 add column %2").arg(name, columnSql(def, c, kind)));
    }
    const bool file = kind == DbKind::File;
    const bool hasId = present.hasColumn(def.name, QStringLiteral("id"));
    if (file &&
        (!hasId || (!def.clusterKey.isEmpty() && !present.withoutRowid.contains(def.name)))) {
        // Rewritten whole, with every index of its definition.
        if (write)
            rebuildTable(def);
        return true;
    }
    if (!hasId) {
        if (!write)
            return true;
        lacking = true;
        execSql(QStringLiteral("alter table %1 add column \"id\" %2")
                    .arg(name, columnType(kind, QStringLiteral("Counter"))));
    }
    for (int i = 0; i < def.indexes.size(); ++i) {
        if (present.indexes.contains(indexName(def.name, i)))
            continue;
        if (!write)
            return true;
        lacking = true;
        createIndex(def, def.name, i, false);
    }
    return lacking;
}

// What completeSchema does, or with `write` false whether it has anything to do.
bool completeTables(bool write) {
    const DbKind kind = dbKind(kWorkConnection);
    const SchemaCatalogue present = readCatalogue(kWorkConnection);
    bool lacking = false;
    for (const TableDef& def : accountSetTables()) {
        if (present.hasTable(def.name)) {
            lacking = completeTable(def, present, kind, write) || lacking;
        } else if (def.addedLater) {
            if (!write)
                return true;
            lacking = true;
            createTable(def);
        }
        if (lacking && !write)
            return true;
    }
    if (!write)
        return fillServerFactor(false) || !MonthBalances::tablesCurrent();
    ensureServerFillFactor();
    MonthBalances::ensureTables();
    return lacking;
}

} // namespace

void completeSchema() {
    Transaction tx;
    completeTables(true);
    tx.commit();
}

bool schemaComplete() {
    return !completeTables(false);
}

namespace {

// Cleared, the set stays the set it was, with the numbers it handed out; its data are new data,
// with a new stamp, so that no write kept for them as they were, by this program or another, is
// written into them (KeptWrites.h). The new identity; empty for a set that had none.
SetIdentity stampClearedData(const SetIdentity& before) {
    if (before.isEmpty())
        return {};
    const SetIdentity now{before.id, newSetStamp()};
    writeSetIdentity(now);
    return now;
}

// How far a clearing is. On a server, a step for each table made anew, then the commit. On a
// file the time goes to the few large tables: dropping one reads each of its pages and clears
// it, the cleared pages go to the log (as the cache overflows, the rest at the commit), and the
// commit folds the log back into the file. So there the meter follows the bytes the connection
// reads and writes: while the tables are made anew, of four times the file's size (each page
// read, logged, read back and written once, at most); at the commit, of what is left to write
// for the pages freed.
class ClearingSteps {
public:
    ClearingSteps(WorkMeter* meter, qsizetype tables) : m_meter(meter), m_total(tables + 1) {
        if (!m_meter || onServer(kWorkConnection))
            return;
        m_handle = sqliteHandle(QSqlDatabase::database(kWorkConnection, false));
        m_pageBytes = pragma("page_size");
        m_freeBefore = pragma("freelist_count");
        if (m_handle && m_pageBytes > 0)
            m_io.emplace(m_handle, MeteredIo::Kind::Both, m_meter, 0,
                         4 * pragma("page_count") * m_pageBytes);
    }
    // One more table made anew. Long work beats here too: on a server, where a statement has no
    // beat of its own, between the statements.
    void done() {
        if (!m_io)
            tellMeter(m_meter, ++m_done, m_total);
        LongWork::beat();
    }
    // Commits, the meter following what the commit writes; full once it has.
    void commit(Transaction& tx) {
        if (m_io) {
            const qint64 so = m_io->bytes();
            const qint64 logged = m_io->written();
            m_io.reset();
            const qint64 frame = m_pageBytes + kFrameHeaderBytes;
            const qint64 freed = std::max<qint64>(pragma("freelist_count") - m_freeBefore, 0) + 1;
            qint64 left = std::max<qint64>(freed * frame - logged, 0);
            if (freed >= pragma("wal_autocheckpoint"))
                left += 2 * freed * m_pageBytes; // the log read back and written into the file
            m_io.emplace(m_handle, MeteredIo::Kind::Both, m_meter, so, so + left);
        }
        tx.commit();
        m_io.reset();
        tellMeter(m_meter, 1, 1);
        LongWork::beat();
    }

private:
    static constexpr qint64 kFrameHeaderBytes = 24;

    static qint64 pragma(const char* name) {
        return getScalar(QStringLiteral("pragma %1").arg(QLatin1String(name))).toLongLong();
    }

    WorkMeter* m_meter;
    qint64 m_total;
    qint64 m_done = 0;
    sqlite3* m_handle = nullptr;
    qint64 m_pageBytes = 0;
    qint64 m_freeBefore = 0;
    std::optional<MeteredIo> m_io;
};

} // namespace

void createAllTables(WorkMeter* meter) {
    Transaction tx;
    const SetIdentity before = readSetIdentity();
    if (onServer(kWorkConnection))
        createServerFunctions(kWorkConnection);
    QList<const TableDef*> made;
    for (const TableDef& d : accountSetTables())
        if (!d.keptThroughClearing || !tableExists(d.name))
            made.append(&d);
    ClearingSteps steps(meter, made.size());
    QStringList emptied;
    for (const TableDef* d : made) {
        createTable(*d);
        emptied.append(d->name);
        steps.done();
    }
    const SetIdentity now = stampClearedData(before);
    MonthBalances::ensureTables();
    MonthBalances::forgetFrom({});
    steps.commit(tx);
    KeptWrites::cleared(emptied, before, now);
}

const QStringList& businessTables() {
    static const QStringList names = toList({
        "jxc_importchk",  "jxc_importdata", "jxc_goodslist", "jxc_jhsp",    "jxc_jhd",
        "jxc_tempspxf",   "jxc_wxfk",       "jxc_thd",       "jxc_thsp",    "jxc_log",
        "jxc_lsxssp",     "jxc_lsxsd",      "jxc_xsthsp",    "jxc_xsthd",   "jxc_dept",
        "jxc_ysyfk",      "jxc_plxx",       "jxc_plxxtmp",   "jxc_hjxx",    "jxc_scrkd",
        "jxc_scrksp",     "jxc_bmlyd",      "jxc_bmlysp",    "jxc_kcpd",    "jxc_kcpdsp",
        "jxc_jxchz",      "jxc_khbj",       "jxc_txm",       "jxc_tm",      "jxc_ysyfk_dj",
        "jxc_ckxx",       "jxc_kcsp",       "jxc_user",      "jxc_kcdbd",   "jxc_dbsp",
        "jxc_bsd",        "jxc_bssp",       "jxc_byd",       "jxc_bysp",    "jxc_plan",
        "jxc_planlb",     "jxc_planpl",     "jxc_scjgd",     "jxc_scjgdlb", "jxc_scjgdpl",
        "jxc_scjgdpltmp",
    });
    return names;
}

const QStringList& partnerTables() {
    static const QStringList names =
        toList({"jxc_ghsxx", "jxc_ghstype", "jxc_zone", "jxc_khxx", "jxc_khtype"});
    return names;
}

namespace {

// Makes the tables anew, after the business tables, and gives the data a new stamp; what this
// program kept for the tables emptied goes with them.
void clearKeepingBasicData(const QStringList& alsoEmptied, WorkMeter* meter) {
    Transaction tx;
    const SetIdentity before = readSetIdentity();
    execSql(QStringLiteral("update jxc_goods set g_kc=0,ghs_sn='100001'"));
    const QStringList emptied = businessTables() + alsoEmptied;
    ClearingSteps steps(meter, emptied.size());
    for (const QString& name : emptied) {
        createTable(name);
        steps.done();
    }
    MonthBalances::forgetFrom({});
    const SetIdentity now = stampClearedData(before);
    steps.commit(tx);
    KeptWrites::cleared(emptied, before, now);
}

} // namespace

void clearBusinessData(WorkMeter* meter) {
    clearKeepingBasicData({}, meter);
}

void clearAllButGoods(WorkMeter* meter) {
    clearKeepingBasicData(partnerTables(), meter);
}
