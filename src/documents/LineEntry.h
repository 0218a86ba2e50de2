#pragma once

#include "documents/DocKind.h"

// The line dialog's price, quantity and amount and how they follow each other: every change
// of the price or the quantity makes the amount price × quantity (rounded to
// paraTotalDecimals with paraRoundTotals); an amount typed by the operator makes the price
// amount ÷ quantity, unrounded, and the amount stays as typed (rounded likewise).
class LineEntry {
public:
    // A line opened for editing: its price and quantity; the amount is recomputed from them.
    void load(double price, double qty);
    void setPrice(double price);
    void setQty(double qty);
    // Ignored while the quantity is 0.
    void typeAmount(double amount);

    double price() const { return m_price; }
    double qty() const { return m_qty; }
    double amount() const { return m_amount; }

    // The line as the confirmation stores it: the price rounded to amountDecimals on its own,
    // the amount as shown; so an amount need not equal price × quantity.
    LineValues stored(const QString& goods, const QString& note) const;

private:
    double m_price = 0;
    double m_qty = 0;
    double m_amount = 0;
};
