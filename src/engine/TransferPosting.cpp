/*
 * Posts an audited transfer by fixing each line's amount, writing one inbound and one outbound
 * ledger row per line, moving each warehouse's stock by those rows, and re-costing each goods
 * item's ledger in the warehouses touched, starting from the transfer date. The helper builds the
 * ledger rows from the transfer's header and lines, the goods and the warehouse. postTransfer then
 * reads back only the rows it added, found by id above the last ledger id taken before the
 * inserts. All writes share one Transaction, committed only at the end.
 */
#include "engine/TransferPosting.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerTypes.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/LineAmounts.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "engine/SettledPeriod.h"
#include "platform/DateText.h"

#include <QHash>
#include <QPair>
#include <QSqlRecord>

using namespace posting;

namespace {

// One 'db' ledger row per line of the header `headerId` in one warehouse, in line order:
// inbound rows (sign 1) in ck_in, outbound rows (sign -1) in ck_out.
void insertLedgerRows(const QString& number, qint64 headerId, int sign) {
    // The sign picks the warehouse column and multiplies quantity and amount. For a line of 3 at
    // 2.5, the inbound row books 3 and 7.5, the outbound row books -3 and -7.5, and gl_sysl keeps
    // the unsigned 3 in both.
    const bool inbound = sign > 0;
    const QVariant qty = qtyDecimals;
    execSql(
        QStringLiteral(
            "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
            "gl_sl,gl_zje,gl_lr,gl_dzl,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,"
            "color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,"
            "gl_sqsl,gl_sqje,gl_note) "
            "select ?,b.gl_djh,c.db_dbrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,coalesce(b.db_dj,0),"
            "?*jround(coalesce(b.db_sl,0),?),?*jround(coalesce(b.db_dj,0)*coalesce(b.db_sl,0),?),"
            "0,1,coalesce(f.u_name,''),b.a_name,e.ck_sn,e.ck_name,'',?,d.gg_name,d.color_name,"
            "jround(coalesce(b.db_sl,0),?),'',0,0,d.g_pjjj,0,?,?,0,0,c.db_note "
            "from jxc_dbsp b join jxc_kcdbd c on c.gl_djh=b.gl_djh "
            "join jxc_goods d on d.g_sn=b.g_sn join jxc_ckxx e on e.ck_sn=c.%1 "
            "left join jxc_user f on f.u_sn=c.u_sn "
            "where b.gl_djh=? and c.id=? order by b.id")
            .arg(inbound ? QStringLiteral("ck_in") : QStringLiteral("ck_out")),
        {LedgerTypes::ledgerFlagToWrite(QStringLiteral("db")), sign, qty, sign, amountDecimals,
         inbound ? QStringLiteral("调拨入库") : QStringLiteral("调拨出库"), qty, operatorName,
         todayText(), number, headerId});
}

} // namespace

void postTransfer(const QString& docNo, qint64 headerId, const QString& date) {
    Transaction tx;
    requireOpenPeriod(date);
    // Taken before any insert, so the select below finds only this posting's ledger rows.
    const qint64 before = lastLedgerId();
    // The lines keep their amounts as they are shown, as their ledger rows book them.
    execSql(QStringLiteral("update jxc_dbsp set db_zje=%1 where gl_djh=?")
                .arg(keptAmountSql(QStringLiteral("coalesce(db_dj,0)*coalesce(db_sl,0)"))),
            {docNo});
    // Inbound rows are inserted before outbound ones, so every inbound row has a lower id than
    // every outbound row.
    insertLedgerRows(docNo, headerId, 1);
    insertLedgerRows(docNo, headerId, -1);

    PreparedStatements st;
    // Per goods item its warehouses to walk from the transfer's date: the outbound one first,
    // whose walk hands the value that leaves to the inbound rows.
    QList<QString> goodsInOrder;
    QHash<QString, QList<QPair<QString, QString>>> walks;
    const auto rows = selectRecords(QStringLiteral("select g_sn,ck_sn,gl_sl,gl_dj from "
                                                   "jxc_goodslist where id>? and gl_djh=? "
                                                   "order by id"),
                                    {before, docNo});
    for (const QSqlRecord& row : rows) {
        const QString goods = row.value(0).toString();
        const QString warehouse = row.value(1).toString();
        addWarehouseStock(st, goods, warehouse, row.value(2), row.value(3));
        // A QHash iterates in no fixed order, so this list keeps the goods in the order their rows
        // were first read.
        if (!walks.contains(goods))
            goodsInOrder << goods;
        QList<QPair<QString, QString>>& starts = walks[goods];
        const QPair<QString, QString> start{warehouse, date};
        // The date never changes within the loop, so each warehouse gets at most one walk start
        // per goods item.
        if (starts.contains(start))
            continue;
        // A negative quantity marks the outbound row. Its warehouse goes to the front so that its
        // walk runs before the inbound one.
        if (row.value(2).toDouble() < 0)
            starts.prepend(start);
        else
            starts.append(start);
    }
    for (const QString& goods : goodsInOrder)
        walkGoodsPairs(goods, walks.value(goods));

    // Each line wrote two rows, so half the row count is the number of lines.
    writeLog(QStringLiteral("增加已审核库存调拨单") + docNo + QStringLiteral("，共") +
             QString::number(rows.size() / 2) + QStringLiteral("种商品"));
    tx.commit();
}
