#pragma once

#include "platform/Prompt.h"

#include <QString>

// Cancelling the audit (取消审核) of a posted document: the document goes back to pending and
// everything its posting did is reversed (stock per warehouse, goods totals, counters and
// average cost, its stock-ledger rows with the re-costing of the later history, its
// receivable or payable row with the party's running balances).
//
// Each routine takes the document number and talks to the operator itself: the right test,
// the auditor test, the later-stocktake guard, the stock check and the confirmation
// question (not asked while dialogResult is "kcpd"). It sets unpostResult to "ok" when the
// document was un-posted and leaves it untouched on every refusal or No.
// The changes run in one transaction (joining the caller's when one is open): a database
// error raises DbError and leaves stock, costs, ledgers, balances and the document's status
// as they were.

void unpostPurchase(const QString& number, Prompt& prompt = appPrompt());       // CJ
void unpostPurchaseReturn(const QString& number, Prompt& prompt = appPrompt()); // CT
void unpostProduction(const QString& number, Prompt& prompt = appPrompt());     // SC
void unpostRework(const QString& number, Prompt& prompt = appPrompt());         // ST
void unpostSale(const QString& number, Prompt& prompt = appPrompt());           // XS
void unpostCustomerReturn(const QString& number, Prompt& prompt = appPrompt()); // XT
void unpostRequisition(const QString& number, Prompt& prompt = appPrompt());    // LY
void unpostDeptReturn(const QString& number, Prompt& prompt = appPrompt());     // LT
void unpostStocktake(const QString& number, Prompt& prompt = appPrompt());      // PD
void unpostTransfer(const QString& number, Prompt& prompt = appPrompt());       // DB
void unpostLoss(const QString& number, Prompt& prompt = appPrompt());           // BS
void unpostOverflow(const QString& number, Prompt& prompt = appPrompt());       // BY

// The member of the family that matches the number's two-letter prefix; a number of any
// other prefix is left alone.
void unpostDocument(const QString& number, Prompt& prompt = appPrompt());
