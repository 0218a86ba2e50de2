#pragma once

#include "engine/Unposting.h"

#include <QString>

class Prompt;

// "取消审核" on a row of the movement detail: the unposting of the row's document. A row that
// no document wrote (an opening row: 期初建账, a settlement's carried row 数据结算结转, an
// average-cost edit's row 修改库存均价) has no document to un-audit; the operator is told
// so, with the row's partner text, and nothing changes.
UnpostOutcome unauditLedgerRow(const QString& number, const QString& partnerName, Prompt& prompt);
