#pragma once

#include <QString>

// Posting of an audited stocktake (PD, jxc_kcpd/jxc_kcpdsp). A stocktake is posted in absolute
// terms: the warehouse stock of each counted goods item becomes the counted quantity. The book
// quantity each difference is taken against is the warehouse's stock now, not the one the line
// was picked with (stock that moved between the pick and the audit would otherwise be counted
// twice, or not at all, in the goods total and the ledger); a later line of the same goods
// takes the count of the line before it. That book quantity and the amount that follows from
// it (cost × difference, as line amounts are rounded) are written back onto the line, so the
// un-audit reverses exactly what was posted. Then one 'pd' ledger row per line records the
// difference, the stock row takes the count (a missing one is made at the line's cost), the
// goods total moves by the difference, each goods item is re-costed from the count day, and
// the log is written. The caller has set the header to status 1 and removed the pending
// copies of the number.
//
// One transaction (joining the caller's): a failure raises DbError and leaves every table as
// it was. A stocktake whose goods or warehouse no longer exist is refused with DbError before
// anything is written.
void postStocktake(const QString& docNo);
