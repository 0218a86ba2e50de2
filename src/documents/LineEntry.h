#pragma once

#include "documents/DocKind.h"

// The line dialog's price, quantity, discount rate and amount and how they follow each
// other: every change of the price or the quantity, and of the rate to anything but 0, makes
// the amount price × rate × quantity (lineAmount: rounded to paraTotalDecimals with
// paraRoundTotals, and to the amount decimals the document shows); an amount typed by the
// operator makes the price amount ÷ quantity, or, where the kind's lines have a rate, the rate
// amount ÷ (price × quantity), unrounded, and the amount stays as typed (rounded likewise).
class LineEntry {
public:
    // Whether a typed amount sets the rate (kinds with a rate) or the price.
    void setTypedAmountSetsRate(bool rate) { m_amountSetsRate = rate; }

    // A line opened for editing: its price, quantity and rate; the amount is recomputed.
    void load(double price, double qty, double rate = 1);
    void setPrice(double price);
    void setQty(double qty);
    // A rate of 0 is kept (the confirmation refuses it) but recomputes nothing.
    void setRate(double rate);
    // Ignored while the quantity (or, setting the rate, price × quantity) is 0.
    void typeAmount(double amount);

    double price() const { return m_price; }
    double qty() const { return m_qty; }
    double rate() const { return m_rate; }
    double amount() const { return m_amount; }
    // The price after the discount: price × rate.
    double discountedPrice() const { return m_price * m_rate; }

    // The line as the confirmation stores it: the price rounded to amountDecimals on its own,
    // the amount as shown; so an amount need not equal price × quantity.
    LineValues stored(const QString& goods, const QString& note) const;

private:
    void recompute();

    double m_price = 0;
    double m_qty = 0;
    double m_rate = 1;
    double m_amount = 0;
    bool m_amountSetsRate = false;
};
