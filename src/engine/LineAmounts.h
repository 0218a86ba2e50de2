#pragma once

#include <QString>

// The amounts of document lines as the windows and the postings store them.

// A line amount as the document shows and keeps it: rounded to amountDecimals, the places
// every amount is shown with. The line's ledger row books exactly this amount and the
// document's due is the sum of them. Every line written keeps its amount so.
double keptAmount(double amount);
// The same rounding written in SQL (jround) around the expression `amount`.
QString keptAmountSql(const QString& amount);
// A line amount: price × quantity, rounded to paraTotalDecimals when paraRoundTotals is on,
// and kept as above.
double lineAmount(double price, double qty);
// The due of a document: the sum of its kept line amounts, without a double's last bits.
double dueOfLines(double sum);
// The decimals paraTotalDecimals names ("2" when empty or unreadable).
int totalDecimals();
// A total as a document stores it (a cost amount): rounded to paraTotalDecimals when
// paraRoundTotals is on, else as it is.
double storedTotal(double amount);
// An amount paid, received or refunded as a document checks and stores it: stored as a total,
// then kept to amountDecimals (a refund typed as -0.004 is 0 at two decimals).
double paidAmount(double typed);
