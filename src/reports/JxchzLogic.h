#pragma once

#include <QString>
#include <QVariantList>

// The movement summary (进销存汇总表): per goods item the balance at the start of a period
// (上期结存), what came in (本期入库) and went out (本期出库) in it, and the balance at its end
// (期末存量), each as quantity and amount. The figures are collected into the operator's rows
// of the scratch table jxc_jxchz (a_name = the operator's name; every collection first
// deletes the operator's rows), one row per goods item, and shown from there.

struct MovementSummaryFilter {
    QString from;           // "yyyy-MM-dd"
    QString to;             // "yyyy-MM-dd"; extended to the end of the day
    QString classSn{};      // gc_sn; only goods of exactly that class; empty for all
    QString key{};          // 商品相关信息 as typed
    QString warehouse{};    // ck_sn; empty for 所有仓库
    bool periodOnly = true; // 统计本期: only goods with ledger rows in the period
    bool atCost = false;    // 按成本价统计: sales and customer returns at cost
};

// Replaces the operator's scratch rows by the summary's, one row per goods item: what
// came in and went out in the period, and the balances of its warehouses' last ledger rows
// before the period (opening) and up to its end (closing), on a database file through the
// month-end balances it keeps (MonthBalances.h) where they are built. Under
// 统计本期 the goods are those with a ledger row in the period, in every warehouse of the
// scope, so a warehouse where the item did not move still counts at both ends. The discount
// item "00000000" shows only its purchase discounts as received and its sales discounts as
// issued amounts. Written in one transaction; where the figures come from the ledger alone
// (a file without kept month-end figures) they are read first in a snapshot, without the
// write lock.
void collectMovementSummary(const MovementSummaryFilter& filter, const QString& operatorName);

// Q_Jxchz over the operator's scratch rows: g_sn, gl_kc, gl_kczje (opening), rksl, rkzje,
// cksl, ckzje, glkc, glkczje (closing), gc_name, g_name, dw_name, gg_name, color_name; the
// goods of the key and class, by goods number.
QString movementSummarySql(const MovementSummaryFilter& filter, const QString& operatorName,
                           QVariantList& binds);
