/*
 * Copies the account set's SQLite file into a database server once and hands each run a fresh
 * database made from that copy. The template is named after a SHA-1 stamp of the file's path, size
 * and modification time, so the same file is copied only once. A missing template is built under a
 * `_new` name: tables created, every table copied by `copyTable` from the `kSource` connection
 * through `execSql`, statistics gathered, then renamed. Each call then drops `jxc_bench_work`,
 * recreates it from the template, and answers its server key.
 */
#include "ServerSet.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Schema.h"
#include "dataaccess/ServerDatabase.h"
#include "dataaccess/Transaction.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlRecord>
#include <cstdio>

namespace {

// Connection names: `kAdmin` runs the database-level statements on the maintenance target,
// `kSource` reads the SQLite file.
const QString kAdmin = QStringLiteral("bench_admin");
const QString kSource = QStringLiteral("bench_source");

// Answers an empty string when the query yields no row, so callers can test `isEmpty()`.
QString firstText(const QString& sql, const QVariantList& binds, const QString& connection) {
    const QList<QSqlRecord> rows = selectRecords(sql, binds, connection);
    return rows.isEmpty() ? QString() : variantText(rows.first().value(0));
}

// Copies every row of a table, ids included, in multi-row inserts, and sets its counter past
// the last id.
void copyTable(const TableDef& def) {
    QStringList columns{QStringLiteral("id")};
    for (const ColumnDef& c : def.columns)
        columns << c.name;
    const QString list = columns.join(QLatin1Char(','));
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const QString tuple = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    // The target table is emptied first, so the copied ids cannot collide with rows already there.
    execSql(QStringLiteral("delete from %1").arg(def.name));
    // Highest source id, or 0 for an empty table, in which case the read loop never runs.
    const qint64 last =
        firstText(QStringLiteral("select coalesce(max(id),0) from %1").arg(def.name), {}, kSource)
            .toLongLong();
    // Reads go by id range, not row count: with last=45000 the ranges are (0,20000], (20000,40000]
    // and (40000,60000]. Gaps in the ids only make a range hold fewer rows.
    constexpr qint64 kRead = 20000;
    constexpr qsizetype kBatch = 200;
    for (qint64 from = 0; from < last; from += kRead) {
        const QList<QSqlRecord> rows =
            selectRecords(QStringLiteral("select %1 from %2 where id>? and id<=? order by id")
                              .arg(list, def.name),
                          {from, from + kRead}, kSource);
        for (qsizetype at = 0; at < rows.size(); at += kBatch) {
            // The last batch of a range may be short: 130 rows read give one insert of 130 tuples.
            const qsizetype n = std::min(kBatch, rows.size() - at);
            QVariantList binds;
            QStringList tuples;
            for (qsizetype r = at; r < at + n; ++r) {
                tuples << tuple;
                for (int c = 0; c < columns.size(); ++c)
                    binds << rows.at(r).value(c);
            }
            execSql(QStringLiteral("insert into %1 (%2) values %3")
                        .arg(def.name, list, tuples.join(QLatin1Char(','))),
                    binds);
        }
    }
    // With is_called false the next id handed out is exactly last+1, which is 1 for an empty
    // table.
    execSql(QStringLiteral("select setval(pg_get_serial_sequence('%1','id'),%2,false)")
                .arg(def.name)
                .arg(last + 1));
}

// True only when pg_database lists the name.
bool databaseExists(const QString& name) {
    return !firstText(QStringLiteral("select 1 from pg_database where datname=?"), {name}, kAdmin)
                .isEmpty();
}

} // namespace

QString serverCopyOfSet(const QString& setFolder, const QString& maintenanceKey) {
    const ServerTarget maintenance = serverTarget(maintenanceKey);
    const QFileInfo file(setFolder + QStringLiteral("/data/jxc.db"));
    // A rebuilt set gets a different stamp and so a new template; older templates are left on the
    // server.
    const QString stamp = QString::fromLatin1(
        QCryptographicHash::hash((file.absoluteFilePath() + QString::number(file.size()) +
                                  file.lastModified().toString(Qt::ISODate))
                                     .toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(12));
    const QString templateName = QStringLiteral("jxc_bench_") + stamp;
    openServerDatabase(kAdmin, maintenance);
    if (!databaseExists(templateName)) {
        QElapsedTimer timer;
        timer.start();
        // The template name appears only after the copy completes, so an interrupted build leaves
        // just `_new`, which the next call drops and builds again.
        const QString building = templateName + QStringLiteral("_new");
        execSqlOn(kAdmin, QStringLiteral("drop database if exists %1").arg(building));
        execSqlOn(kAdmin, QStringLiteral("create database %1").arg(building));
        ServerTarget t = maintenance;
        t.database = building;
        createServerSetTables(t);
        openServerDatabase(kWorkConnection, t);
        openDatabaseFile(kSource, file.absoluteFilePath(), true);
        for (const TableDef& def : accountSetTables()) {
            // A table added after the set was made: the server's is made empty, as a login
            // makes it in the file.
            if (firstText(QStringLiteral("select count(*) from sqlite_master where type='table' "
                                         "and name=?"),
                          {def.name}, kSource) == u"0")
                continue;
            // Each table is copied inside its own transaction, committed before the next table
            // starts.
            Transaction tx;
            copyTable(def);
            tx.commit();
        }
        closeConnection(kSource);
        // Gathers planner statistics once in the template, so every work database made from it
        // inherits them.
        execSql(QStringLiteral("analyze"));
        closeDatabase();
        execSqlOn(kAdmin,
                  QStringLiteral("alter database %1 rename to %2").arg(building, templateName));
        std::printf("Copied the set into the server's database %s in %.1f s\n",
                    qPrintable(templateName), timer.elapsed() / 1000.0);
    }
    const QString work = QStringLiteral("jxc_bench_work");
    // `with (force)` drops the work database even if a connection from an earlier run is still
    // open on it.
    execSqlOn(kAdmin, QStringLiteral("drop database if exists %1 with (force)").arg(work));
    execSqlOn(kAdmin, QStringLiteral("create database %1 template %2").arg(work, templateName));
    closeConnection(kAdmin);
    ServerTarget t = maintenance;
    t.database = work;
    return serverKey(t);
}
