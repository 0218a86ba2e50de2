#include "reports/XsmltjLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlDialect.h"
#include "engine/QueryPeriod.h"

namespace {

const QString kMarginColumns = QStringLiteral(
    "select a.g_name,b.gc_name,a.dw_name,a.gg_name,a.color_name,c.kh_name,c.kh_address,d.* ");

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
    return partnerCondition(alias, f.partner, kCustomerKinds, kDepartmentIssueKinds, binds);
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
    rows.kinds = partnerKinds(f.partner, kCustomerKinds, kDepartmentIssueKinds);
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

namespace {

// The goods items of a summary in goods order, of the class when one is chosen.
QString summaryGoods(const LedgerReportFilter& f, const QString& order, QVariantList& binds) {
    return QStringLiteral("select g_sn,g_name,dw_name,gg_name,color_name,gc_sn from jxc_goods "
                          "where 1=1") +
           classIs(QStringLiteral("gc_sn"), f, binds) + QStringLiteral(" order by g_sn") + order;
}

// The rows of one goods item of a summary made goods item by goods item (a.g_sn), found from
// the kinds' index by goods.
const QString kOneGoodsRows =
    QStringLiteral(" from jxc_goodslist x indexed by ix_jxc_goodslist_5 cross join jxc_ckxx y on "
                   "x.ck_sn=y.ck_sn where x.g_sn=a.g_sn");

// Ledger rows (alias x) in the period, of a warehouse (y) the operator may see: `from` is
// " from ... where ..." and `date` the row's date as tested.
QString rowsInPeriod(const LedgerReportFilter& f, const QString& from, const QString& date,
                     QVariantList& binds) {
    binds << f.from << reportPeriodEnd(f.to);
    return from + QStringLiteral(" and %1>=? and %1<=? ").arg(date) +
           warehouseBindingCondition(QStringLiteral("y."), binds);
}

// The margin's sale and return rows among them.
QString marginRowsFrom(const LedgerReportFilter& f, const QString& from, const QString& date,
                       QVariantList& binds) {
    QString sql = rowsInPeriod(f, from, date, binds);
    sql += marginKey(QStringLiteral("x."), f, binds);
    return sql + customerAndWarehouse(QStringLiteral("x."), f, binds);
}

const QString kMarginSums =
    QStringLiteral("sum(x.gl_zcb) as glzcb,sum(x.gl_sl) as zsl,sum(x.gl_zje) as zje,sum(x.gl_lr) "
                   "as zlr");

// Every group of the margin's summary with its goods, class and customer, in no order.
QString marginGroupsSql(const LedgerReportFilter& f, QVariantList& binds) {
    const bool wide = ledgerPeriodIsWide(f.from, f.to);
    const QString flag = withoutIndex(QStringLiteral("x.gl_flag"), wide);
    // Over a shorter period on a database file the rows are found goods item by goods item
    // from the kinds' index by goods, a goods item's rows of a warehouse lying together in
    // the ledger, where the period's rows in date order lie on a page each. Only rows of goods
    // on file are summed, as the summary's join with the goods keeps no others.
    const QString rows =
        !wide && !onServer(kWorkConnection)
            ? QStringLiteral(" from jxc_goods g cross join jxc_goodslist x indexed by "
                             "ix_jxc_goodslist_5 on x.g_sn=g.g_sn cross join jxc_ckxx y on "
                             "x.ck_sn=y.ck_sn where x.gl_flag in ('xs','xt')")
            : QStringLiteral(" from jxc_goodslist x,jxc_ckxx y where x.ck_sn=y.ck_sn and "
                             "(%1='xs' or %1='xt')")
                  .arg(flag);
    QString grouped =
        QStringLiteral("select x.g_sn,x.ghs_sn,") + kMarginSums +
        marginRowsFrom(f, rows, withoutIndex(QStringLiteral("x.gl_kdrq"), wide), binds) +
        QStringLiteral(" group by x.g_sn,x.ghs_sn");
    const QString sql =
        kMarginColumns + QStringLiteral("from jxc_goods a,jxc_goodsclass b,jxc_khxx c,(%1) d where "
                                        "a.gc_sn=b.gc_sn and a.g_sn=d.g_sn and c.kh_sn=d.ghs_sn ")
                             .arg(grouped);
    return sql + classIs(QStringLiteral("b.gc_sn"), f, binds);
}

} // namespace

QString marginSummarySql(const LedgerReportFilter& f, QVariantList& binds) {
    if (onServer(kWorkConnection))
        return marginGroupsSql(f, binds) + QStringLiteral("order by d.g_sn desc,d.ghs_sn");
    GroupsPerGoods groups;
    groups.goods = summaryGoods(f, QStringLiteral(" desc"), binds);
    groups.groups =
        QStringLiteral("select x.ghs_sn,") + kMarginSums +
        marginRowsFrom(f, kOneGoodsRows + QStringLiteral(" and x.gl_flag in ('xs','xt')"),
                       QStringLiteral("x.gl_kdrq"), binds) +
        QStringLiteral(" group by x.ghs_sn order by x.ghs_sn");
    groups.key = QStringLiteral("ghs_sn");
    groups.numbers = {QStringLiteral("glzcb"), QStringLiteral("zsl"), QStringLiteral("zje"),
                      QStringLiteral("zlr")};
    return groupsPerGoodsSql(
        QStringLiteral("a.g_name,b.gc_name,a.dw_name,a.gg_name,a.color_name,c.kh_name,"
                       "c.kh_address,a.g_sn"),
        groups,
        QStringLiteral("cross join jxc_goodsclass b on a.gc_sn=b.gc_sn cross join jxc_khxx c on "
                       "c.kh_sn=") +
            groupKey());
}

QString marginSummaryCountingSql(const LedgerReportFilter& f, QVariantList& binds) {
    if (onServer(kWorkConnection))
        return {};
    return marginGroupsSql(f, binds);
}

QString deliveryCostDetailSql(const LedgerReportFilter& f, QVariantList& binds) {
    return periodDocumentRowsSql(deliveryCostRows(f), f, binds);
}

QString deliveryCostDetailCountingSql(const LedgerReportFilter& f, QVariantList& binds) {
    return periodDocumentRowsCountingSql(deliveryCostRows(f), f, binds);
}

namespace {

// The delivery cost's rows among the rows in the period.
QString deliveryRowsFrom(const LedgerReportFilter& f, const QString& from, const QString& date,
                         QVariantList& binds) {
    const QString sql = rowsInPeriod(f, from, date, binds);
    return sql + deliveryPartner(QStringLiteral("x."), f, binds);
}

const QString kDeliverySums = QStringLiteral("sum(x.gl_sl) as zsl,sum(x.gl_zcb) as zje");

// Every group of the delivery cost's summary with its goods and class, in no order.
QString deliveryGroupsSql(const LedgerReportFilter& f, QVariantList& binds) {
    QString sql =
        QStringLiteral("select a.g_name,a.dw_name,a.gg_name,a.color_name,c.gc_name,b.* "
                       "from jxc_goods a,jxc_goodsclass c,(select x.g_sn,x.ghs_name,") +
        kDeliverySums +
        deliveryRowsFrom(
            f,
            QStringLiteral(" from jxc_goodslist x,jxc_ckxx y where "
                           "x.ck_sn=y.ck_sn"),
            withoutIndex(QStringLiteral("x.gl_kdrq"), ledgerPeriodIsWide(f.from, f.to)), binds) +
        QStringLiteral("group by x.g_sn,x.ghs_name) b where a.g_sn=b.g_sn and "
                       "a.gc_sn=c.gc_sn ");
    return sql + classIs(QStringLiteral("a.gc_sn"), f, binds);
}

} // namespace

QString deliveryCostSummarySql(const LedgerReportFilter& f, QVariantList& binds) {
    if (onServer(kWorkConnection))
        return deliveryGroupsSql(f, binds) + QStringLiteral("order by a.g_sn");
    GroupsPerGoods groups;
    groups.goods = summaryGoods(f, QString(), binds);
    groups.groups = QStringLiteral("select x.ghs_name,") + kDeliverySums +
                    deliveryRowsFrom(f, kOneGoodsRows, QStringLiteral("x.gl_kdrq"), binds) +
                    QStringLiteral("group by x.ghs_name order by x.ghs_name");
    groups.key = QStringLiteral("ghs_name");
    groups.numbers = {QStringLiteral("zsl"), QStringLiteral("zje")};
    return groupsPerGoodsSql(QStringLiteral("a.g_name,a.dw_name,a.gg_name,a.color_name,c.gc_name,"
                                            "a.g_sn"),
                             groups,
                             QStringLiteral("cross join jxc_goodsclass c on a.gc_sn=c.gc_sn"));
}

QString deliveryCostSummaryCountingSql(const LedgerReportFilter& f, QVariantList& binds) {
    if (onServer(kWorkConnection))
        return {};
    return deliveryGroupsSql(f, binds);
}
