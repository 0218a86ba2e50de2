#include "engine/RecostStep.h"

#include "engine/LedgerNumbers.h"

#include <algorithm>
#include <cmath>

namespace {

bool reaverages(MoveKind kind) {
    return kind == MoveKind::Averages || kind == MoveKind::Opening;
}

// A row taken back into stock moves it as a receipt of the opposite quantity and amount.
LedgerMove asReceipt(const LedgerMove& row) {
    return {MoveKind::Averages, -row.qty, -row.amount, row.price};
}

} // namespace

MoveKind moveKind(QStringView flag, double qty) {
    return LedgerTypes::faceOf(flag, qty).recost;
}

MoveKind moveKind(QLatin1String flag, double qty) {
    return LedgerTypes::faceOf(flag, qty).recost;
}

RecostRules::RecostRules(int qtyPlaces, int amountPlaces, int valuePlaces, bool fixedCostPrices,
                         int setQtyPlaces)
    : qty(qtyPlaces), amount(amountPlaces), value(valuePlaces), amountDecimals(amountPlaces),
      fixedCost(fixedCostPrices),
      m_exactBelow(1e14 / std::pow(10.0, std::max({qtyPlaces, amountPlaces, valuePlaces}))),
      m_valueHalfStep(0.5 / std::pow(10.0, std::min(amountPlaces, valuePlaces))),
      m_setQtyPlaces(setQtyPlaces < 0 ? qtyPlaces : std::min(setQtyPlaces, qtyPlaces)),
      m_qtyPlaces(qtyPlaces) {}

double RecostRules::runningQty(double quantity, double rowQty) const {
    int places = m_setQtyPlaces;
    while (places < m_qtyPlaces && roundTo(rowQty, places) != rowQty)
        ++places;
    return stored(places == m_qtyPlaces ? qty(quantity) : roundTo(quantity, places));
}

bool RecostRules::withinValueRounding(double exact, double rounded) const {
    return std::fabs(exact - rounded) <= m_valueHalfStep + 1e-9;
}

double RecostRules::stored(double rounded) const {
    return std::fabs(rounded) < m_exactBelow ? rounded : storedNumber(rounded);
}

void PriceRange::include(double price) {
    const bool first = state == State::Unknown ? !gathered : state != State::Known;
    if (state == State::Unknown)
        gathered = true;
    else
        state = State::Known;
    if (first) {
        low = high = price;
        return;
    }
    low = std::min(low, price);
    high = std::max(high, price);
}

void PriceRange::learnBefore(const PriceRange& before) {
    if (state != State::Unknown)
        return;
    PriceRange known = before;
    if (gathered) {
        known.include(low);
        known.include(high);
    }
    *this = known;
}

void carryPriceRange(PriceRange& range, const LedgerMove& row, double qtyBefore, double qtyAfter,
                     double averageAfter) {
    if (row.kind == MoveKind::TakesBack) {
        carryPriceRange(range, asReceipt(row), qtyBefore, qtyAfter, averageAfter);
        return;
    }
    if (qtyAfter <= 0) {
        range = PriceRange{};
        return;
    }
    if (qtyBefore <= 0) {
        // Stock built afresh: by a re-averaging row at its own price, by any other row at the
        // average carried.
        range = PriceRange{};
        range.include(averageAfter);
        return;
    }
    if (reaverages(row.kind) && row.qty > 0)
        range.include(row.price);
    range.include(averageAfter);
}

namespace {

// The value `qty` units of the stock take out: their share of the value on hand, all of it
// when they are all that is on hand, and what goes beyond at the average shown.
double shareOf(double qty, const RunningState& state, const RecostRules& rules) {
    const auto money = [&](double x) { return rules.stored(rules.amount(rules.value(x))); };
    if (state.qty <= 0)
        return money(qty * state.average);
    if (qty == state.qty)
        return state.value;
    if (qty > state.qty)
        return rules.stored(rules.amount(state.value + money((qty - state.qty) * state.average)));
    return money(qty * state.value / state.qty);
}

// What a row at its own amount paid a unit: its unit price where its amount is that price times
// its quantity, rounded as an amount (a few hundredths of a unit worth a cent or two tell
// nothing of a unit's cost); else its amount over its quantity (an amount spread from a
// discount, whose unit price is rounded further).
double paidPerUnit(const LedgerMove& move, double amount, const RecostRules& rules) {
    const double price = std::fabs(move.price);
    if (rules.stored(rules.amount(price * std::fabs(move.qty))) == std::fabs(amount))
        return price;
    return std::fabs(move.amount / move.qty);
}

} // namespace

namespace {

// A row that moves neither quantity nor value: the state stands as it was.
RowRecost standing(const RunningState& state, const LedgerMove& row, const RecostRules& rules) {
    RowRecost out;
    out.qtyBefore = out.qty = state.qty;
    out.valueBefore = out.value = state.value;
    out.average = state.average;
    if (row.kind == MoveKind::Sale && !rules.fixedCost) {
        out.costed = true;
        out.unitCost = state.average;
        out.profit = rules.stored(rules.amount(row.amount));
    }
    return out;
}

} // namespace

bool movesNothing(const LedgerMove& row, const RecostRules& rules) {
    return row.kind != MoveKind::Revalues && rules.qty(row.qty) == 0 &&
           rules.stored(rules.amount(row.amount)) == 0;
}

std::optional<RowRecost> recostRow(RunningState& state, const LedgerMove& row,
                                   const RecostRules& rules) {
    const auto money = [&](double x) { return rules.stored(rules.amount(x)); };
    if (movesNothing(row, rules))
        return standing(state, row, rules);
    if (row.kind == MoveKind::TakesBack)
        return recostRow(state, asReceipt(row), rules);
    const double qtyBefore = state.qty;
    const double valueBefore = state.value;
    double q = qtyBefore;
    double a = state.average;
    double v = valueBefore;
    double booked = 0;
    double revaluation = 0;
    bool atAverage = false;

    // A row valued at the average (not re-averaging, not the cost edit): the quantity it takes
    // out, negative for what it brings in.
    const bool valuedAtAverage = row.kind != MoveKind::Revalues && !reaverages(row.kind);
    const double takenOut = !valuedAtAverage ? 0.0
                            : row.kind == MoveKind::Subtracts || row.kind == MoveKind::Sale
                                ? row.qty
                                : -row.qty; // Adds
    // Where the books know no cost (no stock, average 0) a row other than a sale or a customer
    // return books the amount it was entered at; those book the average, nothing, as the sale
    // took out (a selling price is no cost). One that brings stock in at its own amount moves
    // the stock as a receipt of that amount does.
    const bool ownAmount =
        valuedAtAverage && row.kind != MoveKind::Sale && state.average == 0 && qtyBefore <= 0;
    const LedgerMove move =
        ownAmount && takenOut < 0
            ? LedgerMove{MoveKind::Averages, -takenOut, money(std::fabs(row.amount)), row.price}
            : row;

    if (move.kind == MoveKind::Revalues) {
        // The average-cost edit: the stock as it stands takes the average the edit set (its
        // unit price), whatever stands there now; all it changes is revalued, nothing booked.
        const double set = rules.stored(rules.amount(move.price));
        v = q == 0 ? 0.0 : money(rules.value(set * q));
        a = q == 0 ? set : rules.stored(rules.amount(std::fabs(v / q)));
        revaluation = money(v - valueBefore);
    } else if (!reaverages(move.kind)) {
        // Out at the stock's share of its value, in at the average shown.
        if (takenOut > 0) {
            booked = ownAmount ? -money(std::fabs(move.amount)) : -shareOf(takenOut, state, rules);
            atAverage = true;
        } else if (takenOut < 0) {
            booked = rules.stored(rules.amount(rules.value(-takenOut * state.average)));
            atAverage = true;
        }
        q = rules.runningQty(q - takenOut, row.qty);
        if (q == 0) {
            // No stock holds no value: what the row's booking leaves is revalued away.
            v = 0;
            revaluation = money(v - valueBefore - booked);
        } else {
            v = money(valueBefore + booked);
            // What a row takes out leaves stock on hand at its value over its quantity, unless
            // the average before still gives that value within the value's rounding: a value of
            // a few hundredths of a unit, rounded to the cent, says nothing of a unit's cost. A
            // row that comes in at the average keeps it, whatever stood before it, and stock
            // held below zero keeps the average it went out at.
            if (takenOut > 0 && q > 0 && !rules.withinValueRounding(state.average * q, v))
                a = rules.stored(rules.amount(std::fabs(v / q)));
            // Stock on hand worth less than nothing, where a row at the average brought up
            // stock held below zero at another price (taken out at its own amount where the books
            // knew no cost), is what is left at that average; the rest is revalued.
            if (takenOut < 0 && qtyBefore < 0 && q > 0 && v < 0) {
                v = money(rules.value(a * q));
                revaluation = money(v - valueBefore - booked);
            }
        }
    } else {
        atAverage = ownAmount;
        booked = money(move.amount);
        // T: what the row moved, to tell a row that brought the stock to zero.
        const bool opposite = (q > 0 && move.qty < 0) || (q < 0 && move.qty > 0);
        const double moved = opposite ? std::fabs(q) + std::fabs(move.qty) : q + move.qty;
        q += move.qty;
        if (q != 0)
            q = rules.runningQty(q, move.qty);
        q = rules.stored(q);
        if (q != 0) {
            if (move.qty != 0 && (qtyBefore <= 0 || q < 0)) {
                // What the row paid a unit. From no stock the stock is the row's amount.
                const double paid = paidPerUnit(move, booked, rules);
                a = rules.stored(rules.amount(paid));
                v = qtyBefore == 0 && valueBefore == 0 && q == move.qty
                        ? std::copysign(std::fabs(booked), q)
                        : money(rules.value(paid * q));
            } else {
                v = money(valueBefore + booked);
                double exact = v / q;
                if (move.qty < 0 && state.range.state != PriceRange::State::Empty) {
                    // Stock taken out at the row's price, some left: what is left is valued at
                    // what remains, within the prices it was built from.
                    if (state.range.state == PriceRange::State::Unknown)
                        return std::nullopt;
                    const double held = std::clamp(exact, state.range.low, state.range.high);
                    if (held != exact) {
                        exact = held;
                        v = money(rules.value(held * q));
                    }
                } else if (exact < 0) {
                    // A value below zero for stock on hand is no value: the average's size.
                    exact = -exact;
                    v = money(rules.value(exact * q));
                }
                a = rules.stored(rules.amount(exact));
            }
        } else {
            v = 0;
            if (move.kind == MoveKind::Averages && moved != 0)
                a = rules.stored(rules.amount(move.price));
        }
        revaluation = money(v - valueBefore - booked);
    }

    carryPriceRange(state.range, row, qtyBefore, q, a);
    const double averageBefore = state.average;
    state.qty = q;
    state.average = a;
    state.value = v;

    RowRecost out;
    out.qtyBefore = qtyBefore;
    out.valueBefore = valueBefore;
    out.average = a;
    out.qty = q;
    out.value = v;
    out.booked = booked;
    out.revaluation = revaluation;
    if (atAverage) {
        out.atAverage = true;
        out.cost = averageBefore;
        out.amountAtAverage = row.qty < 0 ? -std::fabs(booked) : std::fabs(booked);
    }
    if (row.kind == MoveKind::Sale && !rules.fixedCost) {
        out.costed = true;
        out.unitCost = averageBefore;
        out.totalCost = out.amountAtAverage;
        out.profit = rules.stored(rules.amount(row.amount - out.totalCost));
    }
    return out;
}
