#pragma once

#include "documents/DocKind.h"

#include <QString>
#include <functional>

class Prompt;

// Department requisitions (部门领用, LY) and department returns (部门退回, LT) as kinds of the
// document frame. Both live in jxc_bmlyd/jxc_bmlysp (ly_flag 1 and -1) with the department
// as the party (de_sn) and employees who take part in sales as handlers. A requisition takes
// goods out of its warehouse at their cost there on the document's date; a return brings
// back lines of audited requisitions of its warehouse and department at their unit cost, and
// stores its header amount negated.

const DocKind& bmlyKind();
const DocKind& bmthKind();
// The kind of a department document by its number's prefix ("LT..." returns, any other
// requisitions).
const DocKind& deptKindOf(const QString& number);
bool isDeptReturn(const QString& number);

// The line a requisition proposes for goods at a quantity (barcode, picker): the cost of the
// goods in the warehouse at the document's date (costPriceAt), the amount cost × quantity
// rounded with paraRoundTotals.
LineValues proposeRequisitionLine(const QString& goods, double qty, const DocTarget& target);

namespace dept {

// The audit of one pending department document by its number: nothing when the number is
// audited already or has no pending header, when its date lies inside the settled period
// (the refusal told), or when `approve` (given the pending header's id) says no; otherwise,
// in one transaction, the header becomes audited by the operator today, stray pending copies
// of the number go and `post` posts it. True when posted. `recheck`, when given, runs inside
// that transaction before anything is written: what another operator committed since
// `approve` asked (a requisition un-audited under a return) rolls the audit back when it says no.
bool auditDocument(const QString& number, Prompt& prompt,
                   const std::function<bool(qint64 headerId)>& approve,
                   const std::function<void(const QString& number)>& post,
                   const std::function<bool(qint64 headerId)>& recheck = {});

} // namespace dept
