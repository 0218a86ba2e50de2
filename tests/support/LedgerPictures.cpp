/*
 * Turns account-set state into lists of text so posting tests can compare before and after with
 * plain equality. Each picture covers one of three things: an item's stock row, its ledger rows in
 * one warehouse, or every table but the log. pictureChanges then turns two pictures into removed
 * and added lines.
 */
#include "support/LedgerPictures.h"

#include "dataaccess/DataAccess.h"
#include "support/AccountSetFixture.h"

#include <QSqlRecord>

QString stockPicture(const QString& goods, const QString& warehouse) {
    const auto rows =
        selectRecords(QStringLiteral("select kc_sl,kc_cbj from jxc_kcsp where g_sn=? and ck_sn=?"),
                      {goods, warehouse});
    if (rows.isEmpty())
        return QStringLiteral("none");
    // Only the first matching stock row is shown, as quantity then cost.
    return num(rows.first().value(0)) + QLatin1Char(' ') + num(rows.first().value(1));
}

QStringList ledgerPicture(const QString& goods, const QString& warehouse) {
    QStringList out;
    // Orders by date, then id, so rows on the same day keep the order they were written in.
    for (const QSqlRecord& r : selectRecords(
             QStringLiteral("select gl_flag,gl_sl,gl_zje,gl_kc,gl_pjjj from jxc_goodslist "
                            "where g_sn=? and ck_sn=? order by gl_kdrq,id"),
             {goods, warehouse}))
        out << QStringLiteral("%1 %2 %3 | %4 %5")
                   .arg(r.value(0).toString(), num(r.value(1)), num(r.value(2)), num(r.value(3)),
                        num(r.value(4)));
    return out;
}

QStringList databasePicture() {
    QStringList out;
    // Leaving the log table out keeps log entries an action writes from showing up as changes.
    for (const QString& table : rowCounts().keys()) {
        if (table == u"jxc_log")
            continue;
        for (const QSqlRecord& r :
             selectRecords(QStringLiteral("select * from %1 order by 1").arg(table))) {
            QStringList cells;
            for (int c = 0; c < r.count(); ++c)
                cells << variantText(r.value(c));
            out << table + QLatin1Char(':') + cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Matching uses contains, so row counts are not compared. A row held twice before and once after
// shows no change.
QStringList pictureChanges(const QStringList& before, const QStringList& after) {
    QStringList out;
    for (const QString& row : before)
        if (!after.contains(row))
            out << QStringLiteral("- ") + row;
    for (const QString& row : after)
        if (!before.contains(row))
            out << QStringLiteral("+ ") + row;
    return out;
}
