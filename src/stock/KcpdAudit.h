#pragma once

#include "documents/PendingDocs.h"

#include <QList>
#include <QString>

class Prompt;

// The audit of stocktakes and the cancelling of the documents after the latest one. The
// posting itself is the engine's (engine/StocktakePosting.h).

// getPdMsg: '' when no business of a counted goods item is dated after the count day
// (countedGoodsHaveLaterBusiness); else the message that voids the audit.
QString getPdMsg(const QString& number, const QString& countDate);

// auditPendingStocktake: audits and posts one pending stocktake, in one transaction: the header
// becomes audited by the operator today, stray pending copies of the number go, and postStocktake
// posts it. False when the number is not pending. A stocktake whose warehouse or goods no
// longer exist is refused with DbError before anything is written.
bool auditPendingStocktake(const QString& number);

// The number of the pending stocktake of the header row, once a number it shares with other
// operators' stocktakes is repaired (resolveDocNoClashFor); '' when the row is gone.
QString stocktakeNumberOf(qint64 headerId);

// The popup's "审核单据(&Z)" on a listed stocktake (its date pd_rq): after the question
// "您确定要审核当前选中的单据吗！", the settled period and the later-business check (the message
// shown) and the audit. True when it was posted.
bool auditStocktake(const PendingDoc& count, Prompt& prompt);

// "审核全部": after its question, every listed stocktake in list order: the settled period
// and the later-business check, whose messages are gathered into one notice after the loop,
// or the audit. Answers
// how many were posted.
int auditAllStocktakes(const QList<PendingDoc>& counts, Prompt& prompt);

// "取消盘点之后的全部单据": the latest audited stocktake of any warehouse; every document with a
// ledger row dated after its count day (stocktakes and opening balances left out) is
// un-audited without the un-audit's question, newest first (by its latest ledger row), so
// that a later issue no longer holds the stock an earlier receipt's un-audit checks. Each
// un-audit is its own transaction; a refused one keeps its document audited and the loop
// goes on. The stocktake itself stays audited.
struct CancelLaterResult {
    bool ran = false; // false: no audited stocktake, or the operator said No
    int total = 0;    // documents found
    int cancelled = 0;
};
CancelLaterResult cancelDocumentsAfterStocktake(Prompt& prompt);
