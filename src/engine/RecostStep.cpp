#include "engine/RecostStep.h"

#include "engine/LedgerNumbers.h"

#include <algorithm>
#include <cmath>

namespace {

template <typename Flag> bool is(Flag flag, const char* type) {
    return flag.compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
}

template <typename Flag> MoveKind kindOf(Flag flag, double qty) {
    if (is(flag, "xs") || is(flag, "xt"))
        return MoveKind::Sale;
    if (is(flag, "lt"))
        return MoveKind::TakesBack;
    if (is(flag, "ly") || is(flag, "dh") || is(flag, "jh"))
        return MoveKind::Subtracts;
    if (is(flag, "qc"))
        return MoveKind::Opening;
    if (is(flag, "cj") || is(flag, "ct") || is(flag, "sc") || is(flag, "st") || is(flag, "pd") ||
        (is(flag, "db") && qty > 0))
        return MoveKind::Averages;
    return MoveKind::Adds;
}

bool reaverages(MoveKind kind) {
    return kind == MoveKind::Averages || kind == MoveKind::Opening;
}

// A row taken back into stock moves it as a receipt of the opposite quantity and amount.
LedgerMove asReceipt(const LedgerMove& row) {
    return {MoveKind::Averages, -row.qty, -row.amount, row.price};
}

} // namespace

MoveKind moveKind(QStringView flag, double qty) {
    return kindOf(flag, qty);
}

MoveKind moveKind(QLatin1String flag, double qty) {
    return kindOf(flag, qty);
}

RecostRules::RecostRules(int qtyPlaces, int amountPlaces, int valuePlaces, bool fixedCostPrices)
    : qty(qtyPlaces), amount(amountPlaces), value(valuePlaces), amountDecimals(amountPlaces),
      fixedCost(fixedCostPrices),
      m_exactBelow(1e14 / std::pow(10.0, std::max({qtyPlaces, amountPlaces, valuePlaces}))) {}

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

std::optional<RowRecost> recostRow(RunningState& state, const LedgerMove& row,
                                   const RecostRules& rules) {
    if (row.kind == MoveKind::TakesBack)
        return recostRow(state, asReceipt(row), rules);
    const double qtyBefore = state.qty;
    const double valueBefore = state.value;
    double q = qtyBefore;
    double a = state.average;

    if (row.kind == MoveKind::Subtracts || row.kind == MoveKind::Sale) {
        q -= row.qty;
    } else if (!reaverages(row.kind)) {
        q += row.qty;
    } else {
        // T: what the row moved, to tell a row that brought the stock to zero.
        const bool opposite = (q > 0 && row.qty < 0) || (q < 0 && row.qty > 0);
        const double moved = opposite ? std::fabs(q) + std::fabs(row.qty) : q + row.qty;
        q += row.qty;
        if (q != 0)
            q = rules.qty(q);
        if (q != 0) {
            if (row.qty != 0 && (qtyBefore <= 0 || q < 0)) {
                // What the row paid a unit: its amount over its quantity (its unit price may
                // be rounded further, as a price spread from a discount is).
                a = std::fabs(row.amount / row.qty);
            } else if (row.qty < 0 && state.range.state != PriceRange::State::Empty) {
                // Stock taken out at the row's price, some left: what is left is valued at
                // what remains, within the prices it was built from.
                if (state.range.state == PriceRange::State::Unknown)
                    return std::nullopt;
                a = std::clamp((row.amount + valueBefore) / q, state.range.low, state.range.high);
            } else {
                a = std::fabs((row.amount + valueBefore) / q);
            }
        } else if (row.kind == MoveKind::Averages && moved != 0) {
            a = row.price;
        }
    }

    a = rules.stored(rules.amount(a));
    q = rules.stored(rules.qty(q));
    double v = q == 0 ? 0.0 : a * q;
    v = rules.stored(rules.amount(rules.value(v)));

    carryPriceRange(state.range, row, qtyBefore, q, a);
    state.qty = q;
    state.average = a;
    state.value = v;

    RowRecost out;
    out.qtyBefore = qtyBefore;
    out.valueBefore = valueBefore;
    out.average = a;
    out.qty = q;
    out.value = v;
    if (row.kind == MoveKind::Sale && !rules.fixedCost) {
        out.costed = true;
        out.unitCost = a;
        out.totalCost = rules.stored(rules.amount(rules.value(row.qty * a)));
        out.profit = rules.stored(rules.amount(row.amount - out.totalCost));
    }
    return out;
}
