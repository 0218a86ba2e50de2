/*
 * Helpers for random histories in which a sale goes beyond the stock and customer returns bring it
 * back in parts. stockAtPlace reads the running stock at a date, and returnParts splits the sold
 * quantity into return quantities. returnedInPartsFault walks the sale's ledger row and then each
 * return's row, carrying quantity, value and booked cost forward. It answers the first mismatch as
 * text, or an empty string when every check holds.
 */
#include "support/ReturnsInParts.h"

#include "dataaccess/DataAccess.h"
#include "platform/Numeric.h"
#include "support/AccountSetFixture.h"

#include <QSqlRecord>
#include <algorithm>
#include <cmath>

double stockAtPlace(const QString& goods, const QString& warehouse, const QString& date) {
    // Takes the latest row on or before the date; id desc picks the last one written on that day.
    const QList<QSqlRecord> last =
        selectRecords(QStringLiteral("select gl_kc from jxc_goodslist where g_sn=? and ck_sn=? "
                                     "and gl_kdrq<=? order by gl_kdrq desc,id desc limit 1"),
                      {goods, warehouse, date});
    return last.isEmpty() ? 0.0 : last.first().value(0).toDouble();
}

QList<double> returnParts(double sold, double beyond, int parts, int qtyDecimals,
                          std::mt19937& rng) {
    const auto pick = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    // Smallest quantity at the given decimals: qtyDecimals=2 gives 0.01.
    const double step = std::pow(10.0, -qtyDecimals);
    QList<double> out;
    double left = sold;
    // Each part is rounded and capped by what is left, so the parts never add up to more than
    // sold. The remainder is rounded again to keep it at the quantity decimals.
    const auto take = [&](double part) {
        part = std::min(roundTo(part, qtyDecimals), left);
        out << part;
        left = roundTo(left - part, qtyDecimals);
    };
    // The first part brings the stock from below zero to one to five steps above it. beyond=3 at
    // step 0.01 with a pick of 2 gives 3.02.
    take(beyond + pick(1, 5) * step);
    while (left > 0 && out.size() < parts - 1)
        take(pick(0, 2) == 0 ? step : std::max(step, left * pick(10, 80) / 100.0));
    // Whatever the loop left goes into a last part.
    if (left > 0)
        take(left);
    return out;
}

QString returnedInPartsFault(const QString& saleNo, const QStringList& returnNos,
                             const QString& goods, const QString& warehouse) {
    const QString columns = QStringLiteral(
        "select gl_djh,gl_cbj,gl_pjjj,gl_zcb,gl_sqsl,gl_sqje,gl_kc,gl_kczje,gl_sl from "
        "jxc_goodslist where g_sn=? and ck_sn=? and gl_djh=?");
    const QList<QSqlRecord> sale = selectRecords(columns, {goods, warehouse, saleNo});
    // Each document must have exactly one ledger row for this item and warehouse.
    if (sale.size() != 1)
        return saleNo + QStringLiteral(": not one ledger row");
    const QSqlRecord& s = sale.first();
    const double cost = s.value(1).toDouble();
    const QString what =
        QStringLiteral("%1 of %2 in %3 (cost %4): ").arg(saleNo, goods, warehouse, num(s.value(1)));
    // A sale that leaves the stock at or below zero must keep its cost as the average.
    if (s.value(6).toDouble() <= 0 && s.value(2).toDouble() != cost)
        return what + QStringLiteral("the stock below zero shows %1").arg(num(s.value(2)));
    // Quantity and value start from the sale's after-columns. booked starts at the sale's negated
    // gl_zcb and adds each return's negated gl_zcb.
    double qty = s.value(6).toDouble(), value = s.value(7).toDouble();
    double booked = -s.value(3).toDouble();
    for (const QString& no : returnNos) {
        const QList<QSqlRecord> rows = selectRecords(columns, {goods, warehouse, no});
        if (rows.size() != 1)
            return what + no + QStringLiteral(": not one ledger row");
        const QSqlRecord& r = rows.first();
        const QString row = what + QStringLiteral("%1 (%2 back onto %3 worth %4): ")
                                       .arg(no, num(-r.value(8).toDouble()), num(qty), num(value));
        // A return's before-columns must equal the previous row's after-columns, so the rows are
        // next to each other.
        if (r.value(4).toDouble() != qty || r.value(5).toDouble() != value)
            return row + QStringLiteral("not next to the row before it");
        if (r.value(1).toDouble() != cost || r.value(2).toDouble() != cost)
            return row + QStringLiteral("unit cost %1, average after it %2")
                             .arg(num(r.value(1)), num(r.value(2)));
        // The return's lines must hold exactly one cost, equal to the sale's, compared as
        // formatted text.
        const QStringList lines = rowTexts(
            QStringLiteral("select th_cbj from jxc_xsthsp where gl_djh=? and g_sn=?"), {no, goods});
        if (lines != QStringList{num(cost)})
            return row + QStringLiteral("its line's cost %1").arg(lines.join(u','));
        qty = r.value(6).toDouble();
        const double in = -r.value(3).toDouble();
        booked += in;
        // Expected value after the return is the value before plus what it books, or 0 when the
        // quantity reaches zero. Value -15 with 15 booked at quantity 0 expects 0.
        const double want = qty == 0 ? 0.0 : value + in;
        value = r.value(7).toDouble();
        if (!sameAt(value, want, 6))
            return row + QStringLiteral("worth %1 after it, it books %2").arg(num(value), num(in));
    }
    // After the last return the stock must be back at the sale's quantity before it, to 6
    // decimals.
    if (!sameAt(qty, s.value(4).toDouble(), 6))
        return what + QStringLiteral("the stock is %1 after the returns, %2 before the sale")
                          .arg(num(qty), num(s.value(4)));
    // With stock left, its value must be the sale's value before plus everything booked.
    if (qty != 0 && !sameAt(value, s.value(5).toDouble() + booked, 6))
        return what + QStringLiteral("worth %1 after the returns: %2 before, %3 booked")
                          .arg(num(value), num(s.value(5)), num(booked));
    return QString();
}
