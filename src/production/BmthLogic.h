#pragma once

#include <QString>

class Prompt;

// What only department returns (部门退回, LT) do. Every return line points at a line of an
// audited requisition of the same warehouse and department (id2, gl_djh2). What is still
// open on a requisition line is its quantity less what audited returns brought back
// (ly_hhsl) and what was written off as consumed (ly_qxsl); pending returns reserve their
// quantities of it, so that requisitioned = returned + consumed + open always holds and no
// return brings back more than went out.

namespace bmth {

// The SQL expression (on the requisition line `b`) of what a return may still take of it:
// open less what pending returns other than `exceptNumber` (bound once) hold.
QString availableExpression();

// The test of the save and of the audit: every requisition line the return's lines point at
// (only `owner`'s lines when given: the unsaved document) must still be a line of an audited
// requisition, and the return's quantity of it, with what other pending returns hold, must
// not exceed what is open on it. Otherwise the notice "退回数量不能大于剩余数量！" naming
// the goods, the requisition and what remains, and false.
bool returnWithinOpen(const QString& number, const QString& owner, Prompt& prompt);

// checkDj: the audit of one pending return by its number. An audited number is left alone.
// The test above (all lines) comes first; then in one transaction the header becomes audited
// by the operator today, stray pending copies of the number go, and the engine posts it
// (postDeptReturn), raising the returned quantity of every requisition line returned. True
// when posted.
bool checkDj(const QString& number, Prompt& prompt);

} // namespace bmth
