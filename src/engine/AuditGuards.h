#pragma once

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>

class Prompt;

// Checks around the audit and un-audit of documents, and the repair of a document number
// that several operators' pending documents share. The checks return texts and show
// nothing; the windows show them.

// "ok", or the refusal: the document is dated inside the settled period (its header's date,
// else `docDate`; see SettledPeriod.h), or a pending stocktake of the document's warehouse
// and goods is dated on or before `docDate`, or an audited one after it. The warehouse and
// goods come from the tables of the number's kind (DocumentKinds.h); a kind not fenced by
// stocktakes, or a number of none, is tested against every stocktake.
QString canAudit(const QString& docNo, const QString& docDate);

// "ok", or the refusal when a stocktake of the warehouse of the document's last ledger row
// was posted after the document for one of its goods.
QString canUnaudit(const QString& docNo);

// The goods named between their quotes, "、" between them, in order; past ten the rest are
// counted: "‘A’、…、‘J’……另有N种".
QString namedGoods(const QStringList& goods, const QString& open, const QString& close);

// The short-stock question or refusal naming the goods numbers short (the first column of
// `goods`, in order):
// "该单据中至少一种商品库存不足，\r\n\r\n“G1”、“G2" + `ending`, which opens with the closing
// quote ("”：不能退货！"). Past ten goods the rest are counted:
// "“G1”、…、“G10”……另有N种：不能退货！".
// '' for no goods.
QString shortStockText(const QList<QSqlRecord>& goods, const QString& ending);

// '' when the warehouse holds enough of every goods item of the document (lines of one
// goods item summed; goods without a stock row there are not checked, except on a transfer,
// where they count as none in stock), else the question (paraAllowNegativeStock on) or the
// refusal naming the goods numbers short (shortStockText), with the endings of the type's kind
// (DocumentKind::shortStockAsk); a type without them gives ''. With `lineOwner` only that
// operator's lines count (the unsaved document of the entry tab).
QString negativeStockMessage(const QString& docNo, const QString& warehouse, const QString& type,
                             const QString& lineOwner = {});

// negativeStockMessage told the operator: true when stock suffices; else the question
// (toBool(paraAllowNegativeStock); Yes goes on) or the refusal (false).
bool approveNegativeStock(const QString& docNo, const QString& warehouse, const QString& type,
                          Prompt& prompt);

// When pending documents of several operators share `docNo` (of the document kind of the
// prefix `type`, DocumentKinds.h): an operator whose copy is audited loses his pending copies;
// of the other operators the one whose name sorts first keeps the number (none when an audited
// copy holds it), every other gets a new number for the date of his header, handed out to him
// in jxc_djyl, and his lines follow. Runs in one transaction.
void resolveDocNoClash(const QString& docNo, const QString& type);

// The same repair of every number that stands on more than one pending header of its kind
// (a set kept by a version that did not reserve numbers), so that each operator's document
// has a number and lines of its own before anyone audits. One transaction.
void repairSharedPendingNumbers();

// The same repair for the document the operator chose by its header row: answers the number
// that document carries afterwards (its own number again when the operator's copy of the
// number had been audited meanwhile), '' when no such header row exists.
QString resolveDocNoClashFor(const QString& type, qint64 headerId);

// Called with the number and header row of a document about to be audited; false stops the
// audit with nothing changed. The windows ask their stock and prepayment questions here.
using AuditApproval = std::function<bool(const QString& docNo, const QSqlRecord& header)>;

// The audit of one pending document of a kind audited with its stored amounts (a purchase
// receipt, purchase return, sale, customer return, production receipt or rework document,
// DocumentKind::post), chosen by its header row: repairs a clash of its number, and unless that
// number is audited already (then only its pending copies are removed) and unless `approve`
// says no, marks the header audited by the operator today (with pay in full the discount of a
// receipt or sale becomes due - paid), removes the stray pending copies and posts it. Marking
// and posting are one transaction. Answers the number audited, '' when nothing was posted.
QString auditDocument(const QString& type, qint64 headerId, const AuditApproval& approve = {});
