#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

// The movement detail (进销存明细表): the stock-ledger rows of a period, one per posted
// document line and warehouse, with the balance before the row (上期), its inbound or
// outbound quantity, unit price and amount, and the balance after it (结存). Nothing is
// written.

struct MovementDetailFilter {
    QString from;        // "yyyy-MM-dd"
    QString to;          // "yyyy-MM-dd"; extended to the end of the day
    QString classSn{};   // gc_sn; only goods of exactly that class; empty for all
    QString key{};       // 商品相关信息 as typed
    bool exact = false;  // 精确查询: the key equals the number, short code, name or size
    QString warehouse{}; // ck_sn; empty for 所有仓库
    bool atCost = false; // 按成本价统计: sales and customer returns at cost
};

// Q_Jxcmx: gc_name, dw_name, gg_name, color_name of the goods and, of the ledger row, id,
// gl_flag, gl_djh, gl_kdrq, g_sn, g_name, gl_kc, gl_pjjj, gl_kczje, gl_checker, gl_chkrq,
// gl_sqsl, gl_sqje, a_name, ghs_name, ck_name, t_ph, with the document type text dnote and
// the inbound rkdj, rksl, rkje and outbound ckdj, cksl, ckje, each positive for a normal
// document, and cgje (重估金额): at cost what the row revalued beside what it booked, so that
// gl_sqje + rkje - ckje + cgje = gl_kczje, null where nothing (and otherwise); by warehouse
// name, goods, date and id. At cost without the discount item's rows, which move no stock. Rows of
// a flag no kind names (and opening rows of no quantity) are left out. On a database file the rows
// are read only as they are fetched, and the warehouse name they are ordered by is the warehouse's
// own.
QString movementDetailSql(const MovementDetailFilter& filter, QVariantList& binds);
// The same rows and columns in no order, counted and totalled faster than by reading them;
// empty where the shown statement is counted as it is read (on a server).
QString movementDetailCountingSql(const MovementDetailFilter& filter, QVariantList& binds);

// The rows' count and the totals of the footer (rksl, rkje, cksl, ckje, and cgje at cost).
struct MovementDetailTotals {
    qint64 rows = 0;
    double inQty = 0, inAmount = 0, outQty = 0, outAmount = 0;
    std::optional<double> revaluation{}; // at cost
};
// The same rows' count and totals, from the month-end balances the database keeps (the
// difference of the running totals at the period's two ends, MonthBalances.h) and the discount
// item's own rows, where that is much faster than counting the rows: on a database file whose
// months are built that far, over a period with many more days than the totals are carried
// over, and with no row in the scope that the detail counts otherwise than the totals do.
// None otherwise. May run on a thread aside: the detail's window seeks them outside its own
// thread (DmQuery::openAfterReading), where the statements run on the connection standing in
// for the working one (threadConnection). Only reads.
std::optional<MovementDetailTotals> movementDetailTotals(const MovementDetailFilter& filter);
