#pragma once

#include "platform/Prompt.h"

#include <QString>

// Cancelling the audit (取消审核) of a posted document: the document goes back to pending and
// everything its posting did is reversed (stock per warehouse, goods totals, counters and
// average cost, its stock-ledger rows with the re-costing of the later history, its
// receivable or payable row with the party's running balances).
//
// Each routine takes the document number and talks to the operator itself: the right test,
// the settled period (a document dated on or before the last settlement date stays), the
// auditor test, the later-stocktake guard, the stock check and the confirmation
// question, which a caller un-auditing a series of documents (a stocktake cancelling the
// documents after it) skips. It answers what came of it.
// The changes run in one transaction (joining the caller's when one is open): a database
// error raises DbError and leaves stock, costs, ledgers, balances and the document's status
// as they were.

// What an un-audit came to.
enum class UnpostOutcome {
    Unposted, // the document is pending again
    Refused,  // a test refused it (no right, settled period, another auditor, not audited,
              // later business, short stock); the operator was told
    Declined, // the operator answered No to a question
};

// Whether the routine asks its confirmation question.
enum class UnpostQuestion { Ask, Skip };

// CJ
UnpostOutcome unpostPurchase(const QString& number, Prompt& prompt = appPrompt(),
                             UnpostQuestion question = UnpostQuestion::Ask);
// CT
UnpostOutcome unpostPurchaseReturn(const QString& number, Prompt& prompt = appPrompt(),
                                   UnpostQuestion question = UnpostQuestion::Ask);
// SC
UnpostOutcome unpostProduction(const QString& number, Prompt& prompt = appPrompt(),
                               UnpostQuestion question = UnpostQuestion::Ask);
// ST
UnpostOutcome unpostRework(const QString& number, Prompt& prompt = appPrompt(),
                           UnpostQuestion question = UnpostQuestion::Ask);
// XS
UnpostOutcome unpostSale(const QString& number, Prompt& prompt = appPrompt(),
                         UnpostQuestion question = UnpostQuestion::Ask);
// XT
UnpostOutcome unpostCustomerReturn(const QString& number, Prompt& prompt = appPrompt(),
                                   UnpostQuestion question = UnpostQuestion::Ask);
// LY: refused, naming the return, while an audited department return stands on one of its
// lines (the return is un-audited first); pending returns do not hold it.
UnpostOutcome unpostRequisition(const QString& number, Prompt& prompt = appPrompt(),
                                UnpostQuestion question = UnpostQuestion::Ask);
// LT
UnpostOutcome unpostDeptReturn(const QString& number, Prompt& prompt = appPrompt(),
                               UnpostQuestion question = UnpostQuestion::Ask);
// PD
UnpostOutcome unpostStocktake(const QString& number, Prompt& prompt = appPrompt(),
                              UnpostQuestion question = UnpostQuestion::Ask);
// DB
UnpostOutcome unpostTransfer(const QString& number, Prompt& prompt = appPrompt(),
                             UnpostQuestion question = UnpostQuestion::Ask);
// BS
UnpostOutcome unpostLoss(const QString& number, Prompt& prompt = appPrompt(),
                         UnpostQuestion question = UnpostQuestion::Ask);
// BY
UnpostOutcome unpostOverflow(const QString& number, Prompt& prompt = appPrompt(),
                             UnpostQuestion question = UnpostQuestion::Ask);

// The member of the family that matches the number's two-letter prefix; a number of any
// other prefix is left alone (Refused, without a message).
UnpostOutcome unpostDocument(const QString& number, Prompt& prompt = appPrompt(),
                             UnpostQuestion question = UnpostQuestion::Ask);
