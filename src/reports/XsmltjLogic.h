#pragma once

#include "reports/ReportQueries.h"

// What the issued goods cost: the sales gross margin (销售毛利统计表) of sales and customer
// returns, and the delivery cost (发货成本统计) of sales, customer returns, requisitions and
// department returns, row by row (单据表) or summed per goods item and partner (汇总表).
// Cost and profit are the ledger rows' gl_zcb and gl_lr as the postings (and the outbound
// cost sync) wrote them; returns stand negative, so sums are net of returns. Nothing is
// written.

// Q_Rktj of the margin's 单据表: whole ledger rows of xs and xt with glcbj (= gl_zcb), xslr
// (= gl_lr) and gc_name; the key in the goods number, name, short code, warehouse name or the
// customer's address; the customer, warehouse and class (exactly) when chosen; newest first.
QString marginDetailSql(const LedgerReportFilter& filter, QVariantList& binds);
// The same rows and columns in no order, for their count and totals; empty on a server,
// where the shown statement is counted as it is read.
QString marginDetailCountingSql(const LedgerReportFilter& filter, QVariantList& binds);

// Q_Mltj of the margin's 汇总表: per goods item and customer g_sn, ghs_sn, glzcb (cost), zsl
// (quantity), zje (sales amount), zlr (profit), with g_name, gc_name, dw_name, gg_name,
// color_name, kh_name and kh_address; only partners that are customers; by goods number,
// descending, then customer number. On a database file the groups are made goods item by
// goods item as the list is read.
QString marginSummarySql(const LedgerReportFilter& filter, QVariantList& binds);
// The same rows and columns in no order, for their count and totals; empty on a server.
QString marginSummaryCountingSql(const LedgerReportFilter& filter, QVariantList& binds);

// Q_Rktj of the delivery cost's 单据表: whole ledger rows with zje (= gl_zcb) and gc_name;
// of a customer's sales and returns (xs, xt), a department's requisitions and returns (ly, lt)
// or all four; the class (exactly) and the key (goods number, name, short code); newest first.
QString deliveryCostDetailSql(const LedgerReportFilter& filter, QVariantList& binds);
// The same rows in no order, for their count and totals (empty on a server).
QString deliveryCostDetailCountingSql(const LedgerReportFilter& filter, QVariantList& binds);

// Q_Fhtj of the delivery cost's 汇总表: per goods item and partner name g_sn, ghs_name, zsl
// (quantity), zje (cost), with g_name, dw_name, gg_name, color_name, gc_name; the key does not
// apply; by goods number, then partner name. On a database file the groups are made goods
// item by goods item as the list is read.
QString deliveryCostSummarySql(const LedgerReportFilter& filter, QVariantList& binds);
// The same rows and columns in no order, for their count and totals; empty on a server.
QString deliveryCostSummaryCountingSql(const LedgerReportFilter& filter, QVariantList& binds);
