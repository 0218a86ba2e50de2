#pragma once

#include <QString>

class Prompt;
enum class UnpostOutcome;

// The audit and un-audit of transfers between warehouses.
//
// The audit checks a pending transfer and posts it by the engine's postTransfer: per line one
// inbound 'db' ledger row in the inbound warehouse (all inbound rows first, in line order) and
// one outbound row in the outbound warehouse, the stock rows of both warehouses moved by the
// quantities (a goods new to the inbound warehouse gets a stock row costed at the line's unit
// price), and each goods item's ledger in each warehouse re-costed from the transfer date by
// the engine's one re-costing walk. The goods totals do not change.
//
// The un-audit is the engine's one un-audit of transfers (unpostTransfer), which the
// stocktake's cancelling and the movement report use too: it reverses the stock rows and
// re-costs both warehouses by the same walk without the transfer's rows, so the inbound
// warehouse's cost comes out as it was before the transfer, whoever un-audits it.

namespace kcdb {

// What an audit came to.
enum class AuditOutcome {
    Posted,
    NotPending, // no pending header under the number, or the number is audited already
    Refused,    // the operator was told why (short stock, the same warehouse twice, a date
                // inside the settled period)
    Declined,   // the operator answered No to the negative-stock question
};

// checkDj: audits one transfer by its number, in one transaction. Before anything is written
// its date must lie after the settled period, and the outbound warehouse must hold what the
// lines take out of it, goods summed (refused, or with negative stock allowed asked). Logs
// "增加已审核库存调拨单<number>，共<n>种商品". A transfer whose goods or warehouses are gone is
// refused with DbError.
AuditOutcome checkDj(const QString& number, Prompt& prompt);

} // namespace kcdb

// The frame's audit of one pending transfer chosen by its header row: the number posted,
// '' when nothing was.
QString auditTransfer(qint64 headerId, Prompt& prompt);

// The query tab's "取消审核": when another pending transfer carries the same number nothing
// happens (Refused, without a message; the list is reloaded); otherwise unpostTransfer, with
// its right, stocktake and inbound-stock tests and its question.
UnpostOutcome unauditTransfer(const QString& number, Prompt& prompt);
