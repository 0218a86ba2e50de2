#include "documents/DocNumbers.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Numbering.h"

namespace {

const QString kNumberColumn = QStringLiteral("gl_djh");

} // namespace

QString reserveDocNo(const DocKind& kind, const QString& date) {
    if (kind.numberForDate)
        return newDocNoForDate(kind.headerTable, kNumberColumn, kind.prefix, date);
    return newDocNo(kind.headerTable, kNumberColumn, kind.prefix);
}

QString renumberForDate(const DocKind& kind, const QString& oldNo, const QString& date) {
    Transaction tx;
    const QString newNo = newDocNoForDate(kind.headerTable, kNumberColumn, kind.prefix, date);
    if (newNo != oldNo)
        moveOwnLines(kind, oldNo, newNo);
    tx.commit();
    return newNo;
}

QString ensureOwnNumber(const DocKind& kind, const QString& number, const QString& date) {
    Transaction tx;
    QString result = number;
    if (isUsedByOther(kind.lineTable, kNumberColumn, number)) {
        result = newDocNoForDate(kind.lineTable, kNumberColumn, kind.prefix, date);
        moveOwnLines(kind, number, result);
    }
    tx.commit();
    return result;
}

void moveOwnLines(const DocKind& kind, const QString& from, const QString& to) {
    execSql(
        QStringLiteral("update %1 set gl_djh=? where gl_djh=? and a_name=?").arg(kind.lineTable),
        {to, from, operatorName});
}
