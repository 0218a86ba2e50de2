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
// customer no longer exists, and a return whose refund is negative (requireRefundFits), are
// refused with DbError before anything is written.
void postSale(const QString& docNo);
void postCustomerReturn(const QString& docNo);
