#include "reports/KccxLogic.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "engine/Recost.h"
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
    "a.g_xspl,a.g_sptm");

// The goods' class, its first by id where a number names more than one.
const QString kClassColumns = QStringLiteral(
    "(select c.gc_name from jxc_goodsclass c where c.gc_sn=a.gc_sn order by c.id limit 1) as "
    "gc_name,(select c.gc_cid from jxc_goodsclass c where c.gc_sn=a.gc_sn order by c.id limit "
    "1) as gc_cid");

} // namespace

QString currentStockSql(const CurrentStockFilter& filter, QVariantList& binds) {
    const int totalDecimals = toBool(paraRoundTotals) ? paraTotalDecimals.toInt() : amountDecimals;
    const bool one = !filter.warehouse.isEmpty() && filter.warehouse != u"-1";
    // The value the ledger holds for a goods item and warehouse, which its stock row keeps
    // (keepStockValueFromLedger). No stock holds no value, and neither does a pair without
    // ledger rows (its kept value is null): nothing was ever booked into it.
    const QString value =
        QStringLiteral("case when k.kc_sl=0 then 0 else coalesce(k.kc_zje,0) end");
    // The goods come in number order through their number's index and each meets its stock
    // rows through theirs (the joins are written as cross joins, which keep that order), so the
    // rows come in the list's order as they are read, without every one sorted first: a page
    // of the list reads its own rows.
    QString sql;
    if (one) {
        sql = QStringLiteral("select %1,%2,k.kc_sl as kcsl,k.kc_xssl as xssl,%3 as zje,"
                             "coalesce(jround(k.kc_cbj,?),a.g_pjjj) as cbjj,a.g_sj*k.kc_sl as "
                             "xszje,jround(%3,?) as kczje from jxc_goods a cross join jxc_kcsp k "
                             "where k.g_sn=a.g_sn and k.ck_sn=?")
                  .arg(kGoodsColumns, kClassColumns, value);
        binds << amountDecimals << totalDecimals << filter.warehouse;
    } else {
        // Over all warehouses the value is the sum of the pairs' values, the average the goods'
        // average over the warehouses that hold stock (its g_pjjj where none holds any), as a
        // posting sets it: a warehouse below zero would pull it outside every cost there is.
        const QString stock = QStringLiteral("sum(k.kc_sl)");
        const QString total = QStringLiteral("sum(%1)").arg(value);
        const QString average = stockedAverageSql(QStringLiteral("k"), binds);
        sql = QStringLiteral("select %1,%2,%3 as kcsl,sum(k.kc_xssl) as xssl,%4 as zje,"
                             "coalesce(%5,a.g_pjjj) as cbjj,a.g_sj*%3 as xszje,jround(%4,?) as "
                             "kczje from jxc_goods a cross join jxc_kcsp k where k.g_sn=a.g_sn")
                  .arg(kGoodsColumns, kClassColumns, stock, total, average);
        binds << totalDecimals;
    }
    // From the first number on, so that the number's index is read in its order.
    sql += QStringLiteral(" and a.g_sn>='' and a.g_sn<>'00000000' and exists (select 1 from "
                          "jxc_goodsclass c where c.gc_sn=a.gc_sn)");
    sql += classCondition(filter.classSn, binds);
    sql += keyCondition(filter.key,
                        {QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"),
                         QStringLiteral("a.g_name"), QStringLiteral("a.gg_name"),
                         QStringLiteral("a.g_sptm"), QStringLiteral("a.color_name")},
                        binds);
    if (!filter.showDisabled)
        sql += QStringLiteral(" and a.g_jy=0");
    if (one) {
        if (filter.hideZero) {
            sql += QStringLiteral(" and jround(k.kc_sl,?)<>0");
            binds << qtyDecimals;
        }
        return sql + QStringLiteral(" order by a.g_sn,a.id,k.id");
    }
    sql += QStringLiteral(" group by a.g_sn,a.id");
    if (filter.hideZero) {
        sql += QStringLiteral(" having jround(sum(k.kc_sl),?)<>0");
        binds << qtyDecimals;
    }
    return sql + QStringLiteral(" order by a.g_sn,a.id");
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
