#pragma once

#include "engine/RecostStep.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

// Recomputes the running state (quantity before and after, moving weighted-average cost,
// stock value carried as money) of every ledger row of one goods item in one warehouse from the
// date of the row `ledgerId` on, step by step as recostRow (RecostStep.h) says; writes the running
// average as the cost of the outbound rows it passes (walkGoodsLedger), and leaves the warehouse's
// stock row cost kc_cbj at the last row's average; with fixed cost prices the costs and kc_cbj stay
// as they are. Mode "1" leaves the starting row out of the walk (called just before that row is
// deleted); any other mode includes it. An id that names no row does nothing. Runs inside the
// caller's transaction (or its own when none is open); database errors propagate as DbError.
void recostLedger(const QString& ledgerId, const QString& mode);

// The walk behind recostLedger, for a goods item and warehouse given directly: every row
// dated fromDate or later (but excludeId, when given) is recomputed from the state of the
// last earlier row.
void recostGoodsLedger(const QString& goods, const QString& warehouse, const QString& fromDate,
                       const QString& excludeId = {});

// What a walk does besides recomputing the running columns.
struct WalkOptions {
    QString excludeId;         // this row is left out of the walk
    bool costOutbound = false; // the outbound cost sync: rows are costed at the running average
                               // even with fixed cost prices
    bool keepCostWithoutRows = false; // a pair without any ledger row keeps its kc_cbj
    bool ledgerChanged = false; // a row was written at the starts' dates, or is to go (excludeId):
                                // the goods' other warehouses whose history starts after it are
                                // walked again, as are those after any row a walk rewrites
};

// The rules every walk follows (costOutbound: the outbound cost sync's, costing at the running
// average even with fixed cost prices).
RecostRules walkRules(bool costOutbound = false);

// The one walk of the ledger that posting, un-posting and the stock tools share. The stock
// value is money carried forward (RecostStep.h): a row that brings stock in books its amount, a
// row that takes stock out its share of the value on hand. Sales and customer returns take that
// share (or, coming back, the average) as their cost (gl_cbj the average shown, gl_zcb the value,
// gl_lr, and their lines), and so do losses, overflows, requisitions and transfers out (gl_dj,
// gl_zje and their lines). A department return comes back at what the requisition line it
// returns (id2) took out, per unit (the value the department is credited), and re-averages the
// stock like a receipt at that value; a return dated before its requisition keeps the value it
// came back with. A transfer's inbound rows receive exactly the value its outbound rows took
// (their lines show that cost and value), and the inbound warehouse is walked again from the
// transfer's date, and so on for the transfers that walk reaches: value moved between
// warehouses is never created or lost, with fixed cost prices too. The rest not with fixed cost
// prices, unless costOutbound. A row the books know no cost for (no stock at average 0) keeps
// its price and amount, and books that. A settlement's carried row sets the state and price
// range it carries. A pair without an earlier row that moves something starts from the goods'
// average where its history starts (goodsAverageAt, engine/GoodsAverage.h), from its first row;
// a row that moves neither quantity nor value changes nothing. The goods' other warehouses
// whose history starts after a row a walk rewrote (or the row written or left out,
// ledgerChanged) are walked again from their start, each until it holds what it held; at the
// end the goods' average g_pjjj is kept (keepGoodsAverage). Afterwards the stock row's kc_cbj
// takes the last average (not with fixed cost prices). Only rows whose values change are
// written. Answers whether the pair has any ledger row.
bool walkGoodsLedger(const QString& goods, const QString& warehouse, const QString& fromDate,
                     const WalkOptions& options);

// The same walk for several warehouses of one goods item (warehouse, from date), the earliest
// date first and in the order given where dates are equal (a transfer's audit gives its
// outbound warehouse first, so that its inbound one is walked once, with the value it
// receives). Answers whether the first pair has any ledger row.
bool walkGoodsPairs(const QString& goods, const QList<QPair<QString, QString>>& starts,
                    const WalkOptions& options = {});

// The stock rows keep the value after their pair's last ledger row (latest gl_kdrq, on that date
// the highest id) in kc_zje, null where the pair has no row; 当前库存查询 shows it. This is its
// only writer: every walk, the opening stock, the stock sync and the recompute keep it so. It
// sets it from the ledger for the stock row of one goods item and warehouse (with `average`,
// whose kc_cbj takes it in the same statement; the ledger without the row `leavingOut`, one an
// un-posting walks without before it deletes it) or, with both empty, for every stock row (a
// set made before the column, or after ledger rows were removed unwalked).
void keepStockValueFromLedger(const QString& goods = {}, const QString& warehouse = {},
                              std::optional<double> average = std::nullopt, qint64 leavingOut = 0);

// The goods' average cost over its warehouses, an aggregate over the stock rows named `alias`:
// Σ kc_cbj × kc_sl ÷ Σ kc_sl over the warehouses that hold stock (a warehouse below zero holds
// none: its cost would pull the average outside every cost there is), rounded to amountDecimals;
// null where none holds any. Its values are appended to `binds` (positional).
QString stockedAverageSql(const QString& alias, QVariantList& binds);

// The ghs_name of the ledger row a period settlement carries forward for each goods item and
// warehouse (gl_flag qc).
inline constexpr char kCarriedForwardName[] = "数据结算结转";

// The lowest and highest unit price the stock on hand after the pair's last row dated on or
// before `date` was built from (Empty when it holds none), as a walk on from there needs it.
PriceRange stockPriceRangeThrough(const QString& goods, const QString& warehouse,
                                  const QString& date);

// What stock taken out of a warehouse on a date would book were it audited now, as the walk
// books it (recostRow): each goods item starts from the state after its last ledger row dated
// on or before the date (no stock at the goods' average without one); a take out books its
// share of the value on hand, all of it when it takes all the stock, at the average shown
// beyond it; where the books know no cost at all it keeps its own price. Several takes of one
// goods item follow one another. A pending loss, transfer or requisition shows its lines so.
class OutboundCosting {
public:
    // fixedCostApplies: with fixed cost prices the document keeps the cost it was entered at
    // (losses and requisitions; a transfer moves value at cost whatever the rules).
    OutboundCosting(const QString& warehouse, const QString& date, bool fixedCostApplies);

    struct Cost {
        double price = 0;  // the unit cost shown: the average before the take
        double amount = 0; // the value the take moves, positive
    };
    // `qty` out of the goods item's stock; the line's own price and amount.
    Cost take(const QString& goods, double qty, double ownPrice, double ownAmount);

private:
    RunningState& stateOf(const QString& goods);

    QString m_warehouse, m_date;
    RecostRules m_rules;
    bool m_keepOwn;
    QHash<QString, RunningState> m_states;
};
