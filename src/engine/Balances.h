#pragma once

#include <QString>

// Running balances of the receivable/payable ledger jxc_ysyfk. Party kind is "kh"
// (customer) or "ghs" (supplier).

// The balance after the party's last row dated on or before `date` (and, when rowId is
// not "0" or empty, appended before that row); "0" when there is none.
QString balanceBefore(const QString& party, const QString& kind, const QString& rowId,
                      const QString& date);

// The party's latest balance rounded to 2 decimals; "0" when the party has no row.
QString currentBalance(const QString& party, const QString& kind);

// Recomputes k_ljje of every row of the party dated on or after `fromDate` and copies the
// final balance into the party's master row (kh_lwje or ghs_lwje).
void rebalanceLedger(const QString& party, const QString& kind, const QString& fromDate);
