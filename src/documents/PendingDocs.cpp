/*
 * Acts on pending documents (status column 0) and values their lines. The first functions check,
 * change, delete and audit pending documents inside transactions. They resolve number clashes
 * between operators before deciding whether a document still exists. The amount functions rewrite
 * a pending header's due and paid sums from its lines. The booking functions price each line at
 * what taking it out of stock, or returning it, would book. bookedRows turns the changed bookings
 * into a derived table that overlays the stored price and amount for the listing queries at the
 * end.
 */
#include "documents/PendingDocs.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Schema.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/DocSave.h"
#include "documents/PickerScratch.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/LineAmounts.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/Recost.h"
#include "engine/ReturnCost.h"
#include "engine/Rights.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSet>
#include <QSqlRecord>
#include <algorithm>

QString pendingDocumentRenumbered(const QString& shown, const QString& now) {
    return QStringLiteral("该单据的单号已由“%1”改为“%2”，请刷新后重试").arg(shown, now);
}

QString pendingDocumentRefusal(const DocKind& kind, qint64 headerId, const QString& number) {
    // The owner is read before the clash is resolved. It is later matched against the document's
    // possibly new number.
    const QString owner = getScalar(
        QStringLiteral("select a_name from %1 where id=?").arg(kind.headerTable), {headerId});
    // Each operator's document under a number of its own, before anything is written under
    // the number.
    const QString now = resolveDocNoClashFor(kind.prefix, headerId);
    if (number.isEmpty())
        return kPendingDocumentGone;
    // The document is still pending under the number the caller shows, so there is no refusal.
    if (!getScalar(QStringLiteral("select id from %1 where id=? and gl_djh=? and %2=0")
                       .arg(kind.headerTable, kind.statusColumn),
                   {headerId, number})
             .isEmpty())
        return QString();
    // The operator's document is still pending, under the number it carries now.
    if (!now.isEmpty() && now != number &&
        !getScalar(QStringLiteral("select id from %1 where gl_djh=? and a_name=? and %2=0 limit 1")
                       .arg(kind.headerTable, kind.statusColumn),
                   {now, owner})
             .isEmpty())
        return pendingDocumentRenumbered(number, now);
    // The document was audited or deleted, or it moved to a number under which the owner has no
    // pending document.
    return kPendingDocumentGone;
}

bool changePendingDocument(const DocKind& kind, const DocTarget& target, Prompt& prompt,
                           const std::function<void()>& change) {
    QString refusal;
    {
        // The check and the change share one transaction, so the change acts on the state just
        // checked. The refusal is shown only after the commit.
        Transaction tx;
        refusal = pendingDocumentRefusal(kind, target.headerId, target.number);
        if (refusal.isEmpty())
            change();
        // The commit also happens on refusal, which keeps whatever the clash resolution wrote.
        tx.commit();
    }
    if (!refusal.isEmpty())
        prompt.inform(refusal);
    return refusal.isEmpty();
}

bool deletePendingDocument(const DocKind& kind, qint64 headerId, Prompt& prompt) {
    if (!prompt.ask(QStringLiteral("您确定要删除“待审核”单据吗！")))
        return false;
    Transaction tx;
    // Other operators' documents under the same number keep it; the chosen one moves.
    resolveDocNoClashFor(kind.prefix, headerId);
    // The number is read after the clash resolution, so it belongs to this document.
    const QString number = getScalar(QStringLiteral("select gl_djh from %1 where id=? and %2=0")
                                         .arg(kind.headerTable, kind.statusColumn),
                                     {headerId});
    if (number.isEmpty()) { // audited or deleted meanwhile
        tx.commit();
        prompt.inform(kPendingDocumentGone);
        return false;
    }
    execSql(QStringLiteral("delete from %1 where gl_djh=? and %2=0")
                .arg(kind.headerTable, kind.statusColumn),
            {number});
    // An audited document of the same number keeps its lines.
    if (getScalar(QStringLiteral("select count(*) from %1 where gl_djh=?").arg(kind.headerTable),
                  {number})
            .toInt() == 0)
        execSql(QStringLiteral("delete from %1 where gl_djh=?").arg(kind.lineTable), {number});
    // The log entry is the kind's text followed by the number. Kinds with no text log nothing.
    if (!kind.texts.deleteLog.isEmpty())
        writeLog(kind.texts.deleteLog + number);
    tx.commit();
    return true;
}

QString auditPending(const DocKind& kind, const PendingDoc& doc, Prompt& prompt) {
    // canAudit receives the first ten characters of the date. Any answer other than "ok" is shown,
    // and the audit ends with an empty result.
    if (kind.usesCanAudit) {
        const QString verdict = canAudit(doc.number, doc.date.left(10));
        if (verdict != u"ok") {
            prompt.inform(verdict);
            return QString();
        }
    }
    // The result is whatever auditOne returns, or empty when the kind has no auditOne.
    // auditAllPending counts a non-empty result as posted.
    return kind.auditOne ? kind.auditOne(doc.headerId) : QString();
}

int auditAllPending(const std::function<const DocKind&(const QString& number)>& kindOf,
                    const QList<PendingDoc>& docs, Prompt& prompt) {
    if (docs.isEmpty())
        return 0;
    // One question covers the whole batch, worded by the first document's kind. Each document is
    // then audited with its own kind, and a failure does not stop the loop.
    if (!prompt.ask(kindOf(docs.first().number).texts.auditAllQuestion))
        return 0;
    int posted = 0;
    for (const PendingDoc& doc : docs)
        if (!auditPending(kindOf(doc.number), doc, prompt).isEmpty())
            ++posted;
    return posted;
}

int auditAllPending(const DocKind& kind, const QList<PendingDoc>& docs, Prompt& prompt) {
    // Single-kind form: every number maps to the same kind.
    return auditAllPending([&kind](const QString&) -> const DocKind& { return kind; }, docs,
                           prompt);
}

void updatePendingAmounts(const DocKind& kind, const QString& number, double due, double paid,
                          bool keepPaidOnAccount) {
    Transaction tx;
    const QString settle =
        getScalar(QStringLiteral("select %1 from %2 where gl_djh=? and %3=0 limit 1")
                      .arg(kind.settleColumn, kind.headerTable, kind.statusColumn),
                  {number});
    // When settle is "1" and keepPaidOnAccount is set, only the due column is written and paid
    // keeps its stored value. Otherwise both columns are written.
    if (settle == u"1" && keepPaidOnAccount)
        execSql(QStringLiteral("update %1 set %2=? where gl_djh=? and %3=0")
                    .arg(kind.headerTable, kind.dueColumn, kind.statusColumn),
                {due, number});
    else
        execSql(QStringLiteral("update %1 set %2=?,%3=? where gl_djh=? and %4=0")
                    .arg(kind.headerTable, kind.dueColumn, kind.paidColumn, kind.statusColumn),
                {due, paid, number});
    tx.commit();
}

void recomputePendingAmounts(const DocKind& kind, const QString& number, bool keepPaidOnAccount) {
    // due sums the lines whose goods are not "00000000", while all sums every line; both pass
    // through dueOfLines. Example: line amounts 100 and 20, the 20 on "00000000", give due from
    // 100 and all from 120.
    const double due = dueOfLines(getScalar(QStringLiteral("select sum(%1) from %2 where "
                                                           "g_sn<>? and gl_djh=?")
                                                .arg(kind.amountColumn, kind.lineTable),
                                            {QStringLiteral("00000000"), number})
                                      .toDouble());
    const double all = dueOfLines(getScalar(QStringLiteral("select sum(%1) from %2 where gl_djh=?")
                                                .arg(kind.amountColumn, kind.lineTable),
                                            {number})
                                      .toDouble());
    updatePendingAmounts(kind, number, due, all, keepPaidOnAccount);
}

QString warehouseBinding(const QString& alias, QVariantList& binds) {
    // Without warehouse binding, no condition and no bind are added. Otherwise ck_asn must contain
    // the operator's number, bound as %number%.
    if (!warehousesBound())
        return QString();
    binds << QStringLiteral("%") + operatorSn + QStringLiteral("%");
    return QStringLiteral(" and %1.ck_asn like ? ").arg(alias);
}

QString likePattern(const QString& text) {
    return likeContains(sanitizeText(text.trimmed()));
}

QString anyLike(const QStringList& columns, const QString& pattern, QVariantList& binds) {
    // Adds one LIKE test per column, each binding its own copy of the pattern. The caller must
    // place this text where its binds fall in order.
    QStringList tests;
    for (const QString& column : columns) {
        tests << column + kLikeEscape;
        binds << pattern;
    }
    return QLatin1Char('(') + tests.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString partyFilterText(const QString& text, const QStringList& markers) {
    const QString t = text.trimmed();
    // The check boxes' marker texts produce no filter, so the whole list shows.
    return markers.contains(t) ? QString() : t;
}

bool valuedAtAudit(const DocKind& kind) {
    return kind.pendingLinesAtCost || kind.pendingLinesAtReturnCost;
}

namespace {

// Rows (id, goods, quantity, price, amount), each at what taking its quantity out after the
// rows before it would book; without a costing, at what they hold.
QList<LineBooking> takeOut(OutboundCosting* costing, const QList<QSqlRecord>& rows) {
    QList<LineBooking> bookings;
    bookings.reserve(rows.size());
    for (const QSqlRecord& row : rows) {
        LineBooking b;
        b.id = row.value(0).toLongLong();
        // The column order is the one linesToTake selects: id, goods, quantity, price, amount.
        b.storedPrice = row.value(3).toDouble();
        b.storedAmount = row.value(4).toDouble();
        b.price = b.storedPrice;
        b.amount = b.storedAmount;
        // Each take sees the stock already taken by the rows before it, so the order of the rows
        // changes the prices.
        if (costing) {
            const OutboundCosting::Cost cost = costing->take(
                row.value(1).toString(), row.value(2).toDouble(), b.storedPrice, b.storedAmount);
            b.price = cost.price;
            b.amount = cost.amount;
        }
        bookings << b;
    }
    return bookings;
}

// The kind's lines under the number (only the owner's when given) as takeOut reads them.
QList<QSqlRecord> linesToTake(const DocKind& kind, const QString& number, const QString& owner) {
    QVariantList binds{number};
    // ownerCondition adds to binds after the number, matching its place after gl_djh=? in the
    // query.
    const QString own = ownerCondition(owner, binds);
    return selectRecords(
        QStringLiteral("select id,g_sn,%1,%2,%3 from %4 where gl_djh=?%5 order by id")
            .arg(kind.qtyColumn, kind.priceColumn, kind.amountColumn, kind.lineTable, own),
        binds);
}

// The lines under the number (only the owner's when given), each at what taking its quantity
// out of the warehouse's stock on the date would book, one after the other; without a
// warehouse, at what they hold.
QList<LineBooking> outboundBookings(const DocKind& kind, const QString& warehouse,
                                    const QString& date, const QString& number,
                                    const QString& owner) {
    OutboundCosting costing(warehouse, date, !kind.transferCost);
    // The costing is built in every case but is used only when there is a warehouse.
    return takeOut(warehouse.isEmpty() ? nullptr : &costing, linesToTake(kind, number, owner));
}

// The lines of the target's document: all of a pending one's, the operator's of an unsaved one.
QList<LineBooking> bookingsOf(const DocKind& kind, const DocTarget& target) {
    // One snapshot of the books for every line.
    const ReadSnapshot snapshot;
    const QString owner = target.pending ? QString() : operatorName;
    if (kind.pendingLinesAtCost)
        return outboundBookings(kind, target.warehouse, target.date, target.number, owner);
    QList<LineBooking> bookings;
    // Return kinds keep only the line part of each return booking.
    for (const ReturnLineBooking& b :
         deptReturnBookings(target.number, returnPlace(kind, target), owner))
        bookings << b.line;
    return bookings;
}

} // namespace

ReturnPlace returnPlace(const DocKind& kind, const DocTarget& target) {
    // The header id is passed only for a pending document, and 0 otherwise. The last flag is set
    // for pending documents and for kinds that do not save audited.
    return {target.date, target.number, target.pending ? target.headerId : 0,
            target.pending || !savesAudited(kind)};
}

QList<LineBooking> pendingLineBookings(const DocKind& kind, qint64 headerId,
                                       const QString& number) {
    if (!valuedAtAudit(kind))
        return {};
    // The warehouse and date come from the pending header matching both id and number. No such
    // header gives no bookings.
    const auto header = selectRecords(
        QStringLiteral("select %1,%2 from %3 where id=? and gl_djh=? and %4=0")
            .arg(kind.warehouseColumn, kind.dateColumn, kind.headerTable, kind.statusColumn),
        {headerId, number});
    if (header.isEmpty())
        return {};
    DocTarget target;
    target.pending = true;
    target.number = number;
    target.date = header.first().value(1).toString();
    target.warehouse = header.first().value(0).toString();
    target.headerId = headerId;
    return bookingsOf(kind, target);
}

QList<LineBooking> pendingLineBookings(const DocKind& kind, const QString& number) {
    if (!valuedAtAudit(kind))
        return {};
    // The lowest pending header id under the number, or empty when an audited header (status 1)
    // shares the number.
    const QString headerId = getScalar(
        QStringLiteral("select min(id) from %1 where gl_djh=? and %2=0 and not exists (select 1 "
                       "from %1 h where h.gl_djh=? and h.%2=1)")
            .arg(kind.headerTable, kind.statusColumn),
        {number, number});
    return headerId.isEmpty() ? QList<LineBooking>()
                              : pendingLineBookings(kind, headerId.toLongLong(), number);
}

QList<LineBooking> entryLineBookings(const DocKind& kind, const DocTarget& target) {
    // An unsaved document without a number has no lines to value.
    if (!valuedAtAudit(kind) || target.number.isEmpty())
        return {};
    return bookingsOf(kind, target);
}

QList<LineBooking> scratchBookings(const DocKind& kind, const DocTarget& target) {
    if (!kind.pendingLinesAtCost || target.warehouse.isEmpty() || target.number.isEmpty())
        return {};
    const ReadSnapshot snapshot;
    OutboundCosting costing(target.warehouse, target.date, !kind.transferCost);
    // The collected rows go in after the document's lines, in the order they were collected.
    const QList<QSqlRecord> lines =
        linesToTake(kind, target.number, target.pending ? QString() : operatorName);
    // The document's lines are taken only to use up stock in the costing. Their bookings are
    // discarded.
    takeOut(&costing, lines);
    QSet<QString> onDocument;
    // When the kind skips goods already on the document, those goods' scratch rows keep their
    // stored price and amount.
    if (kind.copySkipsGoodsOnDocument)
        for (const QSqlRecord& line : lines)
            onDocument.insert(line.value(1).toString());
    // Only this operator's scratch rows with ts_dzl above 0 are valued, in collection order.
    const auto rows = selectRecords(QStringLiteral("select id,g_sn,ts_sl,ts_dj,ts_zje from "
                                                   "jxc_tempspxf where a_name=? and ts_dzl>0 "
                                                   "order by id"),
                                    {operatorName});
    QList<LineBooking> bookings;
    // Each row goes through takeOut on its own but shares the costing, so stock carries over from
    // row to row.
    for (const QSqlRecord& row : rows)
        bookings << takeOut(onDocument.contains(row.value(1).toString()) ? nullptr : &costing,
                            {row});
    return bookings;
}

bool anyBookingChanged(const QList<LineBooking>& lines) {
    // True when any booking differs from its stored values, compared at amountDecimals.
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const LineBooking& b) { return !b.unchanged(amountDecimals); });
}

double bookedTotal(const QList<LineBooking>& lines) {
    double sum = 0;
    for (const LineBooking& b : lines)
        sum += b.amount;
    // The sum is passed through dueOfLines, as the pending amounts are.
    return dueOfLines(sum);
}

// Example: one row (7, {9.5, 19}) gives (values (cast(? as bigint),cast(? as double
// precision),cast(? as double precision))) with binds 7, 9.5, 19. The casts fix the column types.
QString valuesTable(const QList<QPair<qint64, QList<double>>>& rows, QVariantList& binds) {
    QStringList values;
    values.reserve(rows.size());
    for (const auto& [id, numbers] : rows) {
        QString row = QStringLiteral("(cast(? as bigint)");
        binds << id;
        for (const double n : numbers) {
            row += QStringLiteral(",cast(? as double precision)");
            binds << n;
        }
        values << row + QLatin1Char(')');
    }
    return QStringLiteral("(values ") + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

namespace {} // namespace

QString bookedRows(const QString& table, const QString& priceColumn, const QString& amountColumn,
                   const QString& condition, const QString& alias, const QList<LineBooking>& booked,
                   QVariantList& binds) {
    // Only bookings that differ from their stored values enter the values table. If none do, the
    // empty result tells callers to use their plain queries.
    QList<QPair<qint64, QList<double>>> changed;
    for (const LineBooking& b : booked)
        if (!b.unchanged(amountDecimals))
            changed.append({b.id, {b.price, b.amount}});
    if (changed.isEmpty())
        return QString();
    // Lists every column of the table. Price and amount come from column2 and column3 of the
    // values table where column1 matches the line's id, and the stored value is kept where no row
    // matches.
    QStringList columns{QStringLiteral("l.id")};
    for (const ColumnDef& c : tableDef(table).columns) {
        if (c.name == priceColumn)
            columns << QStringLiteral("coalesce(v.column2,l.%1) as %1").arg(c.name);
        else if (c.name == amountColumn)
            columns << QStringLiteral("coalesce(v.column3,l.%1) as %1").arg(c.name);
        else
            columns << QStringLiteral("l.") + c.name;
    }
    const QString values = valuesTable(changed, binds);
    // The values binds come first, so the caller must append the condition's binds after this
    // call.
    return QStringLiteral("(select %1 from %2 l left join %3 v on v.column1=l.id where %4) %5")
        .arg(columns.join(QLatin1Char(',')), table, values, condition, alias);
}

namespace {

// The kind's line table (alias b) so, limited to the lines under the number (and the
// operator's: `own`).
QString bookedLineTable(const DocKind& kind, const QList<LineBooking>& booked, bool own,
                        QVariantList& binds) {
    return bookedRows(kind.lineTable, kind.priceColumn, kind.amountColumn,
                      own ? QStringLiteral("l.gl_djh=? and l.a_name=?")
                          : QStringLiteral("l.gl_djh=?"),
                      QStringLiteral("b"), booked, binds);
}

} // namespace

QString bookedDocumentLinesSql(const DocKind& kind, const QString& number,
                               const QList<LineBooking>& booked, QVariantList& binds) {
    const QString lines = bookedLineTable(kind, booked, false, binds);
    // The number is appended either way, after any values binds.
    binds << number;
    if (lines.isEmpty())
        return documentLinesSql(kind);
    return QStringLiteral("select b.*,%1 from %2,jxc_goods g where b.g_sn=g.g_sn order by b.id")
        .arg(lineGoodsColumns(kind), lines);
}

QString bookedEntryLinesSql(const DocKind& kind, const QString& number,
                            const QList<LineBooking>& booked, QVariantList& binds) {
    const QString lines = bookedLineTable(kind, booked, true, binds);
    // The number and the operator are appended in either case, in the order of the condition
    // l.gl_djh=? and l.a_name=?.
    binds << number << operatorName;
    if (lines.isEmpty())
        return entryLinesSql(kind);
    return QStringLiteral("select b.*,%1 from jxc_goods g,%2 where g.g_sn=b.g_sn order by b.id")
        .arg(lineGoodsColumns(kind), lines);
}

QString bookedScratchListSql(const DocKind& kind, const DocTarget& target, QVariantList& binds) {
    const QString rows = bookedRows(QStringLiteral("jxc_tempspxf"), QStringLiteral("ts_dj"),
                                    QStringLiteral("ts_zje"), QStringLiteral("l.a_name=?"),
                                    QStringLiteral("a"), scratchBookings(kind, target), binds);
    // The overlay's a_name=? bind is added only when the overlay exists. A second operator bind
    // follows in every case, for the list query.
    if (!rows.isEmpty())
        binds << operatorName;
    binds << operatorName;
    return rows.isEmpty() ? scratchListSql() : scratchListSql(rows);
}
