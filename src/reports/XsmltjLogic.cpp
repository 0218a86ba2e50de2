#include "reports/XsmltjLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlDialect.h"

namespace {

const QString kSalesAndReturns = QStringLiteral(" and (%1gl_flag='xs' or %1gl_flag='xt') ");

// The key of the margin: goods, warehouse name or the customer's address on the row.
QString marginKey(const QString& alias, const LedgerReportFilter& f, QVariantList& binds) {
    return fieldsContain(alias,
                         {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("g_jm"),
                          QStringLiteral("ck_name"), QStringLiteral("gl_fdmc")},
                         reportGoodsKey(f.key), binds);
}

// The customer and the warehouse of the margin on rows under alias.
QString customerAndWarehouse(const QString& alias, const LedgerReportFilter& f,
                             QVariantList& binds) {
    QString sql;
    if (!f.partner.isEmpty()) {
        sql += QStringLiteral(" and %1ghs_sn=? ").arg(alias);
        binds << f.partner;
    }
    if (!f.warehouse.isEmpty()) {
        sql += QStringLiteral(" and %1ck_sn=? ").arg(alias);
        binds << f.warehouse;
    }
    return sql;
}

QString classIs(const QString& column, const LedgerReportFilter& f, QVariantList& binds) {
    if (f.classSn.isEmpty())
        return {};
    binds << f.classSn;
    return QStringLiteral(" and %1=? ").arg(column);
}

// The delivery cost's partner and kinds, on rows under alias.
QString deliveryPartner(const QString& alias, const LedgerReportFilter& f, QVariantList& binds) {
    return partnerCondition(alias, f.partner, {QStringLiteral("xs"), QStringLiteral("xt")},
                            {QStringLiteral("ly"), QStringLiteral("lt")}, binds);
}

} // namespace

namespace {

// The margin's sale and return rows with their goods class.
PeriodDocumentRows marginRows(const LedgerReportFilter& f) {
    PeriodDocumentRows rows =
        periodRowsWithClass(QStringLiteral("a.*,a.gl_zcb as glcbj,a.gl_lr as xslr"));
    rows.indexed = [f](const QString& alias, QVariantList& binds) {
        return kSalesAndReturns.arg(alias) + customerAndWarehouse(alias, f, binds);
    };
    rows.countReadsRows = true; // cost and profit
    rows.onRow = [f](QVariantList& binds) {
        return marginKey(QStringLiteral("a."), f, binds) +
               classIs(QStringLiteral("d.gc_sn"), f, binds);
    };
    return rows;
}

// The delivery cost's rows of sales, returns, requisitions and department returns with their
// goods class.
PeriodDocumentRows deliveryCostRows(const LedgerReportFilter& f) {
    PeriodDocumentRows rows = periodRowsWithClass(QStringLiteral("a.*,a.gl_zcb as zje"));
    rows.countReadsRows = true; // cost
    rows.indexed = [f](const QString& alias, QVariantList& binds) {
        return deliveryPartner(alias, f, binds);
    };
    rows.onRow = [f](QVariantList& binds) {
        return classIs(QStringLiteral("c.gc_sn"), f, binds) +
               goodsKeyCondition(QStringLiteral("a."), reportGoodsKey(f.key), binds);
    };
    return rows;
}

} // namespace

QString marginDetailSql(const LedgerReportFilter& f, QVariantList& binds) {
    return periodDocumentRowsSql(marginRows(f), f, binds);
}

QString marginDetailCountingSql(const LedgerReportFilter& f, QVariantList& binds) {
    return periodDocumentRowsCountingSql(marginRows(f), f, binds);
}

QString marginSummarySql(const LedgerReportFilter& f, QVariantList& binds) {
    QString grouped = QStringLiteral(
        "select x.g_sn,x.ghs_sn,sum(x.gl_zcb) as glzcb,sum(x.gl_sl) as zsl,sum(x.gl_zje) as zje,"
        "sum(x.gl_lr) as zlr from jxc_goodslist x,jxc_ckxx y where x.ck_sn=y.ck_sn and "
        "(x.gl_flag='xs' or x.gl_flag='xt') and x.gl_kdrq>=? and x.gl_kdrq<=? ");
    binds << f.from << reportPeriodEnd(f.to);
    grouped += marginKey(QStringLiteral("x."), f, binds);
    grouped += warehouseBindingCondition(QStringLiteral("y."), binds);
    grouped += customerAndWarehouse(QStringLiteral("x."), f, binds);
    grouped += QStringLiteral(" group by x.g_sn,x.ghs_sn");
    const QString columns = QStringLiteral(
        "select a.g_name,b.gc_name,a.dw_name,a.gg_name,a.color_name,c.kh_name,c.kh_address,d.* ");
    if (onServer(kWorkConnection))
        return columns +
               QStringLiteral("from jxc_goods a,jxc_goodsclass b,jxc_khxx c,(%1) d where "
                              "a.gc_sn=b.gc_sn and a.g_sn=d.g_sn and c.kh_sn=d.ghs_sn ")
                   .arg(grouped) +
               classIs(QStringLiteral("b.gc_sn"), f, binds) +
               QStringLiteral("order by a.g_sn desc,d.ghs_sn");
    // The groups come in the list's order from the grouping itself, and the goods, class and
    // customer are joined to each in that order: the list is not sorted a second time.
    return QStringLiteral("with d as materialized (%1 order by x.g_sn desc,x.ghs_sn%2) ")
               .arg(grouped, kKeepOrder) +
           columns +
           QStringLiteral("from d cross join jxc_goods a on a.g_sn=d.g_sn cross join "
                          "jxc_goodsclass b on a.gc_sn=b.gc_sn cross join jxc_khxx c on "
                          "c.kh_sn=d.ghs_sn where 1=1 ") +
           classIs(QStringLiteral("b.gc_sn"), f, binds);
}

QString deliveryCostDetailSql(const LedgerReportFilter& f, QVariantList& binds) {
    return periodDocumentRowsSql(deliveryCostRows(f), f, binds);
}

QString deliveryCostDetailCountingSql(const LedgerReportFilter& f, QVariantList& binds) {
    return periodDocumentRowsCountingSql(deliveryCostRows(f), f, binds);
}

QString deliveryCostSummarySql(const LedgerReportFilter& f, QVariantList& binds) {
    QString sql = QStringLiteral(
        "select a.g_name,a.dw_name,a.gg_name,a.color_name,c.gc_name,b.* from jxc_goods a,"
        "jxc_goodsclass c,(select a.g_sn,a.ghs_name,sum(a.gl_sl) as zsl,sum(a.gl_zcb) as zje "
        "from jxc_goodslist a,jxc_ckxx b where a.ck_sn=b.ck_sn and a.gl_kdrq>=? and "
        "a.gl_kdrq<=? ");
    binds << f.from << reportPeriodEnd(f.to);
    sql += warehouseBindingCondition(QStringLiteral("b."), binds);
    sql += deliveryPartner(QStringLiteral("a."), f, binds);
    sql += QStringLiteral("group by a.g_sn,a.ghs_name) b where a.g_sn=b.g_sn and a.gc_sn=c.gc_sn ");
    sql += classIs(QStringLiteral("a.gc_sn"), f, binds);
    return sql + QStringLiteral("order by a.g_sn");
}
