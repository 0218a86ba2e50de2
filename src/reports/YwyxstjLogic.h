#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The salesperson sales detail (业务员销售统计, tab 业务员销售明细): what each salesperson
// sold in a period, document by document (Q_Xstj, with the focused document's lines in
// Q_Xstj1), goods by goods in total (Q_Xstj2, with the focused goods' sales lines in
// Q_Xstj3) and line by line (Q_Xstj4). Only audited sales and customer returns count: they
// are read through their stock-ledger rows, on which returns stand negative, so sums are net
// of returns. Nothing is written.

// 单据类型 of the query dialog, in the order of its list.
enum class SalesDocType { All, Sales, Returns, Payments };
QStringList salesDocTypeNames(); // 所有单据, 销售单, 退货单, 付款单

struct SalesDetailFilter {
    QString from;        // "yyyy-MM-dd"
    QString to;          // "yyyy-MM-dd"; extended to the end of the day
    QString employee{};  // the salesperson's name; empty for 所有员工
    QString customer{};  // kh_sn picked in the query dialog; empty for none
    QString warehouse{}; // ck_name chosen in the query dialog; empty for 所有仓库
    SalesDocType docType = SalesDocType::All;
    QString goodsKey{}; // 商品相关信息 as typed (goods detail only)
};

// Q_Xstj: one row per audited sale and customer return of the period: djh, khsn, khname,
// rq, yfje and sfje (the header's due and paid, negative for returns), lr (the ledger rows'
// profit), lrl (lr * 100 / yfje, 0 when yfje is 0), fktype, uname, dnote, aname, ckname;
// newest first. The salesperson, customer, warehouse and type filters apply. On a database
// file each document's rows are totalled when the list reaches it.
QString salesDocumentsSql(const SalesDetailFilter& filter, QVariantList& binds);
// The same rows and columns in no order, for their count and totals; empty on a server.
QString salesDocumentsCountingSql(const SalesDetailFilter& filter, QVariantList& binds);

// Q_Xstj1: the lines of a sale (XS) or customer return (XT): g_sn, sl, dj, zje, g_name,
// dw_name, gg_name, cbj, zcb, in entry order. Empty for any other number.
QString documentLinesSql(const QString& number, QVariantList& binds);

// Q_Xstj2: per goods item sold or returned in the period (by the salesperson when one is
// chosen): g_sn, g_name, dw_name, gg_name, color_name, g_sccs, g_bz, g_kc (its current total
// stock), sl, zje, lr; by goods number. The dialog's filters and the goods key do not apply.
// On a database file each goods item's totals are made when the list reaches it.
QString goodsSummarySql(const SalesDetailFilter& filter, QVariantList& binds);
// The same rows and columns in no order, for their count and totals; empty on a server.
QString goodsSummaryCountingSql(const SalesDetailFilter& filter, QVariantList& binds);

// Q_Xstj3: the sales and return ledger rows of one goods item in the period (of the
// salesperson when one is chosen), by document number.
QString goodsSalesLinesSql(const SalesDetailFilter& filter, const QString& goods,
                           QVariantList& binds);

// Q_Xstj4: the sales and return ledger rows of the period with every filter and the goods
// key, with lrl = gl_lr * 100 / gl_zje (0 when gl_zje is 0); newest first, then by number.
QString goodsDetailSql(const SalesDetailFilter& filter, QVariantList& binds);
// The same rows and columns in no order, for their count and totals; empty on a server.
QString goodsDetailCountingSql(const SalesDetailFilter& filter, QVariantList& binds);

// The printed titles: the salesperson text shown ("所有员工" included) and the sub-tab's name.
QString salesDocumentsTitle(const QString& employeeText);
QString goodsSummaryTitle(const QString& employeeText);
QString goodsDetailTitle(const QString& employeeText);
