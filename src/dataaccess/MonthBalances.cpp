#include "dataaccess/MonthBalances.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DirectStatement.h"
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

// g_sn, ck_sn, kc, kczje of each pair's last ledger row dated in [from, to) (latest date, then
// highest id). The pairs and dates come from the date index alone; only the last rows are
// read from the ledger.
QString lastRowsSql(const QDate& from, const QDate& to, QVariantList& binds) {
    binds << dayText(from) << dayText(to);
    return QStringLiteral(
        "select x.g_sn,x.ck_sn,x.gl_kc as kc,x.gl_kczje as kczje from (select g_sn,ck_sn,"
        "max(gl_kdrq) as d from jxc_goodslist where gl_kdrq>=? and gl_kdrq<? group by g_sn,"
        "ck_sn) p join jxc_goodslist x on x.g_sn=p.g_sn and x.ck_sn=p.ck_sn and x.gl_kdrq=p.d "
        "and x.id=(select max(y.id) from jxc_goodslist y where y.g_sn=p.g_sn and "
        "y.ck_sn=p.ck_sn and y.gl_kdrq=p.d)");
}

// g_sn, ck_sn, kc, kczje of every pair: the balances kept for the month `ny`, where the pair
// has no ledger row dated in [from, to), else its last such row.
QString carriedSql(const QString& ny, const QDate& from, const QDate& to, QVariantList& binds) {
    binds << ny;
    QString sql = QStringLiteral("select g_sn,ck_sn,kc,kczje from (select g_sn,ck_sn,kc,kczje,"
                                 "max(k) from (select g_sn,ck_sn,kc,kczje,0 as k from jxc_kcye "
                                 "where ny=? union all select g_sn,ck_sn,kc,kczje,1 from (");
    sql += lastRowsSql(from, to, binds);
    return sql + QStringLiteral(")) group by g_sn,ck_sn)");
}

const QString kInsert = QStringLiteral("insert into jxc_kcye (ny,g_sn,ck_sn,kc,kczje) ");

// The balances after every ledger row, kept as those of a month that ends after any date the
// ledger holds: the period reports that end today (本月, 所有时间) take their closing from here.
// Walks repair them as they repair any later month.
const QDate kLatest(9999, 11, 1);

// The balances of `ny` from those kept for `previous` (or none) and the last rows dated in
// [from, to).
void buildFromPrevious(const QString& ny, const QString& previous, const QDate& from,
                       const QDate& to) {
    QVariantList binds{ny};
    QString sql = kInsert + QStringLiteral("select ?,g_sn,ck_sn,kc,kczje from (");
    sql +=
        previous.isEmpty() ? lastRowsSql(from, to, binds) : carriedSql(previous, from, to, binds);
    execSql(sql + QLatin1Char(')'), binds);
}

// The month's balances straight from the ledger: the last row up to its end of every goods
// item in every warehouse.
void buildFromLedger(const QDate& start) {
    const QString end = dayText(start.addMonths(1));
    const QString last = QStringLiteral(
        "(select x.%1 from jxc_goodslist x where x.g_sn=g.g_sn and x.ck_sn=w.ck_sn and "
        "x.gl_kdrq<? order by x.gl_kdrq desc,x.id desc limit 1)");
    execSql(kInsert +
                QStringLiteral("select ?,g_sn,ck_sn,kc,kczje from (select g.g_sn,"
                               "w.ck_sn,") +
                last.arg(QStringLiteral("gl_kc")) + QStringLiteral(" as kc,") +
                last.arg(QStringLiteral("gl_kczje")) +
                QStringLiteral(" as kczje from jxc_goods g,jxc_ckxx w) b where kc is not null "
                               "or kczje is not null"),
            {monthKey(start), end, end});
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

// The kept balances of `ny`.
QString keptSql(const QString& ny, QVariantList& binds) {
    binds << ny;
    return QStringLiteral("select g_sn,ck_sn,kc,kczje from jxc_kcye where ny=?");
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
    for (const QSqlRecord& pair : walked) {
        const QString goods = pair.value(0).toString();
        const QString warehouse = pair.value(1).toString();
        const QString from = pair.value(2).toString();
        for (const QSqlRecord& month : months) {
            const QString ny = month.value(0).toString();
            if (ny < from)
                continue;
            const QDate start =
                QDate::fromString(ny + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
            DirectStatement::cached(
                QStringLiteral("delete from jxc_kcye where ny=? and g_sn=? and ck_sn=?"))
                .bind(0, ny)
                .bind(1, goods)
                .bind(2, warehouse)
                .run();
            DirectStatement::cached(
                kInsert + QStringLiteral("select ?1,g_sn,ck_sn,gl_kc,gl_kczje from jxc_goodslist "
                                         "where g_sn=?2 and ck_sn=?3 and gl_kdrq<?4 order by "
                                         "gl_kdrq desc,id desc limit 1"))
                .bind(0, ny)
                .bind(1, goods)
                .bind(2, warehouse)
                .bind(3, dayText(start.addMonths(1)))
                .run();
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
    execSql(QStringLiteral("create table if not exists jxc_kcye (ny text not null,g_sn text "
                           "collate nocase not null,ck_sn text collate nocase not null,kc real,"
                           "kczje real,primary key (ny,g_sn,ck_sn)) without rowid"));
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

QString balancesBeforeSql(const QDate& bound, const QDate& today, QVariantList& binds) {
    // The last month that ended before both the bound's month and today's.
    const QDate start = std::min(firstOfMonth(bound), firstOfMonth(today)).addMonths(-1);
    repairWalkedPairs();
    ensureMonth(start, getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist")), 2);
    // Compared as dates: the day after 9999-12-31 (所有时间) has a five-digit year, which as
    // text sorts before every date of the ledger.
    const QString lastRow = getScalar(QStringLiteral("select max(gl_kdrq) from jxc_goodslist"));
    if (bound > QDate::fromString(lastRow.left(10), QStringLiteral("yyyy-MM-dd"))) {
        ensureLatest(start);
        return keptSql(monthKey(kLatest), binds);
    }
    const QDate after = start.addMonths(1);
    return after < bound ? carriedSql(monthKey(start), after, bound, binds)
                         : keptSql(monthKey(start), binds);
}

} // namespace MonthBalances
