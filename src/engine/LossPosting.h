#pragma once

#include <QString>

// Posting of an audited loss (商品报损, BS: jxc_bsd/jxc_bssp) or overflow (商品报溢, BY:
// jxc_byd/jxc_bysp). A loss takes its quantities out of the warehouse, an overflow brings
// them in (a negative quantity does the opposite); both move quantities only and keep the
// running average cost (where the books know none, an overflow is taken as a receipt of its
// amount: what it leaves on hand holds its price).
//
// Each line is valued at the warehouse's average cost at the document's date (costPriceAt;
// the cost it was picked with where the books know none), and its amount follows,
// round(cost × quantity, 2); the line keeps that value, so document, ledger and print agree.
// Then one ledger row per line ('bs' with the quantity and amount negated, 'by' as they
// are), the warehouse stock and the goods total move by it (a missing stock row is made at
// the line's cost), each goods item is re-costed from the document's date, and the log is
// written. The caller has set the header to status 1 and removed the pending copies of the
// number.
//
// One transaction (joining the caller's): a failure raises DbError and leaves every table as
// it was. A document whose goods or warehouse no longer exist is refused with DbError before
// anything is written; a handler that no longer exists leaves the ledger's handler empty.
void postLoss(const QString& docNo);
void postOverflow(const QString& docNo);

// The stock test of a loss or overflow before it is saved or audited: '' when the warehouse
// holds enough of every goods item the document takes out (its lines of one goods item
// summed; a loss takes out its positive quantities, an overflow its negative ones; goods
// without a stock row in the warehouse hold 0). Otherwise the question (paraAllowNegativeStock
// on) or the refusal naming the goods numbers short (shortStockText).
QString lossStockMessage(const QString& docNo, const QString& warehouse, bool overflow);
