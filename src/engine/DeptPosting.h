#pragma once

#include <QString>

// Posting of an audited department requisition (部门领用, LY) or department return (部门退回,
// LT). Both share jxc_bmlyd/jxc_bmlysp (ly_flag 1 and -1); a return line points at the
// requisition line it returns through id2.
//
// A requisition takes its lines out of the header's warehouse at their unit cost: one 'ly'
// ledger row per line (quantity and amount positive, the type makes them an issue), the
// warehouse stock and the goods total lowered (a missing stock row is made with the negative
// quantity at the line's cost), each goods item re-costed from the document's date. Every
// line becomes open for returns: id2 is its own id, nothing is written off, and its returned
// quantity is what audited returns still hold on it (0 on a first audit; a requisition
// audited again after an un-audit keeps the returns that stayed posted).
//
// A return brings its lines back at what their requisition lines took out (unit cost, and
// amount the line's share after the returns before it, deptReturnBookings: returns in parts
// add up to the line's value; for a line a settlement removed, as the settlement recorded it): one
// 'lt' row per line with the quantity and amount negated and id2 the source requisition line, stock
// and goods total raised, and the source line's returned quantity ly_hhsl raised by the line's
// quantity.
//
// The caller has set the header to status 1 and removed the pending copies of the number.
// One transaction (joining the caller's): a failure raises DbError and leaves every table as
// it was. A document whose goods or warehouse no longer exist is refused with DbError before
// anything is written. Logs "部门领用单<number>通过审核，共<n>种商品" (or 部门退回单).
void postRequisition(const QString& docNo);
void postDeptReturn(const QString& docNo);
