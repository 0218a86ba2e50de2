#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>

// Month-end balances of the stock ledger: for a month that has ended, the running balance
// (gl_kc, gl_kczje) of every goods item and warehouse as its last ledger row up to the
// month's end holds it, and the totals of its rows up to then as the movement figures count
// them (rows counted, quantity and amount received and issued: n, rq, rz, iq, iz; see
// LedgerMovements). The movement reports take a period's opening and closing balances from
// here instead of seeking each pair's last row in the ledger, and the movement summary its
// movements as the difference of the totals at the period's two ends instead of reading every
// row between them. The discount item, whose rows no walk passes, has no true totals here.
//
// They are a copy derived from the ledger, kept in tables beside it on a database file (on a
// server the reports seek the ledger as before): jxc_kcye holds the balances, month by month
// (ny = "yyyy-MM"; the balances after every row as the month "9999-11"), jxc_kcyeny the
// months whose balances are complete, and jxc_kcyegx the goods items and warehouses walked
// since, each with the month the walk started in. A month is built the first time a report
// asks for it, in the report's transaction, from the month before (its balances and the
// month's last rows) or, when that is not at hand, from the ledger. Every change to the ledger is
// noted in the transaction of the change: the re-costing walk (every posting, un-posting and stock
// tool) notes its goods item and warehouse, whose kept balances the next report seeks again from
// that month on; a change made without a walk forgets whole months. So a balance is never read
// after its rows changed.
namespace MonthBalances {

// Whether the working connection keeps month-end balances: a file with their tables. Asked
// of the database once per connection (and again after ensureTables).
bool kept();
// Called when a connection closes.
void connectionClosed(const QString& connection);
// Makes the tables on a database file (nothing on a server).
void ensureTables();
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

// Builds what the movement reports read first, unless it is kept: the balances of the two
// months before today's and those after every row (the window's own period and last month),
// after seeking again the pairs walked since. A writer that forgot whole months calls it
// before it commits, so that the operator does not wait for it at the next report. Part of the
// caller's transaction; nothing where kept() does not hold.
void buildRecent(const QDate& today);

// Appends its values to `binds` and answers a select of goods numbers.
using GoodsSelect = std::function<QString(QVariantList& binds)>;

// A select of g_sn, ck_sn, kc, kczje, n, rq, rz, iq, iz: the balance of every goods item and
// warehouse with a ledger row dated before `bound` ("yyyy-MM-dd"), as its last such row holds
// it, and the totals of its rows dated before `bound` (without `withTotals`, only the balances
// are true). Past the ledger's last date, taken from the figures kept after every row; else
// from the last month that ended before both `bound` and `today` and the ledger rows after it.
// Built if needed. The select's values are appended to `binds`. Runs inside the caller's write
// transaction; only where kept() holds. With `goods`, only the balances of those goods' pairs are
// sought (the others may be left out), which is cheaper when they are few.
QString balancesBeforeSql(const QDate& bound, const QDate& today, QVariantList& binds,
                          bool withTotals = true, const GoodsSelect& goods = {});
// How many days of ledger rows balancesBeforeSql reads past the figures it keeps.
qint64 daysCarried(const QDate& bound, const QDate& today);

} // namespace MonthBalances
