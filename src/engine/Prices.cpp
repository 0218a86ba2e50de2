/*
 * Looks up proposed sales prices, average unit costs and stock quantities through one-row selects
 * on the working connection. customerPrice asks customerType for the customer's level. It then
 * tries the level's price column, the customer's own price and the goods' preset price, in an
 * order set by paraSalesPriceDefault. The three cost functions share costAtSql, which builds a
 * single coalesce expression: costAt runs it for one goods number, and costPriceAtSql gives it to
 * callers that embed it in a larger select. Stored text that is not a number raises DbError
 * instead of reading as zero.
 */
#include "engine/Prices.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"

namespace {

// Its fourth character "0" names no price column, so callers must test for this level before
// calling levelPrice.
const QString kNoLevel = QStringLiteral("1000");

// A stored price or cost as the platform reads text into a number.
double readNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        throw DbError(QStringLiteral("“%1”不是有效的数值").arg(text));
    return v;
}

// The first value of a one-row select on the working connection, unconverted: null when
// there is no row.
QVariant scalarValue(const QString& sql, const QVariantList& binds) {
    const auto rows = selectRecords(sql, binds);
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

bool isEmptyValue(const QVariant& v) {
    return v.isNull() || variantText(v).isEmpty();
}

double valueAsNumber(const QVariant& v) {
    bool ok = false;
    // The variant's own conversion is tried first; only when it fails is the text parsed, so a
    // non-numeric value throws DbError.
    const double d = v.toDouble(&ok);
    if (ok)
        return d;
    return readNumber(v.toString());
}

// The level price of goods: "1001" reads g_sj1, "1005" g_sj5.
QVariant levelPrice(const QString& level, const QString& goodsSn) {
    // Only the fourth character picks the column: "1003" gives g_sj3, and "1000" gives g_sj0,
    // which is not in the list and throws. The length check rejects a level like "10003" whose
    // fourth character alone would pass.
    const QString column = QStringLiteral("g_sj") + level.mid(3, 1);
    static const QStringList kLevelColumns = {QStringLiteral("g_sj1"), QStringLiteral("g_sj2"),
                                              QStringLiteral("g_sj3"), QStringLiteral("g_sj4"),
                                              QStringLiteral("g_sj5")};
    if (level.size() != 4 || !kLevelColumns.contains(column))
        throw DbError(QStringLiteral("商品表中没有价格等级“%1”的价格列（%2）").arg(level, column));
    // A column name cannot be a bound parameter, so it is spliced in as text after the list check
    // has limited it to the five price columns.
    return scalarValue(QStringLiteral("select %1 from jxc_goods where g_sn=?").arg(column),
                       {goodsSn});
}

QVariant presetPrice(const QString& goodsSn) {
    return scalarValue(QStringLiteral("select g_sj from jxc_goods where g_sn=?"), {goodsSn});
}

// The cost of goods `goods` (an SQL expression) in a warehouse at a date: see costPriceAt.
QString costAtSql(const QString& goods, const QString& warehouseSn, const QString& date,
                  bool fromLedger, QVariantList& binds) {
    QString ledger;
    if (fromLedger) {
        // nullif turns a ledger average of 0 into null, so the stock row's cost is used instead.
        // The trailing comma makes this text the first argument of the outer coalesce.
        ledger = QStringLiteral(
                     "nullif(coalesce((select x.gl_pjjj from jxc_goodslist x where x.ck_sn=? and "
                     "x.g_sn=%1 and x.gl_kdrq<=? order by x.gl_kdrq desc,x.id desc limit 1),"
                     "(select x.gl_pjjj from jxc_goodslist x where x.ck_sn=? and x.g_sn=%1 and "
                     "x.gl_kdrq>? order by x.gl_kdrq,x.id limit 1)),0),")
                     .arg(goods);
        // These four binds match the ledger part's placeholders in order, so they must come before
        // the two outer ones added next.
        binds << warehouseSn << date << warehouseSn << date;
    }
    binds << warehouseSn << amountDecimals;
    // The closing 0 keeps the result non-null when the goods have no ledger, stock or goods row.
    return QStringLiteral("jround(coalesce(%1(select s.kc_cbj from jxc_kcsp s where s.ck_sn=? and "
                          "s.g_sn=%2 order by s.id limit 1),(select g.g_pjjj from jxc_goods g "
                          "where g.g_sn=%2 order by g.id limit 1),0),?)")
        .arg(ledger, goods);
}

double costAt(const QString& goodsSn, const QString& warehouseSn, const QString& date,
              bool fromLedger) {
    QVariantList binds;
    // The goods number is bound through the derived table q, whose placeholder comes last in the
    // statement, so goodsSn is appended after every bind that costAtSql added.
    const QString cost = costAtSql(QStringLiteral("q.g"), warehouseSn, date, fromLedger, binds);
    binds << goodsSn;
    return valueAsNumber(scalarValue(
        QStringLiteral("select %1 from (select cast(? as varchar(32)) as g) q").arg(cost), binds));
}

} // namespace

QString customerType(const QString& customerSn) {
    QString level;
    if (toBool(paraPriceLevels))
        level = getScalar(QStringLiteral("select kt_sn from jxc_khxx where kh_sn=? limit 1"),
                          {customerSn});
    return level.isEmpty() ? kNoLevel : level;
}

QString customerPrice(const QString& customerSn, const QString& goodsSn) {
    const QString level = customerType(customerSn);
    QVariant price;
    // With "1", the level price is used, or without a level the jxc_khbj price and then the preset
    // price. With "0", only the level price is tried. Any other value goes straight to the preset
    // price.
    if (paraSalesPriceDefault == QStringLiteral("1")) {
        if (level != kNoLevel) {
            price = levelPrice(level, goodsSn);
        } else {
            price = scalarValue(QStringLiteral("select kb_dj from jxc_khbj where kh_sn=? and "
                                               "g_sn=?"),
                                {customerSn, goodsSn});
            if (isEmptyValue(price))
                price = presetPrice(goodsSn);
        }
    } else if (paraSalesPriceDefault == QStringLiteral("0") && level != kNoLevel) {
        price = levelPrice(level, goodsSn);
    }
    // This is the last fallback for every branch, including a level column that holds null.
    if (isEmptyValue(price))
        price = presetPrice(goodsSn);
    const double value = isEmptyValue(price) ? 0.0 : valueAsNumber(price);
    return roundedText(value, amountDecimals);
}

double costPriceAt(const QString& goodsSn, const QString& warehouseSn, const QString& date) {
    // With paraFixedCost on, fromLedger is false and the ledger's moving average is never
    // consulted.
    return costAt(goodsSn, warehouseSn, date, !toBool(paraFixedCost));
}

double ledgerCostAt(const QString& goodsSn, const QString& warehouseSn, const QString& date) {
    return costAt(goodsSn, warehouseSn, date, true);
}

QString costPriceAtSql(const QString& goods, const QString& warehouseSn, const QString& date,
                       QVariantList& binds) {
    return costAtSql(goods, warehouseSn, date, !toBool(paraFixedCost), binds);
}

QString stockQty(const QString& warehouseSn, const QString& goodsSn) {
    const QString qty =
        getScalar(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"),
                  {goodsSn, warehouseSn});
    return qty.isEmpty() ? QStringLiteral("0") : qty;
}
