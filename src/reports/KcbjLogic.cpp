#include "reports/KcbjLogic.h"

#include "engine/Parameters.h"
#include "reports/ReportQueries.h"

QString stockAlarmSql(const QString& warehouseKey, const QString& goodsKey, QVariantList& binds) {
    const QString key = reportGoodsKey(goodsKey);
    // Stock and minimum compared at the quantity decimals: stock left at -2.78e-17 by
    // quantities added as binary numbers is no stock below a minimum of 0.
    if (warehouseKey == u"-1") {
        QString sql = QStringLiteral(
            "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_zdkc,a.g_kc as kc from "
            "jxc_goods a where jround(coalesce(a.g_kc,0),?)<jround(coalesce(a.g_zdkc,0),?) and "
            "a.g_sn<>'00000000' and a.g_jy=0 ");
        binds << qtyDecimals << qtyDecimals;
        sql += goodsKeyCondition(QStringLiteral("a."), key, binds);
        return sql + QStringLiteral("order by a.g_kc,a.g_sn");
    }
    QString sql = QStringLiteral(
        "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_zdkc,b.kc_sl as kc from "
        "jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and b.ck_sn=? and "
        "jround(coalesce(b.kc_sl,0),?)<jround(coalesce(a.g_zdkc,0),?) and a.g_sn<>'00000000' "
        "and a.g_jy=0 ");
    binds << warehouseKey << qtyDecimals << qtyDecimals;
    sql += goodsKeyCondition(QStringLiteral("a."), key, binds);
    return sql + QStringLiteral("order by b.kc_sl,a.g_sn");
}

QString customersOwingSql(bool allCustomers, const QString& customerSn, QVariantList& binds) {
    // Each customer's latest row found through the ledger's (k_type, k_ghskh, k_rq, id) index:
    // numbering every row of every customer read the whole ledger at each login.
    QString sql = QStringLiteral(
        "select a.*,b.kh_name,b.kh_tele,b.kh_address from jxc_khxx b,jxc_ysyfk a where "
        "b.kh_forbid=0 and a.id=(select x.id from jxc_ysyfk x where x.k_type='kh' and "
        "x.k_ghskh=b.kh_sn order by x.k_rq desc,x.id desc limit 1) and a.k_type='kh' and "
        "round(a.k_ljje,2)<>0 ");
    if (!allCustomers) {
        sql += QStringLiteral("and a.k_ghskh=? ");
        binds << customerSn;
    }
    return sql + QStringLiteral("order by a.k_ghskh,a.k_rq,a.id");
}

bool customerFieldMeansAll(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || t == u"全部客户";
}

QString reminderCountText(int rows) {
    return QString::number(rows) + QStringLiteral(" 条");
}
