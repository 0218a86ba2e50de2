#pragma once

// The amounts of document lines as the windows and the postings store them.

// A line amount: price × quantity, rounded to paraTotalDecimals when paraRoundTotals is on.
double lineAmount(double price, double qty);
// The decimals paraTotalDecimals names ("2" when empty or unreadable).
int totalDecimals();
