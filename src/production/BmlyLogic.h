#pragma once

#include "documents/DocKind.h"
#include "documents/Spxs_ClseleLogic.h"

#include <QString>

class Prompt;

// What only requisitions (部门领用, LY) do: the audit, the header edit's stock check and the
// kit requisition.

namespace bmly {

// checkDj: the audit of one pending requisition by its number. An audited number is left
// alone. The stock test of the warehouse (negativeStockMessage "LY": refused, or with
// paraAllowNegativeStock asked) comes first; then in one transaction the header becomes
// audited by the operator today, stray pending copies of the number go, and the engine posts
// it (postRequisition). True when posted.
bool checkDj(const QString& number, Prompt& prompt);

// The header edit's check: a new date may not come after a return that points at the
// requisition's lines (one un-audited after returns came back on it keeps them): refused
// with "领用日期不能晚于退回日期！" naming the first such return and its date. Then every goods
// of the requisition needs a stock row in the chosen warehouse, and the warehouse must hold
// enough (negativeStockMessage "LY").
HeaderEditVerdict headerEditCheck(const HeaderEditInput& input, Prompt& prompt);

// 材料套料领用: the requisition under entry issues the components of the kit chosen, so many
// sets: the component stock question first (asked whatever paraAllowNegativeStock says when
// the total stock of a component falls short), then, when the operator's document holds
// lines, "当前单据中的商品将被替换为所选套料的配料，确认吗？"; No to either changes nothing.
// Otherwise the operator's lines give way to one line per component in bill order at the
// component's average cost g_pjjj (amounts rounded to two places with paraRoundTotals),
// under a fresh number of the date when only other operators' lines held the number. One
// transaction. Answers the document's number afterwards ('' when nothing changed) and the
// document note in `note`: kit name + "：【数量：" + sets + "】  配料领用出库。".
QString issueKit(const DocTarget& target, const KitChoice& kit, Prompt& prompt, QString* note);

} // namespace bmly
