#pragma once

#include "documents/DocKind.h"
#include "engine/ReturnCost.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <functional>

class Prompt;

// The pending tab's operations on saved, unaudited documents.

// A pending document as the pending list shows it.
struct PendingDoc {
    qint64 headerId = 0;
    QString number;
    QString date;
};

// The notice of a change through the pending tab or a picker to a document that another
// operator audited or deleted meanwhile.
inline const QString kPendingDocumentGone =
    QStringLiteral("该单据已被其他操作员审核或删除，请刷新后重试");

// The notice of such a change to a document that now carries another number than the tab
// shows (the repair of a number it shared with other operators' documents gave it a new one):
// "该单据的单号已由“<shown>”改为“<now>”，请刷新后重试".
QString pendingDocumentRenumbered(const QString& shown, const QString& now);

// Inside the transaction of a change of a pending document chosen on the pending tab (a line
// changed, deleted or added, its header edited): a number the document shares with other
// operators' documents is repaired first (resolveDocNoClashFor), then '' while the document
// (its header row) is still pending and still under the number the tab shows. Otherwise the
// change writes nothing and the operator is told the answer once its transaction is over:
// pendingDocumentRenumbered when the document stands pending under another number,
// kPendingDocumentGone when it was audited or deleted.
QString pendingDocumentRefusal(const DocKind& kind, qint64 headerId, const QString& number);
// Such a change: `change` runs in one transaction while the document of the target (its
// headerId and number) stands; else the operator is told. True when the change ran.
bool changePendingDocument(const DocKind& kind, const DocTarget& target, Prompt& prompt,
                           const std::function<void()>& change);

// Deletes a pending document chosen by its header row after "您确定要删除“待审核”单据吗！":
// when other pending documents share its number, they keep it (the chosen one's number is
// repaired first), so only the chosen document's header and lines go. Logs the kind's
// deletion text. One transaction. False when declined, or when it is no longer pending (the
// operator is told kPendingDocumentGone).
bool deletePendingDocument(const DocKind& kind, qint64 headerId, Prompt& prompt);

// "审核全部": after its question, every listed document in list order: canAudit (a refusal
// is shown and the next document follows), then the kind's audit of one document. Answers
// how many were posted.
int auditAllPending(const DocKind& kind, const QList<PendingDoc>& docs, Prompt& prompt);
// The same for a list of several kinds (losses and overflows): each by its number's kind.
int auditAllPending(const std::function<const DocKind&(const QString& number)>& kindOf,
                    const QList<PendingDoc>& docs, Prompt& prompt);

// The audit of one document from the pending list (popup): canAudit, then the kind's audit.
// Answers the number posted, '' when nothing was.
QString auditPending(const DocKind& kind, const PendingDoc& doc, Prompt& prompt);

// A pending document's header amounts after its lines changed: due and paid, or the due
// alone when the header books the rest to the party's account (settlement 1) and
// keepPaidOnAccount (the kind's paid-default parameter) holds. One transaction.
void updatePendingAmounts(const DocKind& kind, const QString& number, double due, double paid,
                          bool keepPaidOnAccount);
// The same from its lines: due the lines without the discount line, paid every line.
void recomputePendingAmounts(const DocKind& kind, const QString& number, bool keepPaidOnAccount);

// What the audit of a stock document would book now for each of its lines, in id order, where
// its kind's lines are valued at their audit: taken out at cost (DocKind::pendingLinesAtCost:
// OutboundCosting, from the stock of its warehouse as the ledger holds it on its date) or brought
// back at the cost of the requisition lines they return (pendingLinesAtReturnCost:
// deptReturnBookings). Empty for other kinds. Only reads: what a grid, a total or a print shows
// of such a document before its audit is computed so, never stored by showing it.
bool valuedAtAudit(const DocKind& kind);
// Where a department return stands among the returns of its requisition lines (ReturnPlace):
// a pending one (target.pending) at its date, number and header; the operator's unsaved one
// as it will stand once saved: waiting, unless the save audits it (savesAudited).
ReturnPlace returnPlace(const DocKind& kind, const DocTarget& target);
// A pending document by its header row and number (empty when it is no longer pending).
QList<LineBooking> pendingLineBookings(const DocKind& kind, qint64 headerId, const QString& number);
// A saved document by its number: while it is pending, as above; empty once it is audited.
QList<LineBooking> pendingLineBookings(const DocKind& kind, const QString& number);
// The operator's unsaved lines under the target's number, from the target's warehouse and date
// (at what they hold while it names no warehouse).
QList<LineBooking> entryLineBookings(const DocKind& kind, const DocTarget& target);
// The operator's rows collected in a goods picker for the target document, each at what it
// would book once copied in after the document's lines (losses, transfers, requisitions).
QList<LineBooking> scratchBookings(const DocKind& kind, const DocTarget& target);
// Whether any of them books other than the line holds.
bool anyBookingChanged(const QList<LineBooking>& lines);
// The total of what they book, as a header keeps it (dueOfLines).
double bookedTotal(const QList<LineBooking>& lines);

// A derived table of numbers by id, for a statement to join where it shows computed figures:
// "(values (cast(? as bigint),cast(? as double precision),...),...)", its columns column1 (the
// id), column2, ... in both databases; its binds appended in order. Rows must not be empty.
QString valuesTable(const QList<QPair<qint64, QList<double>>>& rows, QVariantList& binds);

// A table (under `alias`) with the price and amount columns of the rows `booked` changes as it
// books them, limited to the rows of `condition` (on the table as l), for a statement to read in
// its place: "(select ... from <table> l left join (values ...) v ... where <condition>) <alias>",
// the values' binds appended (the condition's are the caller's to append next); '' when it
// changes none.
QString bookedRows(const QString& table, const QString& priceColumn, const QString& amountColumn,
                   const QString& condition, const QString& alias, const QList<LineBooking>& booked,
                   QVariantList& binds);

// The statements of the line grids (documentLinesSql of a pending document, entryLinesSql of
// the operator's unsaved lines) with the lines' price and amount as `booked` gives them where
// they differ from what the lines hold; binds appended in order.
QString bookedDocumentLinesSql(const DocKind& kind, const QString& number,
                               const QList<LineBooking>& booked, QVariantList& binds);
QString bookedEntryLinesSql(const DocKind& kind, const QString& number,
                            const QList<LineBooking>& booked, QVariantList& binds);
// The picker's collected rows (scratchListSql) with their price and amount as scratchBookings
// gives them; binds appended in order.
QString bookedScratchListSql(const DocKind& kind, const DocTarget& target, QVariantList& binds);

// A pending header's total as its list shows it (the kind's stored form: negated for returns),
// for the documents whose lines book other than they hold.
struct BookedTotal {
    qint64 headerId = 0;
    double total = 0;
};

// The condition that limits a list to the warehouses bound to the operator (warehousesBound):
// " and <alias>.ck_asn like ? " with its bind appended to binds; '' otherwise.
QString warehouseBinding(const QString& alias, QVariantList& binds);

// likeContains(sanitizeText(trimmed text)): a search field's like pattern, its wildcards
// taken literally.
QString likePattern(const QString& text);
// "(c1 like ? escape '!' or ...)": any of the columns matches the pattern (made by
// likePattern or likeContains); its bind is appended once for each column.
QString anyLike(const QStringList& columns, const QString& pattern, QVariantList& binds);
// The supplier (or customer) field of the pending and query tabs, with the two marker
// texts ("全部供货商", "当前供货商" ...) read as no filter.
QString partyFilterText(const QString& text, const QStringList& markers);
