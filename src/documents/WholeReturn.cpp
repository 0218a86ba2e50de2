/*
 * Starts a whole-document return. beginWholeReturn secures the window's own number and runs the
 * kind's copy callback in one transaction. copyForWholeReturn is a copy for such a callback: it
 * reads the source header by number and runs the kind's copy statement under the return's number
 * and the operator.
 */
#include "documents/WholeReturn.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocNumbers.h"
#include "engine/Globals.h"

#include <QSqlRecord>

ReturnSource copyForWholeReturn(const QString& headerSql, const QString& copySql,
                                const QString& sourceNo, const QString& returnNo) {
    ReturnSource s;
    const auto rows = selectRecords(headerSql, {sourceNo});
    // Without a source header, found stays false and nothing is copied.
    if (rows.isEmpty())
        return s;
    const QSqlRecord& r = rows.first();
    s.found = true;
    // headerSql must select paid, note, party name, party number, warehouse and handler in exactly
    // this column order.
    s.paid = r.value(0).toDouble();
    s.note = r.value(1).toString();
    s.partyName = r.value(2).toString();
    s.partySn = r.value(3).toString();
    s.warehouseName = r.value(4).toString();
    s.handlerName = r.value(5).toString();
    Transaction tx;
    // copySql binds the return number, the operator and the source number, in that order.
    execSql(copySql, {returnNo, operatorName, sourceNo});
    tx.commit();
    return s;
}

WholeReturn beginWholeReturn(
    const DocKind& kind, const QString& shownNumber, const QString& date, const QString& sourceNo,
    const std::function<ReturnSource(const QString& source, const QString& number)>& copy) {
    Transaction tx;
    WholeReturn taken;
    // The number is secured first, because the copy puts the lines under it.
    taken.number = ensureOwnNumber(kind, shownNumber, date);
    taken.source = copy(sourceNo, taken.number);
    tx.commit();
    return taken;
}
