/*
 * Helpers shared by the administration tests. They snapshot an SQLite database's jxc tables as
 * text for before-and-after comparison, insert a row into every account-set table, and build a
 * tick set holding a single right. They also provide ShownLockWaits, which replaces the lock-wait
 * display and counts how often a wait is shown and how many are still alive.
 */
#include "AdminTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LockWait.h"
#include "dataaccess/Schema.h"
#include "engine/Rights.h"

#include <QSqlRecord>
#include <memory>

QMap<QString, QStringList> dumpDatabase(const QString& connection) {
    QMap<QString, QStringList> dump;
    const auto tables = selectRecords(
        QStringLiteral("select name from sqlite_master where type='table' and name like 'jxc%'"),
        {}, connection);
    for (const QSqlRecord& t : tables) {
        const QString table = t.value(0).toString();
        // The tables of the registry by id, the month-end balances by all their columns.
        QStringList order;
        for (const QSqlRecord& c : selectRecords(
                 QStringLiteral("select name from pragma_table_info(?)"), {table}, connection))
            order.append(c.value(0).toString());
        // A table with an id is ordered by it and any other table by all its columns, so a dump
        // does not depend on the row order in the file.
        if (order.contains(QStringLiteral("id")))
            order = QStringList{QStringLiteral("id")};
        QStringList rows;
        for (const QSqlRecord& r : selectRecords(
                 QStringLiteral("select * from \"%1\" order by %2").arg(table, order.join(u',')),
                 {}, connection)) {
            QStringList fields;
            for (int i = 0; i < r.count(); ++i)
                fields.append(variantText(r.value(i)));
            rows.append(fields.join(QLatin1Char('|')));
        }
        dump.insert(table, rows);
    }
    return dump;
}

QStringList dumpDifferences(const QMap<QString, QStringList>& a,
                            const QMap<QString, QStringList>& b) {
    QStringList out;
    QStringList tables = a.keys() + b.keys();
    tables.removeDuplicates();
    for (const QString& t : tables) {
        const QStringList ra = a.value(t);
        const QStringList rb = b.value(t);
        if (ra == rb)
            continue;
        QString first;
        // Reports the first differing row pair, and a row missing on one side shows as empty: a
        // with three rows and b with two gives "row3 <> ".
        for (qsizetype i = 0; i < std::max(ra.size(), rb.size()); ++i)
            if (ra.value(i) != rb.value(i)) {
                first = ra.value(i) + QStringLiteral(" <> ") + rb.value(i);
                break;
            }
        out.append(t + QStringLiteral(": ") + first);
    }
    return out;
}

void addOneRowEverywhere() {
    for (const TableDef& d : accountSetTables())
        execSql(QStringLiteral("insert into \"%1\" default values").arg(d.name));
}

RightTicks onlyTick(int group, int node) {
    RightTicks ticks;
    for (const RightGroup& g : rightGroups())
        ticks.append(QList<bool>(g.rights.size(), false));
    // node is 0-based within group.
    ticks[group][node] = true;
    return ticks;
}

namespace {

class ShownWait final : public LockWait::Shown {
public:
    ShownWait(ShownLockWaits& seen, const std::function<bool()>& atThirdLook)
        : m_seen(seen), m_atThirdLook(atThirdLook) {
        ++m_seen.shown;
        ++m_seen.alive;
    }
    ~ShownWait() override { --m_seen.alive; }
    // Every look but the third goes on; the third asks the callback.
    bool goOn() override { return ++m_looks != 3 || m_atThirdLook(); }

private:
    ShownLockWaits& m_seen;
    // Refers to the owner's callback, so a wait must not outlive its ShownLockWaits.
    const std::function<bool()>& m_atThirdLook;
    int m_looks = 0;
};

} // namespace

ShownLockWaits::ShownLockWaits(std::function<bool()> atThirdLook)
    : m_atThirdLook(std::move(atThirdLook)) {
    // Each shown wait records its holder and is counted by the ShownWait it returns.
    LockWait::setShow([this](LockWait::Holder holder) {
        holders << holder;
        return std::make_unique<ShownWait>(*this, m_atThirdLook);
    });
}

ShownLockWaits::~ShownLockWaits() {
    // An empty function removes the hook, so later waits no longer call into this object.
    LockWait::setShow({});
}
