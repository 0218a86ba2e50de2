#pragma once

#include "documents/DocKind.h"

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

// Whether every requisition line the return's lines point at still stands for a return dated
// `date`: the line is there, or the settlement record (engine/SettledRequisitions.h) says a
// settlement removed it; a line gone otherwise is refused with "退回的领用单已不存在！" naming
// the goods and the requisition. And the return is not dated before its requisition: refused
// with "退回日期不能早于领用日期！" naming the goods, the requisition and both dates. The
// header edit's test of a new date.
bool returnSourcesStand(const QString& number, const QString& date, Prompt& prompt);

// The test of the save and of the audit: the test above, then every requisition line the
// return's lines point at (only `owner`'s lines when given: the unsaved document) must still
// be a line of an audited requisition ("退回的领用单未审核！" naming the goods and the
// requisition), and the return's quantity of it, with what other pending returns hold, must
// not exceed what is open on it. Otherwise the notice "退回数量不能大于剩余数量！" naming the
// goods, the requisition and what remains, and false. A requisition line a settlement removed
// can no longer be measured: its return passes, and posts at the cost the settlement recorded.
bool returnWithinOpen(const QString& number, const QString& owner, const QString& date,
                      Prompt& prompt);

// checkDj: the audit of one pending return by its number. An audited number is left alone.
// The test above (all lines) comes first; then in one transaction the header becomes audited
// by the operator today, stray pending copies of the number go, and the engine posts it
// (postDeptReturn), raising the returned quantity of every requisition line returned. True
// when posted.
bool checkDj(const QString& number, Prompt& prompt);

// 整单退回: the return under entry (its number and date) takes every open line of the
// requisition with what is still available on it (lines other pending returns hold in full
// are left out) at its cost (returnLineCost, after the lines it holds), in place of the operator's
// lines it held (the fourth tab) or beside them (keepLines: the picker). When only other operators'
// lines held the return's number, it moves to a fresh number of its date first. One transaction.
// Answers the return's number afterwards.
QString wholeReturn(const QString& requisition, const QString& number, const QString& date,
                    bool keepLines = false);

// 取消退回: after "您的操作将取消当前单据所有未退回的商品，…确认吗？", every open line of the
// requisition writes off what is still available on it as consumed (ly_qxsl); what pending
// returns hold stays open for them. Nothing is posted. One transaction. True when written.
bool cancelReturn(const QString& requisition, Prompt& prompt);

// What a line of `qty` of a requisition line (its id, of requisition `requisition`) in the
// return `target` (a pending one, or the operator's unsaved one) books at its audit and shows
// before it: the line's unit cost, and its share of the value the line took out after what came
// back of it ahead of the return (requisitionLineTaken, returnedAhead at its returnPlace) and in
// the return's lines before line `lineId` (all of them when 0: a line still to come); a line
// that knows no cost, its unit cost times the quantity.
struct ReturnLineCost {
    double price = 0;
    double amount = 0;
};
ReturnLineCost returnLineCost(qint64 requisitionLine, const QString& requisition, double qty,
                              const DocTarget& target, qint64 lineId = 0);

// The line the return `target` proposes for a requisition line (its id as text): its goods,
// what is still available on it with its cost (returnLineCost, after the return's lines) and
// the links id2 and gl_djh2. The return's own lines reserve nothing.
LineValues proposeReturnLine(const QString& requisitionLine, const DocTarget& target);

} // namespace bmth
