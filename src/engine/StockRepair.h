#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

// The stock maintenance tools of the stock query: the ledger recompute (重新计算结存数据),
// the stock check (库存核对), the stock sync (库存同步), the average-cost edit (修改当前库存均价)
// and the outbound cost sync (出库成本价同步). Every tool runs in one transaction through the
// walk that posting uses (walkGoodsLedger), so a repaired ledger is exactly what posting
// every document in order leaves. Database errors raise DbError and leave nothing written.

// Told how many goods item and warehouse pairs of how many are done; never called with
// widgets in mind (the window turns it into its progress dialog).
using RepairProgress = std::function<void(int done, int total)>;

// The warehouse key of "所有仓库".
inline const QString kAllWarehousesKey = QStringLiteral("-1");

// Rebuilds the running columns of the ledger from `fromDate` ("yyyy-MM-dd") for every stock
// row of the warehouse (kAllWarehousesKey: of every warehouse):
// - every stored stock quantity is rounded to qtyDecimals where it carries more decimals
//   (clearQuantityCrumbs, engine/StockQuantities.h);
// - opening rows named '期初结转' or '库存同步' are deleted, in every warehouse (the stock rows of
//   pairs outside the scope that lose one keep the value their ledger then holds);
// - a goods item and warehouse with several stock rows keeps the first one (lowest id);
// - each pair's ledger is walked from the date; its stock row takes the last average, the
//   goods item the weighted average of its warehouses; a pair without any ledger row keeps
//   its cost;
// - every goods item's g_kc becomes the sum of its kc_sl, every stock row's kc_xssl the sales
//   less customer returns on the ledger.
// The stock quantities kc_sl are not changed but for that rounding. Answers the number of pairs
// walked.
int recomputeStockLedger(const QString& fromDate, const QString& warehouse,
                         const RepairProgress& progress = {});

// The stock value the ledger holds in the warehouse (kAllWarehousesKey: in all): the value
// after the last row of each goods item and warehouse, summed. The recompute tells how far it
// moved a set's value, which a set whose values were kept under other rules may see.
double ledgerStockValue(const QString& warehouse);
// "\r\n\r\n库存金额由…元变为…元。" where the value moved (to the amount decimals), else ''.
QString stockValueChangeNote(double before, double after);

// One goods item and warehouse whose stock row and latest ledger row (latest gl_kdrq, on
// that date the highest id) disagree on the quantity, or on the value the stock row keeps.
struct StockMismatch {
    QString goods, name, shortCode, unit, sizeModel,
        colour;                            // g_sn g_name g_jm dw_name gg_name color_name
    QString warehouse, warehouseName;      // ck_sn ck_name
    double goodsAverage = 0;               // g_pjjj
    double stock = 0;                      // kc_sl
    double ledgerQty = 0, ledgerValue = 0; // gl_kc gl_kczje
};

// The statement of the stock check (the columns of StockMismatch by their names), by goods
// number: see stockMismatches. `goodsCondition`, when given, is added to its conditions as it
// stands (its values bound after the others).
QString stockCheckSql(const QString& warehouse, const QString& key, QVariantList& binds,
                      const QString& goodsCondition = {});

// The stock check, by goods number: mismatches at qtyDecimals (the kept value at the value's
// decimals) in the warehouse (or all), of
// goods whose number, name, short code, size and model or colour, or whose warehouse name, holds
// the key. A stock row without ledger rows, and ledger rows without a stock row, are not listed.
QList<StockMismatch> stockMismatches(const QString& warehouse, const QString& key);

enum class StockSyncMode {
    StockFromLedger, // 用结存数量替换当前库存数量: kc_sl := gl_kc, kc_zje := gl_kczje, g_kc
                     // re-summed
    LedgerFromStock, // 用当前库存数量替换结存数量: an opening row '同步' dated today
                     // (appendedRowDate; rows dated later follow it) brings the ledger to
                     // kc_sl, and the pair is re-costed from it
};

// Makes each listed pair agree, telling the progress after each; answers how many were changed.
int syncStock(const QList<StockMismatch>& rows, StockSyncMode mode,
              const RepairProgress& progress = {});

// The average-cost edit, rounded to the amount decimals. In one warehouse: its kc_cbj, the stock
// as it stands today (a row 'tj' of its own, dated today, appendedRowDate, that sets it to the
// new average; rows dated later follow it, and later walks keep the stock at its place at that
// average, engine/CostEdits.h), and the goods' g_pjjj and g_cbj (when its warehouses hold stock
// in total); over all
// warehouses (kAllWarehousesKey): every stock row, the goods' averages and the stock of every
// warehouse so. Answers the refusal, or '' when done.
QString editAverageCost(const QString& goods, const QString& warehouse, double newAverage);
// The partner name (ghs_name) and note of the ledger row an average-cost edit writes.
inline constexpr char kCostEditName[] = "修改库存均价";

// Rewrites the cost of outbound ledger rows (sales, customer returns, losses, overflows,
// requisitions; department returns at the cost of the requisition line they return) dated
// fromDate or later, in the warehouse or all, to the running average at the row, and their
// document lines, through the posting's walk, fixed cost prices or not. On books the walk
// keeps it finds nothing to change. Answers the number of pairs walked.
int syncOutboundCost(const QString& fromDate, const QString& warehouse,
                     const RepairProgress& progress = {});
