#include "reports/KccxLogic.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "reports/ReportQueries.h"

namespace {

// " and (a.c1 like ? or ...)" for a key that is not empty.
QString keyCondition(const QString& typed, const QStringList& columns, QVariantList& binds) {
    const QString key = reportGoodsKey(typed);
    if (key.isEmpty())
        return {};
    QStringList terms;
    for (const QString& column : columns) {
        terms << column + kLikeEscape;
        binds << likeContains(key);
    }
    return QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

QString classCondition(const QString& classSn, QVariantList& binds) {
    if (classSn.isEmpty())
        return {};
    binds << likeStarts(classSn);
    return QStringLiteral(" and a.gc_sn") + kLikeEscape;
}

const QString kGoodsColumns = QStringLiteral(
    "a.id,a.g_sn,a.g_name,a.g_jm,a.gc_sn,a.dw_name,a.gg_name,a.color_name,a.hj_name,a.g_jy,"
    "a.g_bz,a.g_jj,a.g_scjj,a.g_sj,a.g_zdkc,a.g_tjsp,a.g_pjjj,a.g_sccs,a.g_kc,a.g_cgpl,"
    "a.g_xspl,a.g_sptm,c.gc_name,c.gc_cid");

} // namespace

QString currentStockSql(const CurrentStockFilter& filter, QVariantList& binds) {
    const int totalDecimals = toBool(paraRoundTotals) ? paraTotalDecimals.toInt() : amountDecimals;
    const bool one = !filter.warehouse.isEmpty() && filter.warehouse != u"-1";
    // Each stock row with the value the ledger holds for its goods and warehouse: that of the
    // pair's last row, which the stock row keeps. No stock holds no value; a stock row without
    // ledger rows is valued at its cost.
    QString pairs = QStringLiteral(
        "select k.g_sn,k.kc_sl,k.kc_xssl,k.kc_cbj,case when k.kc_sl=0 then 0 else "
        "coalesce(k.kc_zje,jround(jround(k.kc_cbj,?)*k.kc_sl,?)) end as zje from jxc_kcsp k "
        "where ");
    QVariantList pairBinds{amountDecimals, totalDecimals};
    QVariantList stockBinds;
    QString stock;
    if (one) {
        pairs += QStringLiteral("k.ck_sn=?");
        pairBinds << filter.warehouse;
        stockBinds << amountDecimals << pairBinds;
        stock = QStringLiteral("(select g_sn,kc_sl as kcsl,kc_xssl as xssl,zje,jround(kc_cbj,?) "
                               "as cbjj from (%1) p)")
                    .arg(pairs);
    } else {
        // Over all warehouses the value is the sum of the pairs' values, the average that
        // value over the quantity.
        pairs += QStringLiteral("k.g_sn<>'00000000'");
        stockBinds << qtyDecimals << amountDecimals << pairBinds;
        stock = QStringLiteral(
                    "(select g_sn,kcsl,xssl,zje,case when jround(kcsl,?)<>0 then "
                    "abs(jround(zje/kcsl,?)) else null end as cbjj from (select g_sn,sum(kc_sl) "
                    "as kcsl,sum(kc_xssl) as xssl,sum(zje) as zje from (%1) p group by g_sn) s)")
                    .arg(pairs);
    }
    QString inner = QStringLiteral("select %1,b.kcsl,b.xssl,b.zje,coalesce(b.cbjj,a.g_pjjj) as "
                                   "cbjj,a.g_sj*b.kcsl as xszje from jxc_goods a join "
                                   "jxc_goodsclass c on a.gc_sn=c.gc_sn join %2 b on "
                                   "a.g_sn=b.g_sn where a.g_sn<>'00000000'")
                        .arg(kGoodsColumns, stock);
    QVariantList innerBinds = stockBinds;
    inner += classCondition(filter.classSn, innerBinds);
    inner += keyCondition(filter.key,
                          {QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"),
                           QStringLiteral("a.g_name"), QStringLiteral("a.gg_name"),
                           QStringLiteral("a.g_sptm"), QStringLiteral("a.color_name")},
                          innerBinds);
    if (filter.hideZero) {
        inner += QStringLiteral(" and jround(b.kcsl,?)<>0");
        innerBinds << qtyDecimals;
    }
    if (!filter.showDisabled)
        inner += QStringLiteral(" and a.g_jy=0");
    binds << totalDecimals << innerBinds;
    return QStringLiteral("select q.*,jround(q.zje,?) as kczje from (%1) q order by q.g_sn")
        .arg(inner);
}

QString stockAsOfSql(const QString& date, const QString& warehouse, const QString& classSn,
                     const QString& key, QVariantList& binds) {
    QString sql = QStringLiteral(
        "select a.g_sn,a.g_name,c.gc_name,a.dw_name,a.gg_name,a.color_name,a.hj_name,d.gl_pjjj,"
        "d.gl_kc,d.gl_kczje,a.g_pjjj,b.kc_sl,b.ck_sn,d.ck_name from jxc_kcsp b join jxc_goods a "
        "on a.g_sn=b.g_sn join jxc_goodsclass c on a.gc_sn=c.gc_sn join jxc_goodslist d on "
        "d.id=(select x.id from jxc_goodslist x where x.g_sn=b.g_sn and x.ck_sn=b.ck_sn and "
        "x.gl_kdrq<=? order by x.gl_kdrq desc,x.id desc limit 1) where a.g_jy=0 and "
        "a.g_sn<>'00000000' and b.ck_sn=?");
    binds << reportPeriodEnd(date) << warehouse;
    sql += classCondition(classSn, binds);
    sql += keyCondition(key,
                        {QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"),
                         QStringLiteral("a.g_jm"), QStringLiteral("a.gg_name"),
                         QStringLiteral("a.color_name"), QStringLiteral("d.ck_name")},
                        binds);
    return sql + QStringLiteral(" order by a.g_sn");
}
