#pragma once

#include "documents/DocKind.h"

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

// The header edit's check: every goods of the requisition needs a stock row in the chosen
// warehouse, and the warehouse must hold enough (negativeStockMessage "LY").
HeaderEditVerdict headerEditCheck(const HeaderEditInput& input, Prompt& prompt);

} // namespace bmly
