#pragma once

#include "documents/DocKind.h"

#include <QHash>
#include <QString>
#include <QVariantList>

class Prompt;

// The purchase receipt (采购入库, CJ: header jxc_jhd, lines jxc_jhsp) as a kind of the
// document frame, and what only receipts do: the settlement mode and the balancing of paid
// against due, the audit with changed amounts, the header recompute of a pending receipt,
// and the statements of the pending list and of the three query views.

const DocKind& cgjhKind();

// The price a receipt proposes for goods: the average cost g_pjjj, or with
// paraPurchasePriceShown "1" the last purchase price g_scjj, with "2" the preset purchase
// price g_jj; rounded to amountDecimals.
double proposedPurchasePrice(const QString& goods);
// The same price as the goods keeps it, unrounded: what the line dialog proposes (its amount
// is quantity × this price; only the stored price is rounded).
double goodsPurchasePrice(const QString& goods);

// What receipts and returns configure alike: the supplier as party, the purchase handlers,
// price right and rights column, numbers by date with the clash repair, the line note, the
// proposed line and the pending tab's explanation.
void configurePurchaseKind(DocKind& kind);

// The line a receipt or return proposes for goods: the proposed purchase price.
LineValues proposePurchaseLine(const QString& goods, double qty, const DocTarget& target);

// The values the entry tab hands the save beside the common header fields.
SaveInput receiptSaveInput(SaveInput common, double due, double paid, int settleMode);

// The paid amount as the save and the audit check and store it (paidAmount,
// engine/LineAmounts.h).
double storedPaid(double paid);

// The amounts the entry tab shows (updateBottomJe): due is the operator's line total
// without the discount line; paid follows it when paraPurchasePaidDefault is "0", else it
// stays as typed.
struct ReceiptTotals {
    double due = 0;
    double paid = 0;
};
ReceiptTotals receiptTotals(const QString& number, double typedPaid);

// checkDj: the audit of one pending receipt with its stored amounts, chosen by its header
// row. One transaction with the repair of its number. Answers the number posted.
QString checkDj(qint64 headerId);

// The audit dialog's audit (saveCheckedValueTab2) with the paid amount, settlement mode
// (0 pay in full, 1 book the rest to payables) and note the operator left there: repairs a
// shared number, canAudit (a refusal is shown and nothing changes), writes the header's
// amounts, balances a difference when paying in full, and posts. One transaction. Answers
// the number posted, '' when nothing was.
struct ReceiptAudit {
    double paid = 0;
    int settleMode = 0;
    QString note;
};
QString auditReceipt(qint64 headerId, const ReceiptAudit& values, Prompt& prompt);

// updateCheckShdjYfje: a pending receipt's due (its lines without the discount line) and
// paid (every line) after its lines changed; a receipt booking the rest to payables keeps
// its paid amount when paraPurchasePaidDefault is on.
void updateCheckShdjYfje(const QString& number);

// The pending list (Q_Shdj): pending receipts whose supplier matches the supplier text and
// whose number, warehouse name or number, or note matches the document text.
QString pendingReceiptsSql(const QString& supplierText, const QString& docText,
                           QVariantList& binds);

QString receiptQuerySql(DocView view, const QString& supplierText, const QString& from,
                        const QString& to, QVariantList& binds);
// What counts and totals a query view faster than receiptQuerySql (empty: it counts itself).
QString receiptCountingSql(DocView view, const QString& supplierText, const QString& from,
                           const QString& to, QVariantList& binds);
// The ledger rows of one receipt (detail of 单据表). Binds: number.
QString receiptLedgerSql();
// The receipts and purchase returns of one goods item in the period (detail of 汇总表).
QString goodsLedgerSql(const QString& goods, const QString& supplierText, const QString& from,
                       const QString& to, QVariantList& binds);

// The header on screen of an unsaved receipt or return, for its print.
struct UnsavedPurchase {
    QString supplierSn;
    QString warehouseName;
    QString date;
    QString note;
    QString handlerName;
};
// The variables receipts and returns print alike: the company, the supplier's name and
// contact as stored, the warehouse, date, note and handler.
QHash<QString, QString> unsavedPurchaseVariables(const UnsavedPurchase& header);

// The variables of the unsaved receipt's print; the supplier's name as typed.
struct UnsavedReceipt : UnsavedPurchase {
    QString supplierName;
    double due = 0;
    double paid = 0;
};
QHash<QString, QString> unsavedReceiptVariables(const UnsavedReceipt& receipt);

// The header edit's check of a purchase return (its goods must be held by the new
// warehouse); receipts are not checked.
HeaderEditVerdict checkReturnHeaderEdit(const HeaderEditInput& input, Prompt& prompt);
