#include "documents/LineEntry.h"

#include "documents/DocLines.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"

void LineEntry::load(double price, double qty) {
    m_price = price;
    m_qty = qty;
    m_amount = lineAmount(m_price, m_qty);
}

void LineEntry::setPrice(double price) {
    m_price = price;
    m_amount = lineAmount(m_price, m_qty);
}

void LineEntry::setQty(double qty) {
    m_qty = qty;
    m_amount = lineAmount(m_price, m_qty);
}

void LineEntry::typeAmount(double amount) {
    if (m_qty == 0)
        return;
    m_price = amount / m_qty;
    // price × quantity gives the typed amount back, but for the last bits of a double.
    m_amount = toBool(paraRoundTotals) ? roundTo(amount, totalDecimals()) : amount;
}

LineValues LineEntry::stored(const QString& goods, const QString& note) const {
    LineValues line;
    line.goods = goods;
    line.price = roundTo(m_price, amountDecimals);
    line.qty = m_qty;
    line.amount = m_amount;
    line.note = note;
    return line;
}
