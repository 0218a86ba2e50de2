/*
 * Keeps a line's price, quantity, discount rate and amount consistent with each other. Each setter
 * stores its value and then recomputes the amount from the discounted price and the quantity.
 * typeAmount works the other way: from an amount the operator typed, it derives the price or the
 * rate. stored packs the current values into a LineValues.
 */
#include "documents/LineEntry.h"

#include "documents/DocLines.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"

void LineEntry::recompute() {
    // The discount is applied before the quantity. Example: price 10, rate 0.9 and qty 3 pass
    // lineAmount(9, 3), and lineAmount does the rounding.
    m_amount = lineAmount(m_price * m_rate, m_qty);
}

void LineEntry::load(double price, double qty, double rate) {
    m_price = price;
    m_qty = qty;
    m_rate = rate;
    recompute();
}

void LineEntry::setPrice(double price) {
    m_price = price;
    recompute();
}

void LineEntry::setQty(double qty) {
    m_qty = qty;
    recompute();
}

void LineEntry::setRate(double rate) {
    m_rate = rate;
    if (rate != 0)
        recompute();
}

void LineEntry::typeAmount(double amount) {
    if (m_qty == 0)
        return;
    if (m_amountSetsRate) {
        if (m_price == 0)
            return;
        // Example: a typed amount of 27 with price 10 and quantity 3 sets the rate to 0.9. The
        // price stays as it is.
        m_rate = amount / (m_price * m_qty);
    } else {
        m_price = amount / m_qty;
    }
    // The amount stays as typed, kept as every line amount is; price × quantity gives it
    // back but for the rounding.
    m_amount = keptAmount(storedTotal(amount));
}

LineValues LineEntry::stored(const QString& goods, const QString& note) const {
    LineValues line;
    line.goods = goods;
    line.price = roundTo(m_price, amountDecimals);
    line.qty = m_qty;
    line.amount = m_amount;
    line.rate = m_rate;
    line.note = note;
    return line;
}
