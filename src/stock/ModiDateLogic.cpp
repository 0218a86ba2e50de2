/*
 * Re-dates pending stocktakes, transfers, losses and overflows, chosen by the two-letter prefix of
 * their number. redateKind maps a prefix to its registered document kind, and every public
 * function starts from it. proposeRedateNumber only computes the number shown in the dialog.
 * redateDocument checks the settled period, then opens one transaction for the remaining steps: it
 * checks that the document is still pending, reads the stored date and, for stocktakes, the date
 * rules. It then takes a new number and rewrites the header and every line.
 */
#include "stock/ModiDateLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/HeaderEditLogic.h"
#include "documents/PendingDocs.h"
#include "engine/Numbering.h"
#include "engine/SettledPeriod.h"
#include "platform/Prompt.h"
#include "stock/KcpdLogic.h"

#include <QHash>
#include <QSqlRecord>

namespace {

// The kinds the re-dating serves (stocktakes, transfers, losses and overflows) with their
// tables, by their numbers' prefix.
const DocKind* redateKind(const QString& number) {
    // The map is built once, on the first call, from the registered kind of each prefix.
    static const QHash<QString, DocKind> kinds = [] {
        QHash<QString, DocKind> out;
        for (const QString& prefix : {QStringLiteral("PD"), QStringLiteral("DB"),
                                      QStringLiteral("BS"), QStringLiteral("BY")})
            out.insert(prefix, registeredDocKind(prefix));
        return out;
    }();
    // The prefix is upper-cased, so "pd" and "PD" find the same kind; any other prefix, or a
    // number shorter than two characters, answers null.
    const auto it = kinds.constFind(number.left(2).toUpper());
    return it == kinds.constEnd() ? nullptr : &*it;
}

} // namespace

bool isRedatable(const QString& number) {
    return redateKind(number) != nullptr;
}

QString proposeRedateNumber(const QString& number, const QString& originalDate,
                            const QString& date) {
    const DocKind* kind = redateKind(number);
    // A number of an unserved kind is proposed unchanged.
    if (!kind)
        return number;
    return proposeHeaderEditNumber(*kind, number, originalDate, date);
}

QString redateDocument(const PendingDoc& doc, const QString& date, Prompt& prompt, bool* refused) {
    // refused starts false, so it stays false on every path except the two date refusals,
    // including an unknown kind and a document no longer pending.
    if (refused)
        *refused = false;
    const DocKind* kind = redateKind(doc.number);
    if (!kind)
        return QString();
    // The settled-period refusal is checked before the transaction opens.
    const QString closed = settledPeriodRefusal(date, SettledStep::Edit);
    if (!closed.isEmpty()) {
        prompt.inform(closed);
        if (refused)
            *refused = true;
        return QString();
    }
    Transaction tx;
    // The document may have been audited, deleted or renumbered meanwhile.
    if (const QString refusal = pendingDocumentRefusal(*kind, doc.headerId, doc.number);
        !refusal.isEmpty()) {
        // Each return inside the transaction commits first, even when nothing was written.
        tx.commit();
        prompt.inform(refusal);
        return QString();
    }
    // The date compared is the stored one, not the one the pending list showed.
    const QString original = getScalar(
        QStringLiteral("select %1 from %2 where id=?").arg(kind->dateColumn, kind->headerTable),
        {doc.headerId});
    // Only the date part of the stored value is compared; an unchanged date keeps the number and
    // writes nothing.
    if (date == original.left(10)) {
        tx.commit();
        return doc.number;
    }
    // Only stocktakes are checked against other stocktakes and the business of their goods.
    if (kind->prefix == u"PD") {
        const QString refusal = stocktakeDateRefusal(doc.number, date);
        if (!refusal.isEmpty()) {
            tx.commit();
            prompt.inform(refusal);
            if (refused)
                *refused = true;
            return QString();
        }
    }
    // The number is taken from both the line and the header table for the date, inside the same
    // transaction as the writes.
    const QString renumbered =
        takeDocNo({kind->lineTable, kind->headerTable}, kind->prefix, date, DocNoState::Saved);
    // The header is found by its id, and its number and date change together.
    execSql(QStringLiteral("update %1 set gl_djh=?,%2=? where id=?")
                .arg(kind->headerTable, kind->dateColumn),
            {renumbered, date, doc.headerId});
    // Lines are found by the old number, so every line of the document follows the header whatever
    // its origin.
    execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(kind->lineTable),
            {renumbered, doc.number});
    tx.commit();
    return renumbered;
}
