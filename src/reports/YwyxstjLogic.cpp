#include "reports/YwyxstjLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/GroupsPerGoods.h"
#include "dataaccess/SqlDialect.h"
#include "engine/QueryPeriod.h"
#include "reports/ReportQueries.h"

#include <functional>

namespace {

// The customer and warehouse of the query dialog, tested on ledger rows under the alias.
QString dialogConditions(const SalesDetailFilter& f, QVariantList& binds,
                         const QString& alias = QStringLiteral("a")) {
    QString sql;
    if (!f.customer.isEmpty()) {
        sql += QStringLiteral("and %1.ghs_sn=? ").arg(alias);
        binds << f.customer;
    }
    if (!f.warehouse.isEmpty()) {
        sql += QStringLiteral("and %1.ck_name=? ").arg(alias);
        binds << f.warehouse;
    }
    return sql;
}

// The salesperson, customer and warehouse of the list, tested on ledger rows under the alias.
QString rowFilters(const SalesDetailFilter& f, QVariantList& binds, const QString& alias) {
    QString sql;
    if (!f.employee.isEmpty()) {
        sql += QStringLiteral("and %1.u_name=? ").arg(alias);
        binds << f.employee;
    }
    return sql + dialogConditions(f, binds, alias);
}

// The header table of sales (lsxsd) or of customer returns (xsthd), its columns' prefix, the
// ledger's kind of its rows and the list's payment type.
struct DocumentKind {
    QString header, p, flag, payment;
};
DocumentKind documentKind(bool returns) {
    if (returns)
        return {QStringLiteral("jxc_xsthd"), QStringLiteral("th"), QStringLiteral("xt"),
                QStringLiteral("退货支出")};
    return {QStringLiteral("jxc_lsxsd"), QStringLiteral("ls"), QStringLiteral("xs"),
            QStringLiteral("销售付款")};
}

// The sales' half of a statement, then the returns' (their values bound in that order).
QString bothKinds(const std::function<QString(const DocumentKind&)>& half) {
    const QString sales = half(documentKind(false));
    return sales + QStringLiteral(" union all ") + half(documentKind(true));
}

// The number test of the type chosen in the query dialog; empty for every document.
QString numberTest(SalesDocType type) {
    switch (type) {
    case SalesDocType::Sales:
        return QStringLiteral("like 'XS%'");
    case SalesDocType::Returns:
        return QStringLiteral("like 'XT%'");
    case SalesDocType::Payments:
        // No document of this system is numbered KF: the list stays empty.
        return QStringLiteral("like 'KF%'");
    case SalesDocType::All:
        break;
    }
    return {};
}

// One half of the document list: the sales or the customer returns, grouped by number over
// their ledger rows of the period (`rows`, alias a, every filter applied), each group then
// joined with its header. Every ledger row of a document carries its date, salesperson,
// customer and warehouse.
QString documentHalf(const DocumentKind& k, const QString& rows) {
    return QStringLiteral("select g.djh,g.khsn,g.khname,g.rq,b.%1_yfje as yfje,b.%1_sfje as sfje,"
                          "g.lr,case when b.%1_yfje<>0 then jround(g.lr*100/b.%1_yfje,2) else 0 "
                          "end as lrl,'%3' as fktype,g.uname,b.%1_note as dnote,g.aname,g.ckname "
                          "from (select a.gl_djh as djh,max(a.ghs_sn) as khsn,max(a.ghs_name) as "
                          "khname,max(a.gl_kdrq) as rq,sum(a.gl_lr) as lr,max(a.u_name) as uname,"
                          "max(a.a_name) as aname,max(a.ck_name) as ckname from %4 group by "
                          "a.gl_djh) g join %2 b on b.gl_djh=g.djh join jxc_ckxx c on "
                          "b.ck_sn=c.ck_sn")
        .arg(k.p, k.header, k.payment, rows);
}

// The ledger rows (alias a) of one kind of document in the period, every filter of the list
// applied; with `hidden` the rows are read in the ledger's own order. The limit keeps the
// rows apart from the grouping around them, which would otherwise read them through the
// ledger's index by number, a page for each row.
QString documentRows(const SalesDetailFilter& f, const DocumentKind& k, bool hidden,
                     QVariantList& binds) {
    const auto column = [&](const char* name) {
        return withoutIndex(QStringLiteral("x.") + QLatin1String(name), hidden);
    };
    QString sql = QStringLiteral("(select x.gl_djh,x.ghs_sn,x.ghs_name,x.gl_kdrq,x.gl_lr,x.u_name,"
                                 "x.a_name,x.ck_name from jxc_goodslist x where %1=? and %2>=? "
                                 "and %2<=? ")
                      .arg(column("gl_flag"), column("gl_kdrq"));
    binds << k.flag << f.from << reportPeriodEnd(f.to);
    return sql + rowFilters(f, binds, QStringLiteral("x")) + kKeepOrder + QStringLiteral(") a");
}

// Every document of the list grouped from its rows, in no order; with `hidden` the rows are
// read in the ledger's own order.
QString groupedDocuments(const SalesDetailFilter& f, bool hidden, QVariantList& binds) {
    const QString test = numberTest(f.docType);
    QString sql = QStringLiteral("select * from (") + bothKinds([&](const DocumentKind& k) {
                      return documentHalf(k, documentRows(f, k, hidden, binds));
                  }) +
                  QStringLiteral(") DERIVEDTBL ");
    if (!test.isEmpty())
        sql += QStringLiteral("where djh ") + test;
    return sql;
}

// The ledger rows (alias) of sales and returns of the period, of the salesperson when one is
// chosen; with `hidden` the kind and date are kept out of the indexes' reach (the rows are
// then read in the ledger's own order).
QString salesRowsOfPeriod(const SalesDetailFilter& f, QVariantList& binds,
                          const QString& alias = QStringLiteral("a"), bool hidden = false) {
    const auto column = [&](const char* name) {
        return withoutIndex(alias + QLatin1Char('.') + QLatin1String(name), hidden);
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
    if (onServer(kWorkConnection))
        return groupedDocuments(filter, false, binds) +
               QStringLiteral(" order by rq desc,djh desc");
    // On a database file the documents are walked through the headers' index by date, newest
    // first, and each document's rows are totalled when the list reaches it: the first page
    // reads the rows of its own documents alone. An audited document's rows carry its
    // header's date and customer and the name of its salesperson, so the headers of other
    // customers and salespeople are passed over.
    const QString test = numberTest(filter.docType);
    QString headers =
        QStringLiteral("select * from (") + bothKinds([&](const DocumentKind& k) {
            QString half = QStringLiteral("select '%3' as flag,b.gl_djh as djh,b.%1_xsrq as hrq,"
                                          "b.%1_yfje as yfje,b.%1_sfje as sfje,b.%1_note as dnote,"
                                          "'%4' as fktype from %2 b indexed by ix_%2_2 cross join "
                                          "jxc_ckxx c on b.ck_sn=c.ck_sn where b.%1_xsrq>=? and "
                                          "b.%1_xsrq<=? ")
                               .arg(k.p, k.header, k.flag, k.payment);
            binds << filter.from << reportPeriodEnd(filter.to);
            if (!filter.customer.isEmpty()) {
                half += QStringLiteral("and b.kh_sn=? ");
                binds << filter.customer;
            }
            if (!filter.employee.isEmpty()) {
                half += QStringLiteral("and b.u_sn in (select u_sn from jxc_user where u_name=?) ");
                binds << filter.employee;
            }
            if (!test.isEmpty())
                half += QStringLiteral("and b.gl_djh ") + test;
            return half;
        });
    headers += QStringLiteral(" order by hrq desc,djh desc)");
    GroupsPerGoods documents;
    documents.goods = headers;
    documents.groups =
        QStringLiteral("select max(x.ghs_sn) as khsn,max(x.ghs_name) as khname,max(x.gl_kdrq) as "
                       "rq,max(x.u_name) as uname,max(x.a_name) as aname,max(x.ck_name) as "
                       "ckname,sum(x.gl_lr) as lr from jxc_goodslist x indexed by "
                       "ix_jxc_goodslist_2 where x.gl_djh=a.djh and x.gl_flag=a.flag and "
                       "x.gl_kdrq>=? and x.gl_kdrq<=? ");
    binds << filter.from << reportPeriodEnd(filter.to);
    documents.groups +=
        rowFilters(filter, binds, QStringLiteral("x")) + QStringLiteral("having count(*)>0");
    documents.texts = {QStringLiteral("khsn"),  QStringLiteral("khname"), QStringLiteral("rq"),
                       QStringLiteral("uname"), QStringLiteral("aname"),  QStringLiteral("ckname")};
    documents.numbers = {QStringLiteral("lr")};
    return QStringLiteral("select djh,khsn,khname,rq,yfje,sfje,lr,case when yfje<>0 then "
                          "jround(lr*100/yfje,2) else 0 end as lrl,fktype,uname,dnote,aname,"
                          "ckname from (") +
           groupsPerGoodsSql(QStringLiteral("a.djh,a.yfje,a.sfje,a.fktype,a.dnote"), documents) +
           QStringLiteral(") d");
}

QString salesDocumentsCountingSql(const SalesDetailFilter& filter, QVariantList& binds) {
    if (onServer(kWorkConnection))
        return {};
    // Over most of the ledger the rows are read in its own order.
    return groupedDocuments(filter, ledgerPeriodIsWide(filter.from, filter.to), binds);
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
