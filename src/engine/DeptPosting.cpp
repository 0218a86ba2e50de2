/*
 * Posts an audited department requisition or department return into the stock ledger inside one
 * transaction. postDepartmentDocument reads the header, checks the master rows, prepares the
 * lines, inserts one ledger row per line, then walks the new rows to move stock and, for returns,
 * raise the source lines' returned quantity. Each goods item touched is then re-costed from the
 * document's date and the audit is logged. The steps run in a fixed order: line prices and id2 are
 * written before the ledger insert copies them.
 */
#include "engine/DeptPosting.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerTypes.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "engine/ReturnCost.h"
#include "platform/DateText.h"

#include <QSqlRecord>
#include <QStringList>

using namespace posting;

namespace {

// The insert copies each line's price, quantity and amount from jxc_bmlysp as they stand, so any
// rewrite of those lines must come before this call.
void insertLedgerRows(const QString& number, qint64 headerId, bool deptReturn) {
    const QString flag = deptReturn ? QStringLiteral("lt") : QStringLiteral("ly");
    // Put in front of ly_sl and ly_zje only: a return line of 3 gets gl_sl -3 while gl_sysl keeps
    // 3.
    const QString s = deptReturn ? QStringLiteral("-1*") : QString();
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
                "gl_sl,gl_zje,gl_lr,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,"
                "color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,"
                "gl_sqsl,gl_sqje,gl_note,t_ph,id2) "
                "select ?,b.gl_djh,c.ly_rq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.ly_dj,%1b.ly_sl,"
                "%1b.ly_zje,0,coalesce(f.u_name,''),b.a_name,c.ck_sn,e.ck_name,c.de_sn,"
                "coalesce(g.de_name,''),d.gg_name,d.color_name,b.ly_sl,'',0,0,d.g_pjjj,0,?,?,0,0,"
                "c.ly_note,b.t_ph,b.id2 "
                "from jxc_bmlysp b join jxc_bmlyd c on c.gl_djh=b.gl_djh join jxc_goods d on "
                "d.g_sn=b.g_sn join jxc_ckxx e on e.ck_sn=c.ck_sn left join jxc_user f on "
                "f.u_sn=c.u_sn left join jxc_dept g on g.de_sn=c.de_sn "
                "where b.gl_djh=? and c.id=? order by b.id")
                .arg(s),
            {LedgerTypes::ledgerFlagToWrite(flag), operatorName, todayText(), number, headerId});
}

// A return comes back at what the requisition line it returns took out (deptReturnBookings);
// a line whose requisition line knows no cost keeps the cost it was saved with. The header's
// total follows its lines.
void returnAtRequisitionCost(const QString& number, qint64 headerId, const QString& date) {
    PreparedStatements st;
    for (const ReturnLineBooking& b : deptReturnBookings(number, {date, number, headerId, false}))
        if (b.known)
            st.run(QStringLiteral("update jxc_bmlysp set ly_dj=?,ly_zje=? where id=?"),
                   {b.line.price, b.line.amount, b.line.id});
    // The header total is the negated sum of its lines, 0 when no line is left: lines of 40 and 80
    // give -120.
    execSql(QStringLiteral("update jxc_bmlyd set ly_zje=-coalesce((select sum(ly_zje) from "
                           "jxc_bmlysp where gl_djh=?),0) where id=?"),
            {number, headerId});
}

void postDepartmentDocument(const QString& docNo, bool deptReturn) {
    Transaction tx;
    const QSqlRecord header =
        documentHeader(QStringLiteral("jxc_bmlyd"), QStringLiteral("ly_status"), docNo);
    const qint64 headerId = header.value(QStringLiteral("id")).toLongLong();
    const QString warehouse = header.value(QStringLiteral("ck_sn")).toString();
    const QString date = header.value(QStringLiteral("ly_rq")).toString();
    // Checked before any write, so a refusal leaves nothing to undo.
    requireMasterRows(docNo, QStringLiteral("jxc_bmlysp"), warehouse);

    if (!deptReturn)
        // Open for returns; the returned quantity is what audited returns hold on the line.
        execSql(QStringLiteral(
                    "update jxc_bmlysp set id2=id,ly_qxsl=0,ly_hhsl=coalesce((select "
                    "jround(sum(r.ly_sl),?) from jxc_bmlysp r join jxc_bmlyd h on "
                    "h.gl_djh=r.gl_djh where h.ly_status=1 and h.ly_flag=-1 and r.ly_flag=-1 and "
                    "r.id2=jxc_bmlysp.id),0) where gl_djh=?"),
                {qtyDecimals, docNo});

    if (deptReturn)
        returnAtRequisitionCost(docNo, headerId, date);

    // The id taken before the insert lets the select below pick exactly the rows just added for
    // this number, in the same line order.
    const qint64 before = lastLedgerId();
    insertLedgerRows(docNo, headerId, deptReturn);
    const auto rows =
        selectRecords(QStringLiteral("select g_sn,gl_sl,gl_dj,id2 from jxc_goodslist where id>? "
                                     "and gl_djh=? order by id"),
                      {before, docNo});
    PreparedStatements st;
    QStringList goodsInOrder;
    for (const QSqlRecord& row : rows) {
        const QString goods = row.value(0).toString();
        // The discount line moves no stock and is not re-costed.
        if (goods == kDiscountGoods)
            continue;
        // The ledger's quantity is an issue: stock moves by its negation.
        const double delta = -row.value(1).toDouble();
        moveStock(st, goods, warehouse, delta, row.value(2));
        // For a return delta is positive (gl_sl -3 gives +3) and row id2 is the requisition line,
        // whose ly_hhsl grows by 3.
        if (deptReturn)
            st.run(QStringLiteral("update jxc_bmlysp set ly_hhsl=jround(coalesce(ly_hhsl,0)+(?),"
                                  "?) where id=?"),
                   {delta, qtyDecimals, row.value(3)});
        // Each goods item is re-costed once, after every line's stock move, and in first-seen
        // order.
        if (!goodsInOrder.contains(goods))
            goodsInOrder << goods;
    }
    for (const QString& goods : goodsInOrder)
        recostGoodsLedger(goods, warehouse, date);

    // The count n is the number of ledger rows inserted, the discount row included.
    writeLog((deptReturn ? QStringLiteral("部门退回单") : QStringLiteral("部门领用单")) + docNo +
             QStringLiteral("通过审核，共") + QString::number(rows.size()) +
             QStringLiteral("种商品"));
    // A DbError thrown before this point leaves tx uncommitted.
    tx.commit();
}

} // namespace

void postRequisition(const QString& docNo) {
    postDepartmentDocument(docNo, false);
}

void postDeptReturn(const QString& docNo) {
    postDepartmentDocument(docNo, true);
}
