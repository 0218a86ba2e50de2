/*
 * Kit handling without the dialog. It provides the SQL for the kit list and the components, the
 * chooser's refusal, expansion of a kit into component lines, line-amount rounding, the
 * component-shortage check with its question, the note text, and replacing the operator's own
 * lines. Kit numbers and set counts are passed to the database as bound values. replaceOwnLines
 * deletes, numbers and inserts in one transaction.
 */
#include "documents/Spxs_ClseleLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

namespace {

// Unrounded amounts keep the six places the line columns hold.
constexpr int kStoredPlaces = 6;

} // namespace

bool kitShowsCost(const QString& caller) {
    // Only the requisition tag shows cost; the sale tag and any other tag show the price.
    return caller == kKitCallerRequisition;
}

QString kitListSql() {
    return QStringLiteral("select *,g_kc as kc_sl from jxc_goods where g_jy=0 and g_tssp<>0 "
                          "order by g_xspl desc");
}

QString kitComponentsSql() {
    return QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.g_kc from jxc_plxx a,"
                          "jxc_goods b where a.pl_gsn=b.g_sn and a.g_sn=? order by a.id");
}

QString kitChoiceRefusal(double kitStock, double sets) {
    // WhenEmpty::On makes an empty parameter count as allowing negative stock, so the stock
    // refusal then never applies.
    if (kitStock <= 0 && !toBool(paraAllowNegativeStock, WhenEmpty::On))
        return QStringLiteral("库存为零不能销售！");
    // Writing the test as !(sets > 0) refuses a NaN as well as 0 and negative values.
    if (!(sets > 0))
        return QStringLiteral("数量不能为0或负数，重新输入！");
    return {};
}

QList<KitLine> kitLines(const QString& kit, double sets) {
    QList<KitLine> lines;
    const auto rows = selectRecords(QStringLiteral("select c.pl_gsn,c.pl_sl,b.g_sj,b.g_pjjj "
                                                   "from jxc_goods b,jxc_plxx c where "
                                                   "b.g_sn=c.pl_gsn and c.g_sn=? order by c.id"),
                                    {kit});
    for (const QSqlRecord& r : rows) {
        KitLine line;
        line.goods = r.value(0).toString();
        // At the quantity decimals, as the stock moves by it.
        line.qty = roundTo(r.value(1).toDouble() * sets, qtyDecimals);
        line.salePrice = r.value(2).toDouble();
        line.cost = r.value(3).toDouble();
        lines.append(line);
    }
    return lines;
}

double kitAmount(double price, double qty) {
    // For example, 3.333 × 3 = 9.999: this is 10.00 with paraRoundTotals on, and 9.999 at six
    // places otherwise.
    return roundTo(price * qty, toBool(paraRoundTotals) ? 2 : kStoredPlaces);
}

bool kitComponentsShort(const QString& kit, double sets) {
    // At the quantity decimals, as the lines take it: 0.1 × 3 of a stock of 0.3 is no
    // shortage, 0.125 × 3 (0.38 at two decimals) of 0.37 is.
    return !getScalar(QStringLiteral("select a.g_sn from jxc_goods a,jxc_plxx b where "
                                     "a.g_sn=b.pl_gsn and b.g_sn=? and "
                                     "jround(a.g_kc,?)<jround(b.pl_sl*?,?) limit 1"),
                      {kit, qtyDecimals, sets, qtyDecimals})
                .isEmpty();
}

bool approveKitComponents(const QString& kit, double sets, Prompt& prompt) {
    // The question is asked only when the shortage check finds a short component.
    return !kitComponentsShort(kit, sets) ||
           prompt.ask(QStringLiteral("配料库存数量小于出库数量，出库后将产生负库存，继续出库吗?"));
}

QString kitSetsText(double sets) {
    return numberText(sets);
}

QString kitNote(const QString& kitName, double sets, const QString& tail) {
    // For example, kit "A" at 1.5 sets with tail "x" gives "A：【数量：1.5】x".
    return kitName + QStringLiteral("：【数量：") + kitSetsText(sets) + QStringLiteral("】") + tail;
}

QString replaceOwnLines(const DocKind& kind, const DocTarget& target,
                        const QList<LineValues>& lines) {
    Transaction tx;
    deleteOwnLines(kind, target.number);
    // The number is settled after the operator's lines are deleted, so only other operators' lines
    // can still hold it at that point.
    const QString number = ensureOwnNumber(kind, target.number, target.date);
    for (const LineValues& line : lines)
        insertLine(kind, number, line);
    tx.commit();
    return number;
}
