#pragma once

#include <QString>
#include <QVariantList>

// The query tab's statements over the stock ledger that the document windows share: the
// summary per goods (汇总表) and the rows (明细表) of one kind of posted line (gl_flag) of a
// period, limited to the parties a filter matches and to the warehouses the operator may
// see, and the ledger rows of one document. Each appends the values of its ?s to binds in
// the order they stand.

// A piece of SQL with the values of its ?s.
struct SqlPart {
    QString sql;
    QVariantList binds;
};

// The parties of the query: a select of their numbers, which the ledger holds in ghs_sn
// (suppliers, customers or departments): "select s.ghs_sn from jxc_ghsxx s where ...".
using PartyNumbers = SqlPart;

// The 汇总表: "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,
// b.sl,b.zje": the quantity and amount of the period's rows of the flag, per goods, in goods
// order.
// Over most of the ledger's dates on a database file, each goods item's totals are made when
// the list reaches it.
QString ledgerSummarySql(const QString& flag, const PartyNumbers& parties, const QString& from,
                         const QString& to, QVariantList& binds);
// The same rows and columns in no order, for their count and totals, where the list is made
// goods item by goods item; else empty (the shown statement counts as fast itself).
QString ledgerSummaryCountingSql(const QString& flag, const PartyNumbers& parties,
                                 const QString& from, const QString& to, QVariantList& binds);

// The 明细表: the period's rows of the flag (a.* and the further columns, ",a.gl_lr as lr")
// that belong to a document, in id order.
QString ledgerDetailsSql(const QString& flag, const PartyNumbers& parties, const QString& from,
                         const QString& to, QVariantList& binds, const QString& extraColumns = {});

// What counts and totals the 明细表 of ledgerDetailsSql faster: the same rows found through
// the kinds' index, where the shown statement reads them in id order; empty where the shown
// statement counts as fast itself.
QString ledgerDetailsCountingSql(const QString& flag, const PartyNumbers& parties,
                                 const QString& from, const QString& to, QVariantList& binds,
                                 const QString& extraColumns = {});

// The ledger rows of one document, with gl_sl as sl and gl_zje as zje (detail of 单据表).
// Binds: number.
QString documentLedgerSql();
