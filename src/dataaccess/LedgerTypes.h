#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <span>

// What a stock-ledger row's type (gl_flag) means, stated once: on which side the movement
// figures count it (the movement summary 进销存汇总表 and the running totals kept with the
// month-end balances), how re-costing moves the running state by it, which document lines the
// outbound cost sync (出库成本价同步) rewrites from its cost, and how the movement detail
// (进销存明细表) shows it. The movement figures (LedgerMovements.h), the detail
// (reports/JxcmxLogic), re-costing (engine/RecostStep, engine/Recost) and the cost sync
// (engine/StockRepair) take their lists from here; every writer of ledger rows states its type
// through ledgerFlagToWrite, which refuses a type the table does not know. The kinds of
// document (engine/DocumentKinds) name their type by DocumentKind::ledgerFlag, which must be
// one of these. Every function here reads the fixed table (its lists made once, on first use,
// as function-local statics are) and may run on a thread aside, a report's reading included.

// How a row moves the running state of its goods item in its warehouse (engine/RecostStep).
enum class MoveKind : std::uint8_t {
    Adds,      // Q + gl_sl at the average (out: its share of the value): bs, by, db below zero
    Averages,  // Q + gl_sl, re-averaged: cj, ct, sc, st, pd, db above zero
    Opening,   // qc: Q + gl_sl, re-averaged, but the average stays when Q comes to exactly 0
    Subtracts, // ly: Q - gl_sl, out at its share of the value
    Sale,      // xs, xt: Q - gl_sl, out at its share of the value (costed at it), back in at
               // the average
    TakesBack, // lt: Q - gl_sl (gl_sl is negative), re-averaged at -gl_zje like a receipt: a
               // department return enters the stock at the value the department is credited
    Revalues,  // tj, the average-cost edit: no quantity; the stock takes the average gl_dj,
               // gl_zje the value that changed
};

// The document lines that carry a walked row's cost (the cost sync rewrites them).
enum class CostLines : std::uint8_t {
    None,
    Sale,           // xs: jxc_lsxssp
    CustomerReturn, // xt: jxc_xsthsp
    Loss,           // bs: jxc_bssp
    Overflow,       // by: jxc_bysp
    Requisition,    // ly: jxc_bmlysp and the header total of jxc_bmlyd
    DeptReturn,     // lt: the return's lines of the requisition line it returns, and the header
    TransferOut,    // db out of the warehouse: the transfer's inbound rows and its lines (jxc_dbsp)
};

namespace LedgerTypes {

// The signs of gl_sl a face of a type holds (a mask).
enum Signs : std::uint8_t { Above = 1, Zero = 2, Below = 4, AnySign = 7 };

// Where a row counts in the movement figures: received or issued at the absolute value of its
// quantity and amount, received as stored (it may lower the stock: stocktakes, opening rows),
// or counted as a row on neither side (the average-cost edit, which revalues the stock: the
// figures show what it changed as revalued, the closing less what came in and went out).
enum class Side : std::uint8_t { In, Out, AsStored, Neither };

// What the detail shows as a row's amount at cost (按成本价统计).
enum class DetailCost : std::uint8_t {
    Amount,  // its amount, as it shows it otherwise
    Cost,    // gl_zcb
    AbsCost, // abs(gl_zcb)
};

// How the movement detail shows a row: its type text (none: the detail leaves it out), the
// side it shows its unit price, quantity and amount on (Neither: none, what it changed shows as
// revalued at cost), whether they are shown negated (stored negative, shown positive), and its
// amount at cost.
struct Detail {
    const char* label = nullptr;
    Side side = Side::In;
    bool negated = false;
    DetailCost atCost = DetailCost::Amount;
};

// The meaning of rows of one type whose quantity has one of `signs`. A type's faces follow one
// another in the table; their signs are disjoint and cover every sign.
struct Face {
    const char* flag;
    std::uint8_t signs;
    Side side;
    // The movement figures at cost take the absolute value of gl_zcb as its amount.
    bool atCost;
    MoveKind recost;
    CostLines costLines;
    Detail detail;
};

// Every face, sales first, then purchases: the movement figures tell most rows apart by a
// comparison or two.
std::span<const Face> faces();

// The types, each once, in the table's order.
const QStringList& flags();

// Whether the table knows the type.
bool known(QStringView flag);

// The face of a row of the type and quantity, the type in any case (a NaN quantity counts as
// zero); raises DbError for a type the table does not know.
const Face& faceOf(QStringView flag, double qty);
const Face& faceOf(QLatin1String flag, double qty);

// The type as a writer stores it; raises DbError ("不能识别的库存明细类型：<flag>") for a type
// the table does not know, so that no row is written that the figures would leave out.
QString ledgerFlagToWrite(const QString& flag);

// The SQL condition on gl_sl of a mask of signs ('' for every sign).
QString signCondition(std::uint8_t signs);

// "case gl_flag when 'f' then <term> ... else <otherwise> end" over the types whose term is
// not `otherwise`; a type whose faces' terms differ splits by the sign of gl_sl, a row of it
// whose gl_sl is null taking `noQuantity`.
QString perType(const std::function<QString(const Face&)>& term, const QString& otherwise,
                const QString& noQuantity);

// The types the cost sync rewrites: those with document lines carrying their cost.
QStringList costSyncFlags();

} // namespace LedgerTypes
