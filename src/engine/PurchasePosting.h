#pragma once

#include <QString>

// Posting of audited purchase receipts (CJ, jxc_jhd/jxc_jhsp) and purchase returns (CT,
// jxc_thd/jxc_thsp): the supplier's payable row with the running balances, one stock-ledger
// row per line ("cj"/"ct") with the re-costing of the later history, the stock per
// warehouse, the goods totals and average cost, and the log entry. The caller has set the
// header to status 1 and removed the pending copies of the number.
//
// Each routine runs in one transaction (joining the caller's when one is open): a failure
// raises DbError and leaves every table as it was. A document whose goods, warehouse or
// supplier no longer exists, and a return whose refund is negative (requireRefundFits), are
// refused with DbError before anything is written.
void postPurchase(const QString& docNo);
void postPurchaseReturn(const QString& docNo);
