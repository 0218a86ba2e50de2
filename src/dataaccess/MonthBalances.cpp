#include "dataaccess/MonthBalances.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DirectStatement.h"
#include "dataaccess/LedgerMovements.h"
#include "dataaccess/SqlDialect.h"

#include <QSqlRecord>
#include <optional>

namespace {

QString monthKey(const QDate& monthStart) {
    return monthStart.toString(QStringLiteral("yyyy-MM"));
}

QString dayText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate firstOfMonth(const QDate& d) {
    return QDate(d.year(), d.month(), 1);
}

bool monthKept(const QString& ny) {
    return !getScalar(QStringLiteral("select ny from jxc_kcyeny where ny=?"), {ny}).isEmpty();
}

// A pair's running figures: kc and kczje (the balance after its last row), then n, rq, rz, iq
// and iz, the totals of its rows since the ledger's first (see LedgerMovements).
const QString kFigures = QStringLiteral("kc,kczje,n,rq,rz,iq,iz");

// n, rq, rz, iq, iz: the rows' totals, over rows with gl_flag, gl_sl and gl_zje.
QString totalsColumns() {
    using namespace LedgerMovements;
    return QStringLiteral(
               "total(%1) as n,total(%2) as rq,total(%3) as rz,total(%4) as iq,total(%5) "
               "as iz")
        .arg(kCountedRow, kReceivedQty, kReceivedAmount, kIssuedQty, kIssuedAmount);
}

using MonthBalances::GoodsSelect;

// " and <column> in (<goods>)" where the goods are given, else nothing. On the ledger the
// column is written "+g_sn": the goods only filter the rows found by date, else the query would
// read each goods item's whole history.
QString goodsIn(const GoodsSelect& goods, const QString& column, QVariantList& binds) {
    if (!goods)
        return {};
    return QStringLiteral(" and %1 in (").arg(column) + goods(binds) + QLatin1Char(')');
}

// Each pair's totals of its ledger rows dated in [from, to): g_sn, ck_sn, n, rq, rz, iq, iz.
// The rows are found with their kind and date in the index that holds every column the totals
// need.
QString rowTotalsSql(const QDate& from, const QDate& to, QVariantList& binds,
                     const GoodsSelect& goods) {
    binds << dayText(from) << dayText(to);
    return QStringLiteral("select g_sn,ck_sn,") + totalsColumns() +
           QStringLiteral(" from jxc_goodslist indexed by ix_jxc_goodslist_4 where gl_flag in %1 "
                          "and gl_kdrq>=? and gl_kdrq<?")
               .arg(LedgerMovements::kCountedKinds) +
           goodsIn(goods, QStringLiteral("+g_sn"), binds) + QStringLiteral(" group by g_sn,ck_sn");
}

// g_sn, ck_sn, kc, kczje of each pair's last ledger row dated in [from, to) (latest date, then
// highest id). The pairs and dates come from the date index alone; only the last rows are read
// from the ledger.
QString lastRowsSql(const QDate& from, const QDate& to, QVariantList& binds,
                    const GoodsSelect& goods) {
    binds << dayText(from) << dayText(to);
    return QStringLiteral("select x.g_sn,x.ck_sn,x.gl_kc as kc,x.gl_kczje as kczje from (select "
                          "g_sn,ck_sn,max(gl_kdrq) as d from jxc_goodslist where gl_kdrq>=? and "
                          "gl_kdrq<?") +
           goodsIn(goods, QStringLiteral("+g_sn"), binds) +
           QStringLiteral(
               " group by g_sn,ck_sn) p join jxc_goodslist x on x.g_sn=p.g_sn and "
               "x.ck_sn=p.ck_sn and x.gl_kdrq=p.d and x.id=(select max(y.id) from jxc_goodslist "
               "y where y.g_sn=p.g_sn and y.ck_sn=p.ck_sn and y.gl_kdrq=p.d)");
}

// Whether a carried month adds up the totals of its rows, or keeps those it carries (a
// report that needs only the balances).
enum class Totals { Added, Carried };

// g_sn, ck_sn and the figures of every pair: those kept for the month `ny` (none where `ny` is
// empty) carried over the ledger rows dated in [from, to): the balance of its last such row
// where it has one, the totals of those rows added. The kept pairs are read in their order and
// the month's rows looked up for each, rather than all of them sorted together. With `goods`,
// only the pairs of those goods.
QString carriedSql(const QString& ny, const QDate& from, const QDate& to, QVariantList& binds,
                   Totals totals = Totals::Added, const GoodsSelect& goods = {}) {
    QString sql = QStringLiteral("select * from (with t as materialized (");
    sql += totals == Totals::Added ? rowTotalsSql(from, to, binds, goods)
                                   : QStringLiteral("select '' as g_sn,'' as ck_sn,0 as n,0 as "
                                                    "rq,0 as rz,0 as iq,0 as iz where 0");
    sql += QStringLiteral("),l as materialized (") + lastRowsSql(from, to, binds, goods);
    sql += QStringLiteral(") ");
    // The pairs with rows in [from, to) and none kept.
    QString fresh = QStringLiteral(
        "select l.g_sn,l.ck_sn,l.kc,l.kczje,coalesce(t.n,0) as n,coalesce(t.rq,0) as rq,"
        "coalesce(t.rz,0) as rz,coalesce(t.iq,0) as iq,coalesce(t.iz,0) as iz from l left join t "
        "on t.g_sn=l.g_sn and "
        "t.ck_sn=l.ck_sn");
    if (!ny.isEmpty()) {
        binds << ny;
        sql += QStringLiteral(
                   "select k.g_sn,k.ck_sn,case when l.g_sn is null then k.kc else l.kc end as "
                   "kc,case when l.g_sn is null then k.kczje else l.kczje end as kczje,"
                   "k.n+coalesce(t.n,0) as n,k.rq+coalesce(t.rq,0) as rq,k.rz+coalesce(t.rz,0) as "
                   "rz,k.iq+coalesce(t.iq,0) as iq,k.iz+coalesce(t.iz,0) as iz from jxc_kcye k "
                   "left join l on l.g_sn=k.g_sn and l.ck_sn=k.ck_sn left join t on "
                   "t.g_sn=k.g_sn and t.ck_sn=k.ck_sn where k.ny=?") +
               goodsIn(goods, QStringLiteral("k.g_sn"), binds) + QStringLiteral(" union all ");
        binds << ny;
        fresh += QStringLiteral(" where not exists (select 1 from jxc_kcye k where k.ny=? and "
                                "k.g_sn=l.g_sn and k.ck_sn=l.ck_sn)");
    }
    return sql + fresh + QLatin1Char(')');
}

const QString kInsert = QStringLiteral("insert into jxc_kcye (ny,g_sn,ck_sn,%1) ").arg(kFigures);

// The balances after every ledger row, kept as those of a month that ends after any date the
// ledger holds: the period reports that end today (本月, 所有时间) take their closing from here.
// Walks repair them as they repair any later month.
const QDate kLatest(9999, 11, 1);

// The balances of `ny` from those kept for `previous` (or none) and the rows dated in
// [from, to).
void buildFromPrevious(const QString& ny, const QString& previous, const QDate& from,
                       const QDate& to) {
    QVariantList binds{ny};
    QString sql = kInsert + QStringLiteral("select ?,g_sn,ck_sn,%1 from (").arg(kFigures);
    sql += carriedSql(previous, from, to, binds);
    execSql(sql + QLatin1Char(')'), binds);
}

// The month's figures straight from the ledger: every pair's rows up to its end totalled in the
// ledger's own order, and the last of them sought for its balance.
void buildFromLedger(const QDate& start) {
    const QString end = dayText(start.addMonths(1));
    const QString last = QStringLiteral(
        "(select x.%1 from jxc_goodslist x where x.g_sn=s.g_sn and x.ck_sn=s.ck_sn and "
        "x.gl_kdrq<? order by x.gl_kdrq desc,x.id desc limit 1)");
    execSql(kInsert + QStringLiteral("select ?,g_sn,ck_sn,") + last.arg(QStringLiteral("gl_kc")) +
                QLatin1Char(',') + last.arg(QStringLiteral("gl_kczje")) +
                QStringLiteral(",n,rq,rz,iq,iz from (select g_sn,ck_sn,") + totalsColumns() +
                QStringLiteral(" from jxc_goodslist where gl_kdrq<? group by g_sn,ck_sn) s"),
            {monthKey(start), end, end, end});
}

// Whether the month starting on `start` is kept, or has nothing before it in the ledger, or
// can be built so from the months before it, going back at most `depth` months.
bool chainable(const QDate& start, const QString& firstRow, int depth) {
    return dayText(start) <= firstRow || monthKept(monthKey(start)) ||
           (depth > 0 && chainable(start.addMonths(-1), firstRow, depth - 1));
}

// Builds the balances of `ny` anew with `build` and marks them complete, unless they are.
template <typename Build> void keepMonth(const QString& ny, Build build) {
    if (monthKept(ny))
        return;
    execSql(QStringLiteral("delete from jxc_kcye where ny=?"), {ny});
    build();
    execSql(QStringLiteral("insert into jxc_kcyeny (ny) values (?)"), {ny});
}

// Makes the balances of the month starting on `start` complete. A month that ends before the
// ledger's first row has none. Otherwise it is built from the month before when that is kept
// (or, at most `depth` months further back, can be built from a kept one), else from the
// ledger.
void ensureMonth(const QDate& start, const QString& firstRow, int depth) {
    const QString ny = monthKey(start);
    keepMonth(ny, [&] {
        const QDate previous = start.addMonths(-1);
        if (firstRow.isEmpty() || dayText(start.addMonths(1)) <= firstRow) {
            // Nothing up to its end.
        } else if (dayText(start) <= firstRow) {
            buildFromPrevious(ny, {}, start, start.addMonths(1));
        } else if (chainable(previous, firstRow, depth)) {
            ensureMonth(previous, firstRow, depth - 1);
            buildFromPrevious(ny, monthKey(previous), start, start.addMonths(1));
        } else {
            buildFromLedger(start);
        }
    });
}

// Makes the balances after every ledger row complete, from those of the month starting on
// `start` (complete) and the rows after it.
void ensureLatest(const QDate& start) {
    const QString ny = monthKey(kLatest);
    keepMonth(ny, [&] {
        buildFromPrevious(ny, monthKey(start), start.addMonths(1), kLatest.addMonths(1));
    });
}

// The kept balances of `ny`; with `goods`, only those of the pairs of those goods.
QString keptSql(const QString& ny, QVariantList& binds, const GoodsSelect& goods = {}) {
    binds << ny;
    return QStringLiteral("select g_sn,ck_sn,%1 from jxc_kcye where ny=?").arg(kFigures) +
           goodsIn(goods, QStringLiteral("g_sn"), binds);
}

// Whether the working connection keeps the balances, asked once per connection: every walk
// asks it.
std::optional<bool>& keptOnConnection() {
    static std::optional<bool> kept;
    return kept;
}

bool tablesExist() {
    std::optional<bool>& kept = keptOnConnection();
    if (!kept)
        kept = !onServer(kWorkConnection) && tableExists(QStringLiteral("jxc_kcyegx"));
    return *kept;
}

// The most balances repairWalkedPairs seeks again, a ledger seek each; past it, the months
// are built anew instead.
constexpr qsizetype kMostSought = 20000;

// Seeks again the balances of the pairs walked since the last report, in every kept month
// from the month the walk started in on, and forgets that they were walked. After walks of
// very many pairs (the outbound cost sync), the kept months from the earliest walk on are
// forgotten instead.
void repairWalkedPairs() {
    const QList<QSqlRecord> walked = selectRecords(
        QStringLiteral("select g_sn,ck_sn,min(ny) from jxc_kcyegx group by g_sn,ck_sn"));
    if (walked.isEmpty())
        return;
    const QList<QSqlRecord> months =
        selectRecords(QStringLiteral("select ny from jxc_kcyeny order by ny"));
    if (walked.size() * months.size() > kMostSought) {
        execSql(
            QStringLiteral("delete from jxc_kcyeny where ny>=(select min(ny) from jxc_kcyegx)"));
        execSql(QStringLiteral("delete from jxc_kcyegx"));
        return;
    }
    // A month's figures of the pair: its last row's balance, the totals of its rows since the
    // kept month before (none: since the first row) added to those kept there.
    const QString repair =
        kInsert +
        QStringLiteral("select ?1,l.g_sn,l.ck_sn,l.gl_kc,l.gl_kczje,s.n+coalesce(b.n,0),"
                       "s.rq+coalesce(b.rq,0),s.rz+coalesce(b.rz,0),s.iq+coalesce(b.iq,0),"
                       "s.iz+coalesce(b.iz,0) from (select g_sn,ck_sn,gl_kc,gl_kczje from "
                       "jxc_goodslist where g_sn=?2 and ck_sn=?3 and gl_kdrq<?4 order by gl_kdrq "
                       "desc,id desc limit 1) l join (select ") +
        totalsColumns() +
        QStringLiteral(" from jxc_goodslist where g_sn=?2 and ck_sn=?3 and gl_kdrq>=?5 and "
                       "gl_kdrq<?4) s left join jxc_kcye b on b.ny=?6 and b.g_sn=?2 and "
                       "b.ck_sn=?3");
    for (const QSqlRecord& pair : walked) {
        const QString goods = pair.value(0).toString();
        const QString warehouse = pair.value(1).toString();
        const QString from = pair.value(2).toString();
        QString previous;
        QString previousEnd;
        for (const QSqlRecord& month : months) {
            const QString ny = month.value(0).toString();
            const QDate start =
                QDate::fromString(ny + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
            const QString end = dayText(start.addMonths(1));
            if (ny >= from) {
                DirectStatement::cached(
                    QStringLiteral("delete from jxc_kcye where ny=? and g_sn=? and ck_sn=?"))
                    .bind(0, ny)
                    .bind(1, goods)
                    .bind(2, warehouse)
                    .run();
                DirectStatement::cached(repair)
                    .bind(0, ny)
                    .bind(1, goods)
                    .bind(2, warehouse)
                    .bind(3, end)
                    .bind(4, previousEnd)
                    .bind(5, previous)
                    .run();
            }
            previous = ny;
            previousEnd = end;
        }
    }
    execSql(QStringLiteral("delete from jxc_kcyegx"));
}

} // namespace

namespace MonthBalances {

bool kept() {
    return tablesExist();
}

void connectionClosed(const QString& connection) {
    if (connection == kWorkConnection)
        keptOnConnection().reset();
}

void ensureTables() {
    keptOnConnection().reset();
    if (onServer(kWorkConnection))
        return;
    // Kept by an earlier version without the running totals: made anew, as they are derived.
    if (tableExists(QStringLiteral("jxc_kcye")) &&
        !hasColumn(QStringLiteral("jxc_kcye"), QStringLiteral("iz")))
        for (const char* table : {"jxc_kcye", "jxc_kcyeny", "jxc_kcyegx"})
            dropTableIfExists(QLatin1String(table));
    execSql(QStringLiteral("create table if not exists jxc_kcye (ny text not null,g_sn text "
                           "collate nocase not null,ck_sn text collate nocase not null,kc real,"
                           "kczje real,n real,rq real,rz real,iq real,iz real,primary key (ny,"
                           "g_sn,ck_sn)) without rowid"));
    execSql(QStringLiteral(
        "create table if not exists jxc_kcyeny (ny text not null primary key) without rowid"));
    execSql(QStringLiteral("create table if not exists jxc_kcyegx (g_sn text collate nocase not "
                           "null,ck_sn text collate nocase not null,ny text not null,primary key "
                           "(g_sn,ck_sn,ny)) without rowid"));
}

void noteWalk(const QString& goods, const QString& warehouse, const QString& fromDate) {
    if (!tablesExist())
        return;
    DirectStatement::cached(
        QStringLiteral("insert or ignore into jxc_kcyegx (g_sn,ck_sn,ny) values (?,?,?)"))
        .bind(0, goods)
        .bind(1, warehouse)
        .bind(2, fromDate.left(7))
        .run();
}

void forgetFrom(const QString& date) {
    if (!tablesExist())
        return;
    DirectStatement::cached(QStringLiteral("delete from jxc_kcyeny where ny>=?"))
        .bind(0, date.left(7))
        .run();
    if (date.isEmpty()) {
        DirectStatement::cached(QStringLiteral("delete from jxc_kcye")).run();
        DirectStatement::cached(QStringLiteral("delete from jxc_kcyegx")).run();
    }
}

void renumberGoods(const QString& oldSn, const QString& newSn) {
    if (!tablesExist())
        return;
    for (const char* table : {"jxc_kcye", "jxc_kcyegx"}) {
        if (newSn.isEmpty())
            execSql(QStringLiteral("delete from %1 where g_sn=?").arg(QLatin1String(table)),
                    {oldSn});
        else
            execSql(QStringLiteral("update or replace %1 set g_sn=? where g_sn=?")
                        .arg(QLatin1String(table)),
                    {newSn, oldSn});
    }
}

void buildRecent(const QDate& today) {
    if (!tablesExist())
        return;
    repairWalkedPairs();
    const QString firstRow = getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist"));
    const QDate lastMonth = firstOfMonth(today).addMonths(-1);
    ensureMonth(lastMonth.addMonths(-1), firstRow, 2);
    ensureMonth(lastMonth, firstRow, 2);
    ensureLatest(lastMonth);
}

namespace {

// The last month that ended before both the bound's month and today's: the one the figures
// before `bound` are carried from.
QDate carriedFrom(const QDate& bound, const QDate& today) {
    return std::min(firstOfMonth(bound), firstOfMonth(today)).addMonths(-1);
}

// The date of the ledger's last row. Compared as dates: the day after 9999-12-31 (所有时间) has
// a five-digit year, which as text sorts before every date of the ledger.
QDate lastRowDate() {
    const QString lastRow = getScalar(QStringLiteral("select max(gl_kdrq) from jxc_goodslist"));
    return QDate::fromString(lastRow.left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QString balancesBeforeSql(const QDate& bound, const QDate& today, QVariantList& binds,
                          bool withTotals, const GoodsSelect& goods) {
    const QDate start = carriedFrom(bound, today);
    repairWalkedPairs();
    ensureMonth(start, getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist")), 2);
    if (bound > lastRowDate()) {
        ensureLatest(start);
        return keptSql(monthKey(kLatest), binds, goods);
    }
    const QDate after = start.addMonths(1);
    return after < bound ? carriedSql(monthKey(start), after, bound, binds,
                                      withTotals ? Totals::Added : Totals::Carried, goods)
                         : keptSql(monthKey(start), binds, goods);
}

qint64 daysCarried(const QDate& bound, const QDate& today) {
    if (bound > lastRowDate())
        return 0;
    return std::max<qint64>(0, carriedFrom(bound, today).addMonths(1).daysTo(bound));
}

} // namespace MonthBalances
