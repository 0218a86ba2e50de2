#pragma once

#include "documents/DocKind.h"
#include "documents/WholeReturn.h"
#include "purchasing/CgjhLogic.h"

#include <QHash>
#include <QString>
#include <QVariantList>

class Prompt;

// The purchase return (采购退货, CT: header jxc_thd, lines jxc_thsp) as a kind of the
// document frame, and what only returns do: header amounts stored negated, the settlement
// mode always "book the rest to payables" (th_jsfs 1), a negative refund (实收金额) refused
// at the save and the audits (refundFits), stock tests before the save, in the
// picker and in the line dialog, the audit dialog's audit, the copy of a whole receipt, and
// the statements of the pending list, the three query views and the picker's goods lists.

const DocKind& cgthKind();

// The values the entry tab hands the save beside the common header fields: the amount due
// shown (yfje) and the amount paid (tsfje), both positive.
SaveInput returnSaveInput(SaveInput common, double due, double paid);

// The amount due of a return (updateBottomJe, the save, a pending return's header): the sum
// of th_zje of every line under the number, whoever entered it, a discount line copied from
// a receipt included.
double returnDue(const QString& number);

// The save's stock test: the first goods whose summed quantity on the return exceeds its
// stock row in the warehouse (goods without a row there pass). Refused with a notice when
// paraAllowNegativeStock is "0" or "False", asked otherwise. False stops the save.
bool returnSaveStockGuard(const QString& number, const QString& warehouse, Prompt& prompt);

// The short-stock question of the picker and the line dialog: stock below the wanted
// quantity is refused ("0"/"False") or asked; true lets the goods through.
bool returnStockAnswer(double stock, double wanted, Prompt& prompt);
// The refusal or question alone; true lets the goods through.
bool returnShortStockAnswer(Prompt& prompt);

// checkDj: the audit of one pending return with its stored amounts, chosen by its header
// row: the number repaired, a negative refund refused (refundFits), the negative-stock
// question or refusal, status 1, the pending copies removed, postPurchaseReturn. One
// transaction. Answers the number posted.
QString checkReturn(qint64 headerId, Prompt& prompt);

// The audit dialog's audit (saveCheckedValueTab2): as checkReturn, with the paid amount
// (positive, stored negated; a negative one refused before anything else, refundFits) and the
// note (first 100 characters) the operator left.
QString auditReturn(qint64 headerId, double paid, const QString& note, Prompt& prompt);

// updateCheckShdjYfje: a pending return's amounts after its lines changed. With th_jsfs 1
// and paraPurchasePaidDefault on only the due follows the lines, otherwise both.
void updateReturnHeader(const QString& number);

// The whole-document return: the audited receipt's lines copied under the return's number
// for the operator, and the receipt's header (its supplier as the party, its paid amount) for
// the entry tab; the return's due is its lines' sum (returnDue).
ReturnSource copyReceiptToReturn(const QString& receiptNo, const QString& returnNo);

// The pending list (Q_Shdj): pending returns whose supplier name, short code or number
// matches the supplier text and whose number or note matches the document text.
QString pendingReturnsSql(const QString& supplierText, const QString& docText, QVariantList& binds);
// The query views; key matches the number, supplier name or short code.
QString returnQuerySql(DocView view, const QString& key, const QString& from, const QString& to,
                       QVariantList& binds);
// The lines of one audited return (Q_Thsp2). Binds: number.
QString returnLinesSql();
// The 'ct' ledger rows of one goods item in the period (detail of 汇总表).
QString returnGoodsLedgerSql(const QString& goods, const QString& key, const QString& from,
                             const QString& to, QVariantList& binds);

// The picker's goods lists: page 0 every goods, page 1 the class's; which goods and which
// stock by paraReturnOnlySupplied and paraAllowNegativeStock.
QString returnPickerGoodsSql(int page, const QString& warehouse, const QString& supplier,
                             const QString& classSn, QVariantList& binds);

// The column the picker's goods lists are ordered by when sorted by a field: the warehouse
// stock of the list's stock join, or the goods column.
QString returnPickerSortColumn(const QString& field);

// The variables of the unsaved return's print: the due as shown, the paid amount.
struct UnsavedReturn : UnsavedPurchase {
    QString dueText;
    double paid = 0;
};
QHash<QString, QString> unsavedReturnVariables(const UnsavedReturn& r);
