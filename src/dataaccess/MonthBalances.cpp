#include "dataaccess/MonthBalances.h"

#include "dataaccess/AsideReadConnection.h"
#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DirectStatement.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/MonthBalancesBuild.h"
#include "dataaccess/SqlDialect.h"

#include <QCryptographicHash>
#include <QSqlRecord>
#include <atomic>
#include <optional>
#include <utility>

using namespace MonthBalancesBuild;

namespace {

// Whether the working connection keeps the balances, asked of the database once per
// connection: every walk asks it. Whichever thread asks first answers it, a reading aside
// (DmQuery::openAfterReading) on its own connection to the same database, which answers the
// same; forgotten in the window's thread when the tables are made and when the connection
// closes, after the readings aside are stopped.
enum class Kept : unsigned char { Unknown, Yes, No };
std::atomic<Kept>& keptOnConnection() {
    static std::atomic<Kept> kept = Kept::Unknown;
    return kept;
}

bool tablesExist() {
    std::atomic<Kept>& kept = keptOnConnection();
    Kept answer = kept.load();
    if (answer == Kept::Unknown) {
        answer = !onServer(kWorkConnection) && tableExists(QStringLiteral("jxc_kcyegx")) ? Kept::Yes
                                                                                         : Kept::No;
        kept.store(answer);
    }
    return answer == Kept::Yes;
}

// The rules the running totals are counted by (each total's term over a row), as a digest:
// kept with them, so that totals counted by other rules are never read.
QString totalsRules() {
    return QString::fromLatin1(
        QCryptographicHash::hash(totalTerms().join(QLatin1Char('\n')).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex());
}

// Noted and taken only in the working connection's thread (the window's), in and after its
// transactions.
bool& changed() {
    static bool noted = false;
    return noted;
}

// ---- building on the working connection (buildRecent)

// Whether the month starting on `start` is kept, or has nothing before it in the ledger, or
// can be built so from the months before it, going back at most `depth` months.
bool chainable(Runner& db, const QDate& start, const QString& firstRow, int depth) {
    return dayText(start) <= firstRow ||
           !db.scalar(QStringLiteral("select ny from jxc_kcyeny where ny=?"), {monthKey(start)})
                .isEmpty() ||
           (depth > 0 && chainable(db, start.addMonths(-1), firstRow, depth - 1));
}

// Builds the figures of `ny` anew with `build` and marks them complete, unless they are.
template <typename Build> void keepBuilt(Runner& db, const QString& ny, Build build) {
    if (!db.scalar(QStringLiteral("select ny from jxc_kcyeny where ny=?"), {ny}).isEmpty())
        return;
    db.exec(QStringLiteral("delete from jxc_kcye where ny=?"), {ny});
    build();
    db.exec(QStringLiteral("insert into jxc_kcyeny (ny) values (?)"), {ny});
}

// Makes the figures of the month starting on `start` complete. A month that ends before the
// ledger's first row has none. Otherwise it is built from the month before when that is kept
// (or, at most `depth` months further back, can be built from a kept one), else from the
// ledger.
void ensureMonth(Runner& db, const QDate& start, const QString& firstRow, int depth) {
    keepBuilt(db, monthKey(start), [&] {
        const QString table = QStringLiteral("jxc_kcye");
        const QDate previous = start.addMonths(-1);
        if (firstRow.isEmpty() || dayText(start.addMonths(1)) <= firstRow) {
            // Nothing up to its end.
        } else if (dayText(start) <= firstRow) {
            buildMonth(db, table, start, From::Previous);
        } else if (chainable(db, previous, firstRow, depth)) {
            ensureMonth(db, previous, firstRow, depth - 1);
            buildMonth(db, table, start, From::Previous, monthKey(previous));
        } else {
            buildMonth(db, table, start, From::Ledger);
        }
    });
}

// ---- reading

// Where the figures before a bound come from: nothing (no ledger row before it), or the
// figures kept for the month `ny` (or those after every row) carried over the ledger rows
// dated from `after` up to the bound; or, for the balances alone, those kept for a month that
// ends after the bound (or after every row), each pair with rows dated from the bound up to
// `until` (invalid: any later) taken back to its last row before the bound.
struct Source {
    bool nothing = false;
    QString ny;
    QDate after; // invalid: nothing to carry
    bool back = false;
    QDate until;
};

Source nothingBefore() {
    Source s;
    s.nothing = true;
    return s;
}

// The figures kept for `ny` (none: the rows alone) carried over the rows from `after`.
Source carriedOver(const QString& ny, const QDate& after) {
    Source s;
    s.ny = ny;
    s.after = after;
    return s;
}

Source takenBack(const QString& ny, const QDate& until) {
    Source s;
    s.ny = ny;
    s.back = true;
    s.until = until;
    return s;
}

// The last month that ended before both the bound's month and today's: the one the figures
// before `bound` are carried from.
QDate carriedFrom(const QDate& bound, const QDate& today) {
    return std::min(firstOfMonth(bound), firstOfMonth(today)).addMonths(-1);
}

// Months a report carries the figures of a month that ended over, at most, when the one it
// would carry from is not built yet.
constexpr int kMonthsCarried = 2;
// The most walked pairs a report seeks in the ledger; past it, the ledger is read as on a
// server until the background has sought them again.
constexpr int kMostWalkedRead = 1000;

// Where the figures before `bound` come from, and how many pairs walked since it was kept
// (walked from its month or an earlier one): none when they cannot be read from what is kept.
struct Found {
    Source source;
    int walked = 0;
};

// The pairs walked since the figures of `ny` were kept (walked from it or an earlier month).
int walkedPairsSince(const QString& ny) {
    return getScalar(QStringLiteral("select count(*) from (select 1 from jxc_kcyegx group by "
                                    "g_sn,ck_sn having min(ny)<=?)"),
                     {ny})
        .toInt();
}

// Each pair taken back is sought twice (its balance's two figures), where a pair carried
// forward is read once by its last row's key: taking back pays where it reads less than half
// the days of rows.
constexpr qint64 kBackCost = 2;

// For the balances alone: the figures kept after the bound that are cheaper to take back to it
// than carrying forward over `days` days of rows, none if there are none. Those of the bound's
// own month, when it ended before today's, or those after every row.
std::optional<Source> sourceAfter(const QDate& bound, const QDate& today, const QDate& lastRow,
                                  const QStringList& complete, qint64 days) {
    std::optional<Source> source;
    const QDate month = firstOfMonth(bound);
    const QDate monthEnd = month.addMonths(1);
    if (month < bound && monthEnd <= firstOfMonth(today) && complete.contains(monthKey(month)) &&
        bound.daysTo(monthEnd) * kBackCost < days) {
        source = takenBack(monthKey(month), monthEnd);
        days = bound.daysTo(monthEnd) * kBackCost;
    }
    if (complete.contains(kLatestKey) && (bound.daysTo(lastRow) + 1) * kBackCost < days)
        source = takenBack(kLatestKey, {});
    return source;
}

std::optional<Found> sourceBefore(const QDate& bound, const QDate& today, bool balancesOnly) {
    // The ledger's first and last dates, the complete months and whether any pair was walked,
    // in one statement. The dates are compared as dates: the day after 9999-12-31 (所有时间) has
    // a five-digit year, which as text sorts before every date of the ledger.
    const QList<QSqlRecord> state = selectRecords(QStringLiteral(
        "select (select min(gl_kdrq) from jxc_goodslist),(select max(gl_kdrq) from "
        "jxc_goodslist),(select group_concat(ny) from jxc_kcyeny),exists (select 1 from "
        "jxc_kcyegx)"));
    const auto date = [](const QVariant& v) {
        return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    };
    const QDate firstRow = date(state.first().value(0));
    if (!firstRow.isValid() || bound <= firstRow)
        return Found{nothingBefore(), 0};
    const QStringList complete = state.first().value(2).toString().split(QLatin1Char(','));
    std::optional<Source> source;
    if (bound > date(state.first().value(1)) && complete.contains(kLatestKey)) {
        source = carriedOver(kLatestKey, {});
    } else {
        const QDate start = carriedFrom(bound, today);
        for (int back = 0; back <= kMonthsCarried && !source; ++back) {
            const QDate month = start.addMonths(-back);
            if (month.addMonths(1) <= firstRow)
                source = carriedOver({}, month.addMonths(1)); // nothing before: the rows alone
            else if (complete.contains(monthKey(month)))
                source = carriedOver(monthKey(month), month.addMonths(1));
        }
    }
    if (!source)
        return std::nullopt;
    const bool anyWalked = state.first().value(3).toBool();
    // For the balances alone, figures kept after the bound where fewer days of rows lie between
    // (unless too many of their pairs were walked since).
    if (balancesOnly && source->after.isValid() && source->after < bound)
        if (const std::optional<Source> after =
                sourceAfter(bound, today, date(state.first().value(1)), complete,
                            source->after.daysTo(bound))) {
            const int walked = anyWalked ? walkedPairsSince(after->ny) : 0;
            if (walked <= kMostWalkedRead)
                return Found{*after, walked};
        }
    const int walked = !source->ny.isEmpty() && anyWalked ? walkedPairsSince(source->ny) : 0;
    if (walked > kMostWalkedRead)
        return std::nullopt;
    return Found{*source, walked};
}

// The figures before `bound` of the pairs walked since the month `ny` was kept (walked from it
// or an earlier month), from the ledger: each pair's last row before `bound` for its balance,
// and for its totals (as `counted` says) those kept for the month before its walk (when that is
// complete) and its rows from then on, or its rows from a day on, or none. Through the ledger's
// key by goods item, warehouse and date, a pair after the other.
QString walkedPairsSql(const QDate& bound, const QString& ny, QVariantList& binds,
                       const GoodsSelect& goods, const MonthBalances::TotalsCounted& counted) {
    using Counted = MonthBalances::TotalsCounted;
    const bool fromKept = counted.kind == Counted::Kind::FromKept;
    binds << ny;
    QString sql =
        QStringLiteral("select * from (with s as materialized (select g_sn,ck_sn,strftime('%Y-%m',"
                       "min(ny)||'-01','-1 month') as p from jxc_kcyegx group by g_sn,ck_sn having "
                       "min(ny)<=?");
    if (goods)
        sql += QStringLiteral(" and g_sn in (") + goods(binds) + QLatin1Char(')');
    if (fromKept)
        sql += QStringLiteral("),b as materialized (select s.g_sn,s.ck_sn,") +
               eachTotal(QStringLiteral("k.%1")) +
               QStringLiteral(",case when k.g_sn is null then '' else date(s.p||'-01','+1 "
                              "month') end as d from s left join jxc_kcye k on k.ny=s.p and "
                              "k.g_sn=s.g_sn and k.ck_sn=s.ck_sn and exists (select 1 from "
                              "jxc_kcyeny y where y.ny=s.p)) select b.g_sn,b.ck_sn,");
    else
        sql += QStringLiteral("),b as (select g_sn,ck_sn from s) select b.g_sn,b.ck_sn,");
    sql += balanceBefore(QStringLiteral("b"), bound, binds) + QLatin1Char(',');
    if (counted.kind == Counted::Kind::None)
        return sql + eachTotal(QStringLiteral("0 as %1")) +
               QStringLiteral(" from b) where kc is not null");
    QStringList sums;
    for (int i = 0; i < kTotals.size(); ++i)
        sums << (fromKept ? QStringLiteral("coalesce(b.%1,0)+total(%2) as %1")
                          : QStringLiteral("total(%2) as %1"))
                    .arg(kTotals.at(i), totalTerms().at(i));
    sql += sums.join(QLatin1Char(','));
    sql += QStringLiteral(" from b left join jxc_goodslist x on x.g_sn=b.g_sn and x.ck_sn=b.ck_sn "
                          "and x.gl_kdrq>=") +
           (fromKept ? QStringLiteral("b.d") : QStringLiteral("?")) +
           QStringLiteral(" and x.gl_kdrq<? group by b.g_sn,b.ck_sn) where kc is not null");
    if (!fromKept)
        binds << dayText(counted.since);
    binds << dayText(bound);
    return sql;
}

const char* const kBalanceTables[] = {"jxc_kcye", "jxc_kcyeny", "jxc_kcyegx", "jxc_kcyegz"};

// Kept by an earlier version without every running total, or counted by other rules than
// the movement figures' now: made anew, as they are derived.
bool tablesStale() {
    return tableExists(QStringLiteral("jxc_kcye")) &&
           (!hasColumn(QStringLiteral("jxc_kcye"), kTotals.last()) ||
            !tableExists(QStringLiteral("jxc_kcyegz")) ||
            getScalar(QStringLiteral("select gz from jxc_kcyegz")) != totalsRules());
}

} // namespace

namespace MonthBalances {

bool kept() {
    return tablesExist();
}

void connectionClosed(const QString& connection) {
    if (connection == kWorkConnection)
        keptOnConnection().store(Kept::Unknown);
}

bool tablesCurrent() {
    if (onServer(kWorkConnection))
        return true;
    for (const char* table : kBalanceTables)
        if (!tableExists(QLatin1String(table)))
            return false;
    return !tablesStale();
}

void ensureTables() {
    keptOnConnection().store(Kept::Unknown);
    if (onServer(kWorkConnection))
        return;
    const QString rules = totalsRules();
    if (tablesStale())
        for (const char* table : kBalanceTables)
            dropTableIfExists(QLatin1String(table));
    execSql(QStringLiteral("create table if not exists jxc_kcye (ny text not null,g_sn text "
                           "collate nocase not null,ck_sn text collate nocase not null,kc real,"
                           "kczje real,") +
            eachTotal(QStringLiteral("%1 real")) +
            QStringLiteral(",primary key (ny,g_sn,ck_sn)) without rowid"));
    execSql(QStringLiteral(
        "create table if not exists jxc_kcyeny (ny text not null primary key) without rowid"));
    execSql(QStringLiteral("create table if not exists jxc_kcyegx (g_sn text collate nocase not "
                           "null,ck_sn text collate nocase not null,ny text not null,primary key "
                           "(g_sn,ck_sn,ny)) without rowid"));
    if (!tableExists(QStringLiteral("jxc_kcyegz"))) {
        execSql(
            QStringLiteral("create table jxc_kcyegz (gz text not null primary key) without rowid"));
        execSql(QStringLiteral("insert into jxc_kcyegz (gz) values (?)"), {rules});
    }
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
    changed() = true;
}

void forgetFrom(const QString& date) {
    if (!tablesExist())
        return;
    DirectStatement::cached(QStringLiteral("delete from jxc_kcyeny where ny>=?"))
        .bind(0, date.left(7))
        .run();
    if (date.isEmpty()) {
        // Emptied at once, a long wait without a step of its own: aside during long work.
        const QString& connection = threadConnection(kWorkConnection);
        LongWork::execAside(connection, QStringLiteral("delete from jxc_kcye"));
        LongWork::execAside(connection, QStringLiteral("delete from jxc_kcyegx"));
    }
    changed() = true;
}

void renumberGoods(const QString& oldSn, const QString& newSn) {
    if (!tablesExist())
        return;
    // Month by month, through the key (month, goods item, warehouse), rather than every kept
    // row: the months that are complete. Those of a month not complete are never read; they go
    // when it is built.
    for (const QSqlRecord& month : selectRecords(QStringLiteral("select ny from jxc_kcyeny"))) {
        const QString ny = month.value(0).toString();
        if (newSn.isEmpty())
            execSql(QStringLiteral("delete from jxc_kcye where ny=? and g_sn=?"), {ny, oldSn});
        else
            execSql(QStringLiteral("update or replace jxc_kcye set g_sn=? where ny=? and g_sn=?"),
                    {newSn, ny, oldSn});
    }
    if (newSn.isEmpty())
        execSql(QStringLiteral("delete from jxc_kcyegx where g_sn=?"), {oldSn});
    else
        execSql(QStringLiteral("update or replace jxc_kcyegx set g_sn=? where g_sn=?"),
                {newSn, oldSn});
    changed() = true;
}

bool takeChanged() {
    return std::exchange(changed(), false);
}

void buildRecent(const QDate& today) {
    if (!tablesExist())
        return;
    const CacheFor building(CachePurpose::BuildInLongWork);
    Runner db(kWorkConnection);
    repairWalkedPairs(db);
    const QString firstRow = firstRowDate(db);
    const QDate lastMonth = firstOfMonth(today).addMonths(-1);
    ensureMonth(db, lastMonth.addMonths(-1), firstRow, 2);
    ensureMonth(db, lastMonth, firstRow, 2);
    keepBuilt(db, kLatestKey, [&] { buildLatest(db, QStringLiteral("jxc_kcye"), lastMonth); });
}

bool readyBefore(const QDate& bound, const QDate& today) {
    return tablesExist() && sourceBefore(bound, today, false).has_value();
}

QList<BalancesPart> balancesBeforeParts(const QDate& periodBound, const QDate& today,
                                        bool withTotals, const GoodsSelect& goods,
                                        const std::optional<TotalsCounted>& walkedSince) {
    // Past 9999-12-01 every row is before it; the day after 9999-12-31 (所有时间) has a
    // five-digit year, which as text sorts before every date of the ledger.
    const QDate bound = std::min(periodBound, kLatest.addMonths(1));
    // Not ready: every row before the bound (what a report checks readyBefore to avoid).
    const Found found = sourceBefore(bound, today, !withTotals && !walkedSince)
                            .value_or(Found{carriedOver({}, QDate(1900, 1, 1)), 0});
    const Source& source = found.source;
    const QString walkedNy = walkedSince ? walkedSince->through : source.ny;
    const bool walked = walkedSince ? walkedSince->walked : found.walked > 0;
    BalancesPart kept;
    if (source.nothing)
        kept.sql = QStringLiteral("select '' as g_sn,'' as ck_sn,0 as kc,0 as kczje,") +
                   eachTotal(QStringLiteral("0 as %1")) + QStringLiteral(" where 0");
    else if (source.back)
        kept.sql = carriedBackSql(source.ny, bound, source.until, kept.binds, goods);
    else if (source.after.isValid() && source.after < bound)
        kept.sql = carriedSql(source.ny, source.after, bound, kept.binds,
                              withTotals ? Totals::Added : Totals::Carried, goods);
    else
        kept.sql = keptSql(source.ny, kept.binds, goods);
    if (!walked)
        return {kept}; // read from the rows alone, or no pair walked since
    if (!source.nothing) {
        kept.binds << walkedNy;
        kept.sql = QStringLiteral("select * from (") + kept.sql +
                   QStringLiteral(") b where not exists (select 1 from jxc_kcyegx w where "
                                  "w.g_sn=b.g_sn and w.ck_sn=b.ck_sn and w.ny<=?)");
    }
    BalancesPart walkedPart;
    TotalsCounted counted;
    if (walkedSince)
        counted = *walkedSince;
    else if (!withTotals)
        counted.kind = TotalsCounted::Kind::None;
    walkedPart.sql = walkedPairsSql(bound, walkedNy, walkedPart.binds, goods, counted);
    return {kept, walkedPart};
}

std::optional<TotalsCounted> walkedCountedFrom(const QDate& since, const QDate& periodEnd,
                                               const QDate& today) {
    const QDate bound = std::min(periodEnd, kLatest.addMonths(1));
    const std::optional<Found> found = sourceBefore(bound, today, false);
    if (!found || found->source.nothing || found->source.ny.isEmpty())
        return std::nullopt;
    return TotalsCounted{TotalsCounted::Kind::Since, since, found->source.ny, found->walked > 0};
}

QString balancesBeforeSql(const QDate& periodBound, const QDate& today, QVariantList& binds,
                          bool withTotals, const GoodsSelect& goods,
                          const std::optional<TotalsCounted>& walkedSince) {
    QStringList sql;
    for (const BalancesPart& part :
         balancesBeforeParts(periodBound, today, withTotals, goods, walkedSince)) {
        sql << part.sql;
        binds << part.binds;
    }
    return sql.join(QStringLiteral(" union all "));
}

qint64 daysCarried(const QDate& bound, const QDate& today) {
    const std::optional<Found> found = sourceBefore(bound, today, false);
    if (!found || found->source.nothing || !found->source.after.isValid())
        return 0;
    return std::max<qint64>(0, found->source.after.daysTo(bound));
}

bool totalsCheaper(const QDate& from, const QDate& to, const QDate& today) {
    if (!from.isValid() || !to.isValid() || from > to || !readyBefore(from, today) ||
        !readyBefore(to.addDays(1), today))
        return false;
    constexpr qint64 kCarryingDays = 21;
    const qint64 carried = daysCarried(from, today) + daysCarried(to.addDays(1), today);
    return carried == 0 || carried + kCarryingDays < from.daysTo(to) + 1;
}

} // namespace MonthBalances
