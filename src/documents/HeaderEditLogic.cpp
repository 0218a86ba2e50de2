/*
 * Rewrites the header of a pending document (number, date, handler and, depending on the kind,
 * warehouse, party and note) and checks a warehouse change against stock. proposeHeaderEditNumber
 * tells the dialog which number a new date would get, and saveHeaderEdit takes a real number only
 * when it writes. saveHeaderEdit refuses a settled period first, then runs the kind's
 * headerEditCheck (which may be checkHeaderEditWarehouse), and only then writes, inside one
 * Transaction. When the number changes, the lines are renumbered by the old number.
 */
#include "documents/HeaderEditLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/PendingDocs.h"
#include "engine/AuditGuards.h"
#include "engine/Numbering.h"
#include "engine/Parameters.h"
#include "engine/SettledPeriod.h"
#include "engine/TextUtils.h"
#include "platform/Prompt.h"

namespace {

const QString kNumberColumn = QStringLiteral("gl_djh");

// Both tables are asked for the date's next number, and the greater one wins, compared as strings.
// A number free among the headers could still be held by lines that have no header.
QString nextNumberFor(const DocKind& kind, const QString& date) {
    const QString byLines = newDocNoForDate(kind.lineTable, kNumberColumn, kind.prefix, date);
    const QString byHeaders = newDocNoForDate(kind.headerTable, kNumberColumn, kind.prefix, date);
    return byLines > byHeaders ? byLines : byHeaders;
}

} // namespace

QString proposeHeaderEditNumber(const DocKind& kind, const QString& number,
                                const QString& originalDate, const QString& date) {
    // Only the first ten characters of the stored date are compared, so a stored value that
    // carries a time after the date still counts as unchanged.
    if (date == originalDate.left(10))
        return number;
    return nextNumberFor(kind, date);
}

QString saveHeaderEdit(const DocKind& kind, const HeaderEditInput& input, Prompt& prompt,
                       HeaderEditVerdict* verdict, const std::optional<QString>& note) {
    HeaderEditVerdict v = HeaderEditVerdict::Proceed;
    // The header takes the plain date: a time the document carried is not kept.
    const QString closed = settledPeriodRefusal(input.date, SettledStep::Edit);
    // A refusal from the settled period skips the kind's own check, and the verdict becomes
    // StayOpen.
    if (!closed.isEmpty()) {
        prompt.inform(closed);
        v = HeaderEditVerdict::StayOpen;
    } else if (kind.headerEditCheck) {
        v = kind.headerEditCheck(input, prompt);
    }
    // The verdict is reported even on Proceed, so the caller can always read it.
    if (verdict)
        *verdict = v;
    if (v != HeaderEditVerdict::Proceed)
        return QString();

    Transaction tx;
    // The document may have been audited, deleted or renumbered meanwhile.
    const QString current = input.number;
    // The transaction is committed with nothing written before the refusal is shown.
    if (const QString refusal = pendingDocumentRefusal(kind, input.headerId, current);
        !refusal.isEmpty()) {
        tx.commit();
        prompt.inform(refusal);
        return QString();
    }
    QString number = current;
    // A number is taken only when the date really changed. The unchanged case keeps the current
    // number, and then no lines are rewritten.
    if (input.date != input.originalDate.left(10))
        number = takeDocNo({kind.lineTable, kind.headerTable}, kind.prefix, input.date,
                           DocNoState::Saved);
    QStringList sets{QStringLiteral("gl_djh=?"), kind.dateColumn + QStringLiteral("=?"),
                     QStringLiteral("u_sn=?")};
    QVariantList binds{number, input.date, input.handler};
    if (!kind.headerEditKeepsPlace) {
        sets << kind.warehouseColumn + QStringLiteral("=?");
        binds << input.warehouse;
        if (!kind.partyColumn.isEmpty()) {
            sets << kind.partyColumn + QStringLiteral("=?");
            binds << input.party;
        }
    }
    if (note && !kind.noteColumn.isEmpty()) {
        sets << kind.noteColumn + QStringLiteral("=?");
        binds << *note;
    }
    // The header id is bound last, to match the trailing "where id=?" after however many set
    // clauses were added.
    binds << input.headerId;
    execSql(QStringLiteral("update %1 set %2 where id=?")
                .arg(kind.headerTable, sets.join(QLatin1Char(','))),
            binds);
    // Lines are matched by the old number, not by operator, so every line of the document follows
    // the header.
    if (number != current)
        execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(kind.lineTable),
                {number, current});
    tx.commit();
    return number;
}

HeaderEditVerdict checkHeaderEditWarehouse(const QString& lineTable, const HeaderEditInput& input,
                                           bool discountLineCounts, const QString& stockType,
                                           Prompt& prompt, HeaderEditVerdict afterShortStock) {
    // Only the first goods by line id that lacks a jxc_kcsp row for the new warehouse is named.
    // The '00000000' line is excluded unless discountLineCounts is set.
    const QString missing = getScalar(
        QStringLiteral("select g_sn from %1 where %2gl_djh=? and g_sn not in (select g_sn from "
                       "jxc_kcsp where ck_sn=?) order by id limit 1")
            .arg(lineTable,
                 discountLineCounts ? QString() : QStringLiteral("g_sn<>'00000000' and ")),
        {input.number, input.warehouse});
    if (!missing.isEmpty()) {
        prompt.inform(QStringLiteral("当前仓库中不存在商品：“") + missing +
                      QStringLiteral("”，不能更换仓库！"));
        return HeaderEditVerdict::StayOpen;
    }
    // With no stock type, the goods check alone decides.
    if (stockType.isEmpty())
        return HeaderEditVerdict::Proceed;
    return approveNegativeStock(input.number, input.warehouse, stockType, prompt)
               ? HeaderEditVerdict::Proceed
               : afterShortStock;
}
