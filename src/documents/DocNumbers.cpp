#include "documents/DocNumbers.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"

#include <QDate>

namespace {

QString takeOpenNumber(const DocKind& kind, const QString& date) {
    return takeDocNo({kind.headerTable, kind.lineTable}, kind.prefix, date, DocNoState::Open);
}

// The condition that the number (an SQL expression) is no one's but the operator's (bound
// once, after the number's own binds): no header carries it, it was never handed out, and no
// other operator's lines stand under it. Such a number holds lines a program of a version that
// did not reserve numbers left unsaved.
QString unclaimed(const DocKind& kind, const QString& number) {
    return QStringLiteral("not exists (select 1 from %2 h where h.gl_djh=%3) and not exists "
                          "(select 1 from jxc_djyl r where r.gl_djh=%3) and not exists (select 1 "
                          "from %1 o where o.gl_djh=%3 and o.a_name<>?)")
        .arg(kind.lineTable, kind.headerTable, number);
}

// The lowest unclaimed number of the date with the operator's lines under it.
QString ownUnreservedLines(const DocKind& kind, const QString& date) {
    const QString base =
        kind.prefix +
        QDate::fromString(date, QStringLiteral("yyyy-M-d")).toString(QStringLiteral("yyMMdd"));
    return getScalar(QStringLiteral("select min(b.gl_djh) from %1 b where b.a_name=? and "
                                    "b.gl_djh like ? and ")
                             .arg(kind.lineTable) +
                         unclaimed(kind, QStringLiteral("b.gl_djh")),
                     {operatorName, base + QLatin1Char('%'), operatorName});
}

// Lines another operator wrote under the number (a set kept by an older version).
bool othersLinesUnder(const DocKind& kind, const QString& number) {
    return !getScalar(QStringLiteral("select 1 from %1 where gl_djh=? and a_name<>? limit 1")
                          .arg(kind.lineTable),
                      {number, operatorName})
                .isEmpty();
}

bool isUnclaimed(const DocKind& kind, const QString& number) {
    return !getScalar(QStringLiteral("select 1 from (select ? as n) x where ") +
                          unclaimed(kind, QStringLiteral("x.n")),
                      {number, operatorName})
                .isEmpty();
}

// The operator's open number of the date, or a new one.
QString ownOrNewNumber(const DocKind& kind, const QString& date) {
    QString number = ownOpenDocNo(kind.headerTable, kind.prefix, date);
    if (!number.isEmpty())
        return number;
    number = ownUnreservedLines(kind, date);
    if (number.isEmpty())
        return takeOpenNumber(kind, date);
    recordDocNo(number, DocNoState::Open);
    return number;
}

// Moves the operator's lines to another number, unless a document the operator saved carries
// the old one: those lines are that document's.
void moveUnsavedLines(const DocKind& kind, const QString& from, const QString& to) {
    if (from.isEmpty() || from == to)
        return;
    if (getScalar(QStringLiteral("select 1 from %1 where gl_djh=? and a_name=? limit 1")
                      .arg(kind.headerTable),
                  {from, operatorName})
            .isEmpty())
        moveOwnLines(kind, from, to);
}

// Whether the number is one of the kind's of the date's day (prefix + yymmdd). A date that does
// not read says nothing of the number.
bool carriesDate(const DocKind& kind, const QString& number, const QString& date) {
    const QDate day = QDate::fromString(date.left(10), QStringLiteral("yyyy-M-d"));
    return !day.isValid() ||
           number.startsWith(kind.prefix + day.toString(QStringLiteral("yyMMdd")));
}

// The operator's number of the date for the document under `number`, with the operator's
// unsaved lines under it moved there: the number itself when it is of that date and the
// operator's open reservation, else the operator's open number of the date or a new one.
QString ownNumberOfDate(const DocKind& kind, const QString& number, const QString& date) {
    if (!number.isEmpty() && carriesDate(kind, number, date) &&
        holdsOpenDocNo(kind.headerTable, number))
        return number;
    const QString own = ownOrNewNumber(kind, date);
    moveUnsavedLines(kind, number, own);
    return own;
}

} // namespace

QString takeWindowNumber(const DocKind& kind, const QString& shown, const QString& date) {
    Transaction tx;
    const QString number = ownNumberOfDate(kind, shown, date);
    if (shown.isEmpty() && kind.clearLeftoverLines)
        deleteOwnLines(kind, number);
    tx.commit();
    return number;
}

QString ensureOwnNumber(const DocKind& kind, const QString& number, const QString& date) {
    Transaction tx;
    // A date typed and not yet left (F2, F5 at once), or no number yet: the number follows
    // the document's date.
    QString result = number.isEmpty() || !carriesDate(kind, number, date)
                         ? ownNumberOfDate(kind, number, date)
                         : number;
    if (!holdsOpenDocNo(kind.headerTable, result) || othersLinesUnder(kind, result)) {
        if (!result.isEmpty() && isUnclaimed(kind, result)) {
            recordDocNo(result, DocNoState::Open);
        } else {
            const QString taken = takeOpenNumber(kind, date);
            moveUnsavedLines(kind, result, taken);
            result = taken;
        }
    }
    tx.commit();
    return result;
}

void moveOwnLines(const DocKind& kind, const QString& from, const QString& to) {
    execSql(
        QStringLiteral("update %1 set gl_djh=? where gl_djh=? and a_name=?").arg(kind.lineTable),
        {to, from, operatorName});
}
