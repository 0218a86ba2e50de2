#pragma once

// The amounts of document lines as the windows and the postings store them.

// A line amount: price × quantity, rounded to paraTotalDecimals when paraRoundTotals is on.
double lineAmount(double price, double qty);
// The decimals paraTotalDecimals names ("2" when empty or unreadable).
int totalDecimals();
// A total as a document stores it (the paid or received amount, a cost amount): rounded to
// paraTotalDecimals when paraRoundTotals is on, else as it is.
double storedTotal(double amount);
