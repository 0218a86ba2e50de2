#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

// Month-end balances of the stock ledger: for a month that has ended, the running balance
// (gl_kc, gl_kczje) of every goods item and warehouse as its last ledger row up to the
// month's end holds it, and the totals of its rows up to then as the movement figures count
// them (rows counted, quantity and amount received and issued, the amounts at cost, and the
// rows the movement detail counts otherwise: n, rq, rz, iq, iz, rzc, izc, an; see
// LedgerMovements). The movement reports take a period's opening and closing balances from
// here instead of seeking each pair's last row in the ledger, and the movement summary and
// the movement detail's footer its movements as the difference of the totals at the period's
// two ends instead of reading every row between them. The discount item, whose rows no walk
// passes, has no true totals here.
//
// They are a copy derived from the ledger, kept in tables beside it on a database file (on a
// server the reports seek the ledger as before): jxc_kcye holds the balances, month by month
// (ny = "yyyy-MM"; the balances after every row as the month "9999-11"), jxc_kcyeny the
// months whose balances are complete, jxc_kcyegx the goods items and warehouses walked
// since, each with the month the walk started in, and jxc_kcyegz a digest of the rules the
// totals were counted by (LedgerMovements): kept under other rules, they are made anew. Every
// change to the ledger is noted in the transaction of the change: the re-costing walk (every
// posting, un-posting and stock tool) notes its goods item and warehouse, whose kept figures are
// stale from that month on; a change made without a walk forgets whole months. So a balance is
// never read after its rows changed.
//
// The program's background thread builds every month from the ledger's first to the last one
// that ended, and the figures after every row, and seeks the walked pairs' figures again
// (BalanceBuilder.h): after the login and after every change. A report reads only what is
// complete: a walked pair's figures it seeks in the ledger itself, and where the months it
// needs are not built yet (readyBefore), it reads the ledger as on a server.
//
// The routines from connectionClosed to buildRecent run only in the working connection's
// thread, the window's (those that write, inside its transactions). What a report reads with
// (kept, readyBefore and the selects after it) may run on a thread aside as well (a report's
// reading, DmQuery::openAfterReading), where its statements run on the connection standing in
// for the working one (threadConnection).
namespace MonthBalances {

// Whether the working connection keeps month-end balances: a file with their tables. Asked
// of the database once per connection (and again after ensureTables), by whichever thread asks
// first. May run on a thread aside.
bool kept();
// Called when a connection closes.
void connectionClosed(const QString& connection);
// Makes the tables on a database file (nothing on a server).
void ensureTables();
// Whether ensureTables would find them as it leaves them; only reads.
bool tablesCurrent();
// Notes that the walk of a goods item in a warehouse from `fromDate` on rewrote its rows.
// Part of the walk's transaction.
void noteWalk(const QString& goods, const QString& warehouse, const QString& fromDate);
// Forgets the balances of the month of `date` ("yyyy-MM-dd...") and every later one; an empty
// date forgets every month and drops their balances. Part of the caller's transaction.
void forgetFrom(const QString& date);
// The goods item `oldSn` is numbered `newSn` from now on, or gone with every ledger row of it
// (an empty `newSn`): its kept figures follow it, the others stay as they are. Part of the
// caller's transaction.
void renumberGoods(const QString& oldSn, const QString& newSn);
// Whether the working connection noted a walk, forgot months or renumbered goods since the
// last call (the background build then has work after the commit).
bool takeChanged();

// Builds what the movement reports read first, unless it is kept: the balances of the two
// months before today's and those after every row (the window's own period and last month),
// after seeking again the pairs walked since. A long writer that forgot every month (the
// settlement, the stock recompute) calls it before it commits, so that the next report finds
// them at once; the background builds the others. Part of the caller's transaction; nothing
// where kept() does not hold.
void buildRecent(const QDate& today);

// Appends its values to `binds` and answers a select of goods numbers.
using GoodsSelect = std::function<QString(QVariantList& binds)>;

// Whether the figures before `bound` can be read from what is kept now: the month they carry
// from (the last that ended before both `bound` and `today`, or one of the two before it) or
// those after every row are complete, and few of their pairs were walked since. Only where
// kept() holds. May run on a thread aside.
bool readyBefore(const QDate& bound, const QDate& today);
// How the totals of the pairs sought in the ledger are counted: from the figures kept before
// each pair's walk (the totals since the ledger's first row), from the day `since` (for a
// report that takes the difference of two ends: the pairs walked since the month `through` was
// kept are sought at both ends, `walked` whether there are any), or not at all (only their
// balances are true).
struct TotalsCounted {
    enum class Kind { FromKept, Since, None };
    Kind kind = Kind::FromKept;
    QDate since;
    QString through;
    bool walked = false;
};
// A select of g_sn, ck_sn, kc, kczje and the totals: the balance of every goods item and
// warehouse with a ledger row dated before `bound` ("yyyy-MM-dd"), as its last such row holds
// it, and the totals of its rows dated before `bound` (without `withTotals`, only the balances
// are true). Past the ledger's last date, taken from the figures kept after every row; else
// from a month that ended before both `bound` and `today` and the ledger rows after it; a pair
// walked since, from the ledger (with `walkedSince`, the pairs and their totals it says). The
// select's values are appended to `binds`. Reads, never writes; only where readyBefore holds.
// With `goods`, only the balances of those goods' pairs are sought (the others may be left
// out), which is cheaper when they are few. May run on a thread aside.
QString balancesBeforeSql(const QDate& bound, const QDate& today, QVariantList& binds,
                          bool withTotals = true, const GoodsSelect& goods = {},
                          const std::optional<TotalsCounted>& walkedSince = {});
// A select and the values it binds.
struct BalancesPart {
    QString sql;
    QVariantList binds;
};
// The selects balancesBeforeSql joins: the pairs as kept (or carried), in the key order of
// the kept figures where nothing is carried, then those walked since, if any, sought in the
// ledger. A report that sums each part per goods item on its own reads the kept figures in
// their order, without sorting them. May run on a thread aside.
QList<BalancesPart> balancesBeforeParts(const QDate& bound, const QDate& today,
                                        bool withTotals = true, const GoodsSelect& goods = {},
                                        const std::optional<TotalsCounted>& walkedSince = {});
// For the two ends of a period whose movements are the difference of the totals at its ends:
// the pairs walked since the figures its end is read from were kept, whose totals are counted
// from `since` (the period's first day) at both ends, so that only the period's rows of them
// are read. None where the end is read from the ledger rows alone. May run on a thread aside.
std::optional<TotalsCounted> walkedCountedFrom(const QDate& since, const QDate& periodEnd,
                                               const QDate& today);
// How many days of ledger rows balancesBeforeSql reads past the figures it keeps. May run on a
// thread aside.
qint64 daysCarried(const QDate& bound, const QDate& today);
// Whether the movements of the period from `from` to `to` (both included) are cheaper taken as
// the difference of the running totals before `from` and after `to` than read row by row: both
// ends are ready, and the days of rows carried at the two ends are fewer than the period's days
// by the cost of the carrying itself (about three weeks of rows read one by one, whatever the
// part's length), or none. May run on a thread aside.
bool totalsCheaper(const QDate& from, const QDate& to, const QDate& today);

} // namespace MonthBalances
