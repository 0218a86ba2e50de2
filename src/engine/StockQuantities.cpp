#include "engine/StockQuantities.h"

#include "dataaccess/CachePolicy.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/SqlDialect.h"
#include "engine/GoodsRanges.h"
#include "engine/Parameters.h"
#include "platform/Numeric.h"

#include <QStringList>

QString aboveZeroSql(const QString& quantity, QVariantList& binds) {
    binds << qtyDecimals;
    return QStringLiteral("jround(%1,?)>0").arg(quantity);
}

namespace {

// Rounds the table's columns where one of them differs from its value at kStoredDecimals: one
// statement over the table on a file (whose steps beat), a range of goods at a time on a
// server (where a statement has no beat inside it) for a table of goods (`byGoods`). Answers
// the rows written.
int roundColumns(const QString& table, const QStringList& columns, bool byGoods = true) {
    QStringList sets, differs;
    QVariantList binds;
    for (const QString& c : columns) {
        sets << QStringLiteral("%1=jround(%1,?)").arg(c);
        binds << kStoredDecimals;
    }
    for (const QString& c : columns) {
        differs << QStringLiteral("%1<>jround(%1,?)").arg(c);
        binds << kStoredDecimals;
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

int clearQuantityCrumbs() {
    // Each table is read whole, the ledger's million rows page after page: long work's cache,
    // not a write transaction's (an upgrade at login held 25 MB more for it).
    const CacheFor passing(CachePurpose::LongWork);
    return roundColumns(QStringLiteral("jxc_kcsp"),
                        {QStringLiteral("kc_sl"), QStringLiteral("kc_xssl")}) +
           roundColumns(QStringLiteral("jxc_goods"), {QStringLiteral("g_kc")}) +
           roundColumns(
               QStringLiteral("jxc_goodslist"),
               {QStringLiteral("gl_sl"), QStringLiteral("gl_sqsl"), QStringLiteral("gl_kc")}) +
           roundColumns(QStringLiteral("jxc_lsxssp"), {QStringLiteral("ls_sl")}) +
           roundColumns(QStringLiteral("jxc_xsthsp"), {QStringLiteral("th_sl")}) +
           roundColumns(QStringLiteral("jxc_jhsp"), {QStringLiteral("jh_sl")}) +
           roundColumns(QStringLiteral("jxc_thsp"), {QStringLiteral("th_sl")}) +
           roundColumns(
               QStringLiteral("jxc_bmlysp"),
               {QStringLiteral("ly_sl"), QStringLiteral("ly_hhsl"), QStringLiteral("ly_qxsl")}) +
           // What settlements archived of them.
           roundColumns(
               QStringLiteral("jxc_njly"),
               {QStringLiteral("ly_sl"), QStringLiteral("ly_hhsl"), QStringLiteral("ly_qxsl")}) +
           roundColumns(QStringLiteral("jxc_nj"), {QStringLiteral("nj_sl")}, false);
}

int clearArchivedAmountCrumbs() {
    return roundColumns(QStringLiteral("jxc_nj"), {QStringLiteral("nj_je")}, false);
}
