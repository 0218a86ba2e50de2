#pragma once

#include <QString>

// Posting of audited sales (XS, jxc_lsxsd/jxc_lsxssp) and customer returns (XT,
// jxc_xsthd/jxc_xsthsp): the customer's receivable row with the running balances, one
// stock-ledger row per line ("xs"/"xt") with cost and profit and the re-costing of the later
// history, the stock and quantity sold per warehouse, the goods totals and sales counter,
// for sales the customer's latest prices, and the log entry. The discount line (goods
// "00000000") gets its ledger row, on a sale with its whole amount as profit, but moves no
// stock. The caller has set the header to status 1 and removed the pending copies.
//
// Each routine runs in one transaction (joining the caller's when one is open): a failure
// raises DbError and leaves every table as it was. A document whose goods, warehouse or
// customer no longer exists is refused with DbError before anything is written.
void postSale(const QString& docNo);
void postCustomerReturn(const QString& docNo);

// Makes the lines of a sale add up to the amount received, as paraBalanceMode says: "1" puts
// received - due on the sale's discount line; "0" spreads what the lines exceed the received
// amount by over the non-gift lines with a quantity (spreadOverLines) and sets the header's
// due and received to the received amount, or raises DbError with the refusal, changing
// nothing, when the lines cannot take it; any other value changes nothing.
void balanceSaleDiscount(const QString& docNo, double received, double due);
