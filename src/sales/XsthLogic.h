#pragma once

#include "documents/DocKind.h"
#include "documents/WholeReturn.h"

#include <QHash>
#include <QString>
#include <QVariantList>

class Prompt;

// The customer return (顾客退货, XT: header jxc_xsthd, lines jxc_xsthsp) as a kind of the
// document frame, and what only customer returns do: header amounts stored negated, the
// rest always booked to the customer's account (th_jsfs 1), a negative refund (实收金额)
// refused at the save and the audits (refundFits), no stock test anywhere (a return
// only brings goods back), each line's cost at the return's warehouse and date, the audit
// dialog's audit, the copy of a whole sale, and the statements of the pending list, the three
// query views and the picker's goods lists.

const DocKind& xsthKind();

// The values the entry tab hands the save beside the common header fields: the amount due
// shown and the refund, both positive (the header stores them negated).
SaveInput customerReturnSaveInput(SaveInput common, double due, double refund);

// The header edit's check of a pending return: every goods of its lines (the discount line
// left out) must have a stock row in the new warehouse; otherwise the notice, and the dialog
// stays open.
HeaderEditVerdict checkCustomerReturnHeaderEdit(const HeaderEditInput& input, Prompt& prompt);

// The amount due of a return (the entry tab's totals, the save, a pending return's header):
// the sum of th_zje of every line under the number, whoever entered it, a discount line
// copied from a sale included.
double customerReturnDue(const QString& number);

// The refund as the save and the audit dialog check and store it (paidAmount,
// engine/LineAmounts.h).
double storedRefund(double refund);

// The line a return proposes for goods: the customer's price (customerPrice), the cost of
// the goods in the return's warehouse at its date (costPriceAt), rate 1.
LineValues proposeReturnLine(const QString& goods, double qty, const DocTarget& target);
// The cost columns of a line at a price and quantity: th_cbj and th_zcb (the cost amount
// rounded to paraTotalDecimals with paraRoundTotals).
QVariantMap returnLineCost(const QString& goods, double qty, const DocTarget& target);

// checkDj: the audit of one pending return with its stored amounts, chosen by its header row:
// the number repaired, a negative refund refused (refundFits), status 1 with checker and date,
// the pending copies removed, postCustomerReturn. No stock question. One transaction. Answers
// the number posted.
QString checkCustomerReturn(qint64 headerId, Prompt& prompt);

// The audit dialog's audit: as checkCustomerReturn, with the refund (positive, stored negated
// and rounded with paraRoundTotals; a negative one refused before anything else, refundFits)
// and the note (trimmed, sanitized, first 100 characters) the operator left there. One
// transaction. Answers the number posted, '' when none.
QString auditCustomerReturn(qint64 headerId, double refund, const QString& note, Prompt& prompt);

// A pending return's amounts after its lines changed: due and refund become minus the sum of
// every line (the discount line included); with th_jsfs 1 and paraSalesPaidDefault on only the
// due follows and the refund stays.
void updateCustomerReturnHeader(const QString& number);

// The whole-document return: the sale's lines (gifts and the discount line included) copied
// under the return's number for the operator with their price, quantity, amount, rate and
// cost, and the sale's header (its customer as the party, the received amount as paid) for
// the entry tab; the return's due is its lines' sum (customerReturnDue).
ReturnSource copySaleToReturn(const QString& saleNo, const QString& returnNo);

// The pending list (Q_Shdj): pending returns whose customer name, short code or number
// matches the customer text and whose number or note matches the document text.
QString pendingCustomerReturnsSql(const QString& customerText, const QString& docText,
                                  QVariantList& binds);
// The query views; key matches the number, the customer's name or short code.
QString customerReturnQuerySql(DocView view, const QString& key, const QString& from,
                               const QString& to, QVariantList& binds);
// The lines of one audited return (Q_Xsth2). Binds: number.
QString customerReturnLinesSql();
// The 'xt' ledger rows of one goods item in the period (detail of 汇总表).
QString customerReturnGoodsLedgerSql(const QString& goods, const QString& key, const QString& from,
                                     const QString& to, QVariantList& binds);

// The picker's goods lists: page 0 every goods, page 1 the class's. With paraReturnOnlySold
// on, only goods the customer bought in audited sales from the warehouse and that have a
// stock row there, with that stock; otherwise every enabled goods with its total stock.
QString customerReturnPickerSql(int page, const QString& warehouse, const QString& customer,
                                const QString& classSn, QVariantList& binds);
// The column the picker's goods lists are ordered by when sorted by a field.
QString customerReturnSortColumn(const QString& field);

// The sales history of the line dialog (Q_XsLs): the ten latest sales lines of the goods,
// of the customer when paraCustomerHistory is on, pending sales too; its date as j_jhrq and
// its price, quantity and amount under the return's column names.
QString customerReturnHistorySql(const QString& goods, const QString& customer,
                                 QVariantList& binds);

// The unsaved return on screen, for its print.
struct UnsavedCustomerReturn {
    QString customerSn;
    QString customerName; // as typed
    QString warehouseName;
    QString date;
    QString note;
    QString handlerName;
    QString dueText; // the due label as shown
    double refund = 0;
};
QHash<QString, QString> unsavedCustomerReturnVariables(const UnsavedCustomerReturn& r);
