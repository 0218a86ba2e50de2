#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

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

// The same in two parts, for a window that reads outside its own thread: where the figures are
// read whole before any is written (readsAside: from the kept running totals, as over long
// periods once the month-end figures are built, or from the ledger alone where those are not
// kept), read() only reads them in a snapshot (on the connection the calling thread's statements
// run on, DataAccess.h), and write() then writes them as collectMovementSummary does, in the
// window's thread; otherwise read() does nothing and write() collects them whole. write() reads
// them again where read() found the kept figures changed from what the decision took.
// The collection is made and written in the window's thread; read() may run on a thread aside
// (DmQuery::openAfterReading), between the two.
class MovementSummaryCollection {
public:
    MovementSummaryCollection(const MovementSummaryFilter& filter, const QString& operatorName);
    ~MovementSummaryCollection();
    MovementSummaryCollection(const MovementSummaryCollection&) = delete;
    MovementSummaryCollection& operator=(const MovementSummaryCollection&) = delete;

    bool readsAside() const { return m_readsAside; }
    void read();
    void write();

private:
    struct Figures;
    MovementSummaryFilter m_filter;
    QString m_operator;
    bool m_readsAside = false;
    bool m_wide = false;
    std::unique_ptr<Figures> m_read;
};

// Q_Jxchz over the operator's scratch rows: g_sn, gl_kc, gl_kczje (opening), rksl, rkzje,
// cksl, ckzje, glkc, glkczje (closing), cgje (重估金额: at cost what the period revalued, so
// that gl_kczje + rkzje - ckzje + cgje = glkczje; null otherwise), gc_name, g_name, dw_name,
// gg_name, color_name; the goods of the key and class, by goods number. At cost without the
// discount item, which holds no stock.
QString movementSummarySql(const MovementSummaryFilter& filter, const QString& operatorName,
                           QVariantList& binds);
