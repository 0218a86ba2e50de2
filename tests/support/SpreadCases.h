#pragma once

#include <QList>
#include <QStringList>

// The spreads a sale's received or a receipt's paid amount is tried with at the save and at
// the audit dialog (paid in full, paraBalanceMode "0"): one unit at each price, and after them
// a line of the idle amount that takes no part (a gift, a line without a quantity), the amount
// paid, where it is paid, and what comes of it: the lines' amounts in entry order, or the
// refusal: the excess the lines cannot hold, or a negative amount.
struct SpreadCase {
    const char* name;
    int decimals; // amount decimals
    QList<double> prices;
    double idle; // 0: no such line
    double paid;
    bool atAudit;        // saved on account, then paid in full at the audit dialog
    QStringList amounts; // of the lines taking part; empty when refused
    const char* excess;  // the excess told, when the spread is refused
};
const QList<SpreadCase>& spreadCases();
