#include "engine/StockQuantities.h"

#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/SqlDialect.h"
#include "engine/GoodsRanges.h"
#include "engine/Parameters.h"

#include <QStringList>

QString aboveZeroSql(const QString& quantity, QVariantList& binds) {
    binds << qtyDecimals;
    return QStringLiteral("jround(%1,?)>0").arg(quantity);
}

namespace {

// Rounds the table's quantity columns where one of them differs from its rounded value: one
// statement over the table on a file (whose steps beat), a range of goods at a time on a
// server (where a statement has no beat inside it) for a table of goods (`byGoods`). Answers
// the rows written.
int roundColumns(const QString& table, const QStringList& columns, int decimals,
                 bool byGoods = true) {
    QStringList sets, differs;
    QVariantList binds;
    for (const QString& c : columns) {
        sets << QStringLiteral("%1=jround(%1,?)").arg(c);
        binds << decimals;
    }
    for (const QString& c : columns) {
        differs << QStringLiteral("%1<>jround(%1,?)").arg(c);
        binds << decimals;
    }
    const QString sql =
        QStringLiteral("update %1 set %2 where (%3)")
            .arg(table, sets.join(QLatin1Char(',')), differs.join(QStringLiteral(" or ")));
    if (!onServer(kWorkConnection) || !byGoods)
        return execSql(sql, binds);
    int written = 0;
    for (const GoodsRange& range : goodsRanges()) {
        QVariantList rangeBinds = binds;
        written += execSql(sql + QStringLiteral(" and ") + range.where(rangeBinds), rangeBinds);
        LongWork::beat();
    }
    return written;
}

} // namespace

int clearQuantityCrumbs(int decimals) {
    // Each table is read whole, the ledger's million rows page after page: long work's cache,
    // not a write transaction's (an upgrade at login held 25 MB more for it).
    const CacheFor passing(CachePurpose::LongWork);
    return roundColumns(QStringLiteral("jxc_kcsp"),
                        {QStringLiteral("kc_sl"), QStringLiteral("kc_xssl")}, decimals) +
           roundColumns(QStringLiteral("jxc_goods"), {QStringLiteral("g_kc")}, decimals) +
           roundColumns(
               QStringLiteral("jxc_goodslist"),
               {QStringLiteral("gl_sl"), QStringLiteral("gl_sqsl"), QStringLiteral("gl_kc")},
               decimals) +
           // Kit components were issued at six places (0.125 x 3 as 0.375), and returns copied
           // them: their lines hold what their ledger rows hold.
           roundColumns(QStringLiteral("jxc_lsxssp"), {QStringLiteral("ls_sl")}, decimals) +
           roundColumns(QStringLiteral("jxc_xsthsp"), {QStringLiteral("th_sl")}, decimals) +
           // Receipt lines were imported from workbooks as typed (2.005 at two decimals), and
           // purchase returns copied them.
           roundColumns(QStringLiteral("jxc_jhsp"), {QStringLiteral("jh_sl")}, decimals) +
           roundColumns(QStringLiteral("jxc_thsp"), {QStringLiteral("th_sl")}, decimals) +
           roundColumns(
               QStringLiteral("jxc_bmlysp"),
               {QStringLiteral("ly_sl"), QStringLiteral("ly_hhsl"), QStringLiteral("ly_qxsl")},
               decimals) +
           // What settlements archived of them.
           roundColumns(
               QStringLiteral("jxc_njly"),
               {QStringLiteral("ly_sl"), QStringLiteral("ly_hhsl"), QStringLiteral("ly_qxsl")},
               decimals) +
           roundColumns(QStringLiteral("jxc_nj"), {QStringLiteral("nj_sl")}, decimals, false);
}
