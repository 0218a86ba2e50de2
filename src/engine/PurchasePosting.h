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
// supplier no longer exists is refused with DbError before anything is written.
void postPurchase(const QString& docNo);
void postPurchaseReturn(const QString& docNo);

// Makes the lines of a receipt add up to the amount paid, as paraBalanceMode says: "1" puts
// paid - due on the receipt's discount line (goods "00000000"); "0" spreads what the lines
// exceed the paid amount by over the lines with a quantity (spreadOverLines) and sets the
// header's due and paid to the paid amount, or raises DbError with the refusal, changing
// nothing, when the lines cannot take it; any other value changes nothing.
void balancePurchaseDiscount(const QString& docNo, double paid, double due);
