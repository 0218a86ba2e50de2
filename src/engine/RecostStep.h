#pragma once

#include "dataaccess/LedgerTypes.h"
#include "platform/Numeric.h"

#include <QLatin1String>
#include <QStringView>
#include <cstdint>
#include <optional>

// One step of the moving weighted-average re-costing of the stock ledger: how one ledger row
// moves the running state of its goods item in its warehouse, and the running columns and
// outbound cost the row holds afterwards. Pure arithmetic, no database: every walk over the
// ledger (posting, un-posting, the stock tools' recompute and cost sync) feeds its rows
// through recostRow in the order gl_kdrq, id.
//
// The stock value is money carried forward: after each row it is the value before plus what
// the row books. A row that brings stock in books its own amount (a receipt's line amount; a
// row entered at cost, such as an overflow or a customer return, its quantity times the
// average shown; where the books know no cost, no stock at average 0, an overflow its own
// amount, as a receipt books it, and a customer return nothing, as its sale took out); a row
// that takes stock out books its share of the value on hand, quantity times value / quantity
// rounded, and all of it when it takes out all that is on hand. The average is value /
// quantity rounded as shown after a row that takes stock out or brings it in at its own
// amount, unless after a take-out the average before still gives the value left within the
// value's rounding; stock held at or below zero keeps the one it went out at, and a row that
// comes in at the average keeps the one it booked at, whatever stock it brings up (the value of
// a few hundredths of a unit, rounded to the cent, says nothing of a unit's cost). The average does
// not decide the value. Value moves otherwise only by the rules that revalue on purpose, each
// stated as the row's revaluation: stock a row at its own amount brings back through zero or
// leaves negative is taken at the row's own price, stock a row brings to exactly zero is worth
// nothing, a return's remainder is held within the prices the stock was built from, and the
// average-cost edit sets the stock as it stands at its place to the average it was made with
// (gl_dj): all it changes is revalued.

// How a row moves the running state, by its gl_flag and the sign of its quantity: the table
// of ledger types says (dataaccess/LedgerTypes.h); raises DbError for a type it does not know.
MoveKind moveKind(QStringView flag, double qty);
MoveKind moveKind(QLatin1String flag, double qty);

// The numbers of a ledger row that move the state.
struct LedgerMove {
    MoveKind kind = MoveKind::Adds;
    double qty = 0;    // gl_sl
    double amount = 0; // gl_zje
    double price = 0;  // gl_dj
};

// The parameters the arithmetic follows.
struct RecostRules {
    // setQtyPlaces: the quantity decimals the set keeps now, where qtyPlaces keeps more (the
    // walk's, which keeps the places older rows were written with); -1: qtyPlaces.
    RecostRules(int qtyPlaces, int amountPlaces, int valuePlaces, bool fixedCostPrices,
                int setQtyPlaces = -1);
    DecimalRounding qty;    // qtyDecimals
    DecimalRounding amount; // amountDecimals: averages, prices, profits
    DecimalRounding value;  // stock values and cost totals: paraTotalDecimals with
                            // paraRoundTotals, else amountDecimals
    int amountDecimals;
    bool fixedCost; // fixed cost prices: sales and customer returns keep the cost they were
                    // entered with, instead of taking the running average

    // A rounded number as the ledger stores it (storedNumber); below a bound where its
    // decimal text reads back unchanged, the text trip is skipped.
    double stored(double rounded) const;

    // Whether `exact` rounds to `rounded` as a stock value is rounded (to the coarser of the
    // value's and the amount's decimals).
    bool withinValueRounding(double exact, double rounded) const;

    // The quantity on hand after a row of `rowQty` moved it to `quantity`: at the set's quantity
    // decimals, or at the places the row's own quantity carries where it carries more (one
    // written when the set kept more decimals), up to qtyDecimals. So stock moved by rows at
    // the set's decimals stands at them, as the stock row does, whatever older rows left.
    double runningQty(double quantity, double rowQty) const;

private:
    double m_exactBelow;
    double m_valueHalfStep;
    int m_setQtyPlaces;
    int m_qtyPlaces;
};

// The lowest and highest unit price the stock on hand was built from: the prices of the rows
// that added to it since it was last at or below zero (and the average of rows that added at
// the average). A purchase return cannot carry the remainder's average outside it.
// A walk that starts on stock on hand does not know the part built before its first row: the
// range is Unknown, gathering what the walk's own rows add, until learnBefore supplies that
// part.
struct PriceRange {
    enum class State : std::uint8_t { Unknown, Empty, Known };
    State state = State::Empty;
    double low = 0, high = 0;
    bool gathered = false; // Unknown: low and high hold what the walk's rows added

    static PriceRange unknown() { return {State::Unknown, 0, 0, false}; }
    void include(double price);
    // Completes an Unknown range with the range of the stock before the walk.
    void learnBefore(const PriceRange& before);
};

// The running state between two rows.
struct RunningState {
    double qty = 0;     // Q, the quantity on hand
    double average = 0; // A, the moving average cost
    double value = 0;   // V, the stock value
    PriceRange range;   // Unknown when a walk starts on stock it did not build
};

// The running columns of a row after its step, and its cost when it is a sale or return.
struct RowRecost {
    double qtyBefore = 0;   // gl_sqsl
    double valueBefore = 0; // gl_sqje
    double average = 0;     // gl_pjjj
    double qty = 0;         // gl_kc
    double value = 0;       // gl_kczje
    bool costed = false;    // the three below apply
    double unitCost = 0;    // gl_cbj
    double totalCost = 0;   // gl_zcb
    double profit = 0;      // gl_lr
    // What the row books (the value it brings in, negative for what it takes out), and what a
    // revaluing rule moved beside it: value = valueBefore + booked + revaluation, exactly.
    double booked = 0;
    double revaluation = 0;
    // A row valued at the average (a row of the Adds, Subtracts or Sale kinds): its unit cost,
    // the average shown before it, and its amount as its document line keeps it, signed as the
    // row's quantity (|booked|).
    bool atAverage = false;
    double cost = 0;
    double amountAtAverage = 0;
};

// Whether a row moves neither quantity nor value (an opening of 0 at 0, a count that finds the
// books right): it changes no running state, as recostRow leaves it. The average-cost edit is
// never such a row; a settlement's carried row, which sets the state it carries, is the caller's
// to tell apart.
bool movesNothing(const LedgerMove& row, const RecostRules& rules);

// Moves the state over one row. Every number comes out as the ledger stores it (rounded, and
// written as text of at most 15 significant digits). A row that moves neither quantity nor
// value (an opening of 0 at 0) changes nothing: the state after it is the state before. Answers
// nothing, and leaves the state as it was, when the row is a return out of stock whose price range
// the state does not know: the caller finds the range of the stock before its walk (carryPriceRange
// over the stored rows), hands it to state.range.learnBefore and steps the row again.
//
// The value and average after a re-averaging row (Averages, Opening, TakesBack) that moves
// stock, and after a row at its own amount where the books know no cost that brings stock in
// (as a receipt of that amount):
// - the stock before it is at or below zero, or it leaves the stock below zero: the stock left
//   is taken at what the row paid a unit: its unit price gl_dj where gl_zje is that price times
//   gl_sl rounded (a few hundredths of a unit worth a cent tell nothing of a unit's cost), else
//   |gl_zje / gl_sl|, as for an amount spread from a discount; from no stock at all that is the
//   row's amount exactly;
// - it brings the stock to exactly zero: no value, the average the row's unit price (Opening
//   rows keep the average);
// - it adds to stock on hand: V + gl_zje;
// - it takes stock out and leaves some (a purchase return, a count below the books):
//   V + gl_zje, unless the average that gives lies outside the price range of the stock on
//   hand: then the average is held at the range's edge and the value is it times Q.
std::optional<RowRecost> recostRow(RunningState& state, const LedgerMove& row,
                                   const RecostRules& rules);

// The price range after a row, from the row's movement and the running columns it holds; the
// same rule recostRow applies. For finding the range of stock on hand from stored rows.
void carryPriceRange(PriceRange& range, const LedgerMove& row, double qtyBefore, double qtyAfter,
                     double averageAfter);
