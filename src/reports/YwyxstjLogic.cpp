#include "reports/YwyxstjLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/SqlDialect.h"
#include "engine/QueryPeriod.h"
#include "reports/ReportQueries.h"

namespace {

// The customer and warehouse of the query dialog, tested on ledger rows under the alias a.
QString dialogConditions(const SalesDetailFilter& f, QVariantList& binds) {
    QString sql;
    if (!f.customer.isEmpty()) {
        sql += QStringLiteral("and a.ghs_sn=? ");
        binds << f.customer;
    }
    if (!f.warehouse.isEmpty()) {
        sql += QStringLiteral("and a.ck_name=? ");
        binds << f.warehouse;
    }
    return sql;
}

// One half of the document list: the sales (lsxsd) or the customer returns (xsthd), grouped
// by number over their ledger rows of the period. Every ledger row of a document carries its
// date, salesperson, customer and warehouse, so the filters test the rows before grouping.
QString documentHalf(const SalesDetailFilter& f, bool returns, QVariantList& binds) {
    const QString header = returns ? QStringLiteral("jxc_xsthd") : QStringLiteral("jxc_lsxsd");
    const QString p = returns ? QStringLiteral("th") : QStringLiteral("ls");
    QString sql =
        QStringLiteral("select a.gl_djh as djh,max(a.ghs_sn) as khsn,max(a.ghs_name) as khname,"
                       "max(a.gl_kdrq) as rq,max(b.%1_yfje) as yfje,max(b.%1_sfje) as sfje,"
                       "sum(a.gl_lr) as lr,case when max(b.%1_yfje)<>0 then "
                       "jround(sum(a.gl_lr)*100/max(b.%1_yfje),2) else 0 end as lrl,"
                       "? as fktype,max(a.u_name) as uname,max(b.%1_note) as dnote,"
                       "max(a.a_name) as aname,max(a.ck_name) as ckname "
                       "from jxc_goodslist a join %2 b on a.gl_djh=b.gl_djh "
                       "join jxc_ckxx c on b.ck_sn=c.ck_sn "
                       "where a.gl_flag=? and a.gl_kdrq>=? and a.gl_kdrq<=? ")
            .arg(p, header);
    binds << (returns ? QStringLiteral("退货支出") : QStringLiteral("销售付款"))
          << (returns ? QStringLiteral("xt") : QStringLiteral("xs")) << f.from
          << reportPeriodEnd(f.to);
    if (!f.employee.isEmpty()) {
        sql += QStringLiteral("and a.u_name=? ");
        binds << f.employee;
    }
    sql += dialogConditions(f, binds);
    return sql + QStringLiteral("group by a.gl_djh");
}

// The ledger rows (alias) of sales and returns of the period, of the salesperson when one is
// chosen; with `hidden` the kind and date are kept out of the indexes' reach (the rows are
// then read in the ledger's own order).
QString salesRowsOfPeriod(const SalesDetailFilter& f, QVariantList& binds,
                          const QString& alias = QStringLiteral("a"), bool hidden = false) {
    const auto column = [&](const char* name) {
        const QString c = alias + QLatin1Char('.') + QLatin1String(name);
        return hidden ? withoutIndex(c) : c;
    };
    QString sql = QStringLiteral("(%1='xs' or %1='xt') and %2>=? and %2<=? ")
                      .arg(column("gl_flag"), column("gl_kdrq"));
    binds << f.from << reportPeriodEnd(f.to);
    if (!f.employee.isEmpty()) {
        sql += QStringLiteral("and %1.u_name=? ").arg(alias);
        binds << f.employee;
    }
    return sql;
}

// The goods summary's totals per goods item, in no order.
QString goodsTotalsSql(const SalesDetailFilter& f, QVariantList& binds, bool hidden) {
    return QStringLiteral(
               "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,a.g_kc,"
               "b.sl,b.zje,b.lr from jxc_goods a,(select a.g_sn,sum(a.gl_sl) as sl,sum(a.gl_zje) "
               "as zje,sum(a.gl_lr) as lr from jxc_goodslist a,jxc_ckxx y where a.ck_sn=y.ck_sn "
               "and ") +
           salesRowsOfPeriod(f, binds, QStringLiteral("a"), hidden) +
           QStringLiteral("group by a.g_sn) b where a.g_sn=b.g_sn");
}

// The goods detail's rows from `from` (" from ... where " with the ledger as a and the
// warehouse as b), every filter applied.
QString goodsDetailRows(const SalesDetailFilter& f, const QString& from, QVariantList& binds,
                        bool hidden) {
    QString sql =
        QStringLiteral("select a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.dw_name,a.gl_cbj,a.gl_dj,"
                       "a.gl_sl,a.gl_zcb,a.gl_zje,a.gl_lr,case when a.gl_zje<>0 then "
                       "jround(a.gl_lr*100/a.gl_zje,2) else 0 end as lrl,a.gg_name,a.color_name,"
                       "a.ghs_name") +
        from;
    sql += salesRowsOfPeriod(f, binds, QStringLiteral("a"), hidden);
    sql += dialogConditions(f, binds);
    if (f.docType == SalesDocType::Sales)
        sql += QStringLiteral("and a.gl_flag='xs' ");
    else if (f.docType == SalesDocType::Returns)
        sql += QStringLiteral("and a.gl_flag='xt' ");
    return sql + goodsKeyCondition(QStringLiteral("a."), reportGoodsKey(f.goodsKey), binds);
}

const QString kDetailRowsFrom = QStringLiteral(" from jxc_goodslist a,jxc_ckxx b where "
                                               "a.ck_sn=b.ck_sn and ");
// On a database file: the ledger read first, the warehouse looked up for each row.
const QString kDetailRowsFirst =
    QStringLiteral(" from jxc_goodslist a cross join jxc_ckxx b on a.ck_sn=b.ck_sn where ");

} // namespace

QStringList salesDocTypeNames() {
    return {QStringLiteral("所有单据"), QStringLiteral("销售单"), QStringLiteral("退货单"),
            QStringLiteral("付款单")};
}

QString salesDocumentsSql(const SalesDetailFilter& filter, QVariantList& binds) {
    // The halves in the order their values are bound.
    const QString sales = documentHalf(filter, false, binds);
    const QString returns = documentHalf(filter, true, binds);
    QString sql = QStringLiteral("select * from (") + sales + QStringLiteral(" union all ") +
                  returns + QStringLiteral(") DERIVEDTBL");
    switch (filter.docType) {
    case SalesDocType::Sales:
        sql += QStringLiteral(" where djh like 'XS%'");
        break;
    case SalesDocType::Returns:
        sql += QStringLiteral(" where djh like 'XT%'");
        break;
    case SalesDocType::Payments:
        // No document of this system is numbered KF: the list stays empty.
        sql += QStringLiteral(" where djh like 'KF%'");
        break;
    case SalesDocType::All:
        break;
    }
    return sql + QStringLiteral(" order by rq desc,djh desc");
}

QString documentLinesSql(const QString& number, QVariantList& binds) {
    const QString type = number.left(2).toUpper();
    QString lines, p;
    if (type == u"XS") {
        lines = QStringLiteral("jxc_lsxssp");
        p = QStringLiteral("ls");
    } else if (type == u"XT") {
        lines = QStringLiteral("jxc_xsthsp");
        p = QStringLiteral("th");
    } else {
        return {};
    }
    binds << number;
    return QStringLiteral("select a.g_sn,a.%1_sl as sl,a.%1_dj as dj,a.%1_zje as zje,b.g_name,"
                          "b.dw_name,b.gg_name,a.%1_cbj as cbj,a.%1_zcb as zcb from %2 a,"
                          "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id")
        .arg(p, lines);
}

QString goodsSummarySql(const SalesDetailFilter& filter, QVariantList& binds) {
    if (onServer(kWorkConnection))
        return goodsTotalsSql(filter, binds, false) + QStringLiteral(" order by a.g_sn");
    // Each goods item's totals are made when the list reaches it.
    return totalsPerGoodsSql(
        {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"),
         QStringLiteral("gg_name"), QStringLiteral("color_name"), QStringLiteral("g_sccs"),
         QStringLiteral("g_bz"), QStringLiteral("g_kc")},
        QStringLiteral("select sum(x.gl_sl) as sl,sum(x.gl_zje) as zje,sum(x.gl_lr) as lr from "
                       "jxc_goodslist x indexed by ix_jxc_goodslist_5 cross join jxc_ckxx y on "
                       "x.ck_sn=y.ck_sn where x.g_sn=a.g_sn and ") +
            salesRowsOfPeriod(filter, binds, QStringLiteral("x")),
        {QStringLiteral("sl"), QStringLiteral("zje"), QStringLiteral("lr")});
}

QString goodsSummaryCountingSql(const SalesDetailFilter& filter, QVariantList& binds) {
    if (onServer(kWorkConnection))
        return {};
    return goodsTotalsSql(filter, binds, ledgerPeriodIsWide(filter.from, filter.to));
}

QString goodsSalesLinesSql(const SalesDetailFilter& filter, const QString& goods,
                           QVariantList& binds) {
    QString sql = QStringLiteral(
        "select a.gl_djh,a.gl_kdrq,a.dw_name,a.gl_dj,a.gl_sl,a.gl_zje,a.gl_lr,a.gg_name,"
        "a.color_name,a.ghs_name,a.gl_cbj,a.gl_zcb from jxc_goodslist a,jxc_ckxx b where "
        "a.ck_sn=b.ck_sn and ");
    sql += salesRowsOfPeriod(filter, binds);
    sql += QStringLiteral("and a.g_sn=? order by a.gl_djh,a.id");
    binds << goods;
    return sql;
}

QString goodsDetailSql(const SalesDetailFilter& filter, QVariantList& binds) {
    // On a database file the rows come newest date first through the index by date, each
    // date's rows ordered as they are read: the first page reads the last days alone.
    const QString from = onServer(kWorkConnection)
                             ? kDetailRowsFrom
                             : QStringLiteral(" from jxc_goodslist a indexed by ix_jxc_goodslist_3 "
                                              "cross join jxc_ckxx b on a.ck_sn=b.ck_sn where ");
    return goodsDetailRows(filter, from, binds, false) +
           QStringLiteral("order by a.gl_kdrq desc,a.gl_djh,a.id");
}

QString goodsDetailCountingSql(const SalesDetailFilter& filter, QVariantList& binds) {
    if (onServer(kWorkConnection))
        return {};
    return goodsDetailRows(filter, kDetailRowsFirst, binds,
                           ledgerPeriodIsWide(filter.from, filter.to));
}

QString salesDocumentsTitle(const QString& employeeText) {
    return employeeText + QStringLiteral("销售明细单据表");
}

QString goodsSummaryTitle(const QString& employeeText) {
    return employeeText + QStringLiteral("商品销售汇总表");
}

QString goodsDetailTitle(const QString& employeeText) {
    return employeeText + QStringLiteral("商品销售明细表");
}
