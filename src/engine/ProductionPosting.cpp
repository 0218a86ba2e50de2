/*
 * Posts production receipts and rework documents into stock within a single transaction.
 * valueProductionLines first rounds each line's unit cost and amount and sets the header's due and
 * received amounts from the line total. insertLedgerRows then copies the lines into the ledger,
 * with quantity and amount negated for rework. The ledger id taken before the insert marks the new
 * rows, and each one updates warehouse stock, reruns the goods' cost walk and adjusts jxc_goods.
 * The log entry and the commit come last, so nothing here is committed unless every line has been
 * processed.
 */
#include "engine/ProductionPosting.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerTypes.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/LedgerNumbers.h"
#include "engine/LineAmounts.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "engine/TextUtils.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"

#include <QSqlRecord>

using namespace posting;

namespace {

void insertLedgerRows(const QString& docNo, qint64 headerId, bool rework) {
    // For rework, the "-1*" prefix negates the booked quantity and amount, so a line of 5 books
    // −5. gl_sysl keeps the unsigned sc_sl.
    const QString s = rework ? QStringLiteral("-1*") : QString();
    // The department is stored in the ghs_sn and ghs_name columns. User and department are
    // left-joined, so a missing one leaves its name empty instead of dropping the line. The
    // condition on c.id limits the rows to the one header posted.
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
                "gl_sl,gl_zje,gl_lr,a_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,"
                "gl_dqkc,gl_note,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,gl_sqsl,gl_sqje,t_ph,"
                "ck_sn,ck_name,u_name) "
                "select ?,b.gl_djh,c.sc_rq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.sc_dj,%1b.sc_sl,"
                "%1b.sc_zje,0,b.a_name,c.de_sn,coalesce(g.de_name,''),d.gg_name,d.color_name,"
                "b.sc_sl,'',0,c.sc_note,0,d.g_pjjj,0,?,?,0,0,b.t_ph,c.ck_sn,e.ck_name,"
                "coalesce(f.u_name,'') "
                "from jxc_scrksp b join jxc_scrkd c on c.gl_djh=b.gl_djh join jxc_goods d on "
                "d.g_sn=b.g_sn join jxc_ckxx e on e.ck_sn=c.ck_sn left join jxc_user f on "
                "f.u_sn=c.u_sn left join jxc_dept g on g.de_sn=c.de_sn "
                "where b.gl_djh=? and c.id=? order by b.id")
                .arg(s),
            {LedgerTypes::ledgerFlagToWrite(rework ? QStringLiteral("st") : QStringLiteral("sc")),
             operatorName, todayText(), docNo, headerId});
}

void postProductionDocument(const QString& docNo, bool rework) {
    Transaction tx;
    const QSqlRecord header =
        documentHeader(QStringLiteral("jxc_scrkd"), QStringLiteral("sc_status"), docNo);
    const qint64 headerId = header.value(QStringLiteral("id")).toLongLong();
    const QString warehouse = header.value(QStringLiteral("ck_sn")).toString();
    const QString date = header.value(QStringLiteral("sc_rq")).toString();
    requireMasterRows(docNo, QStringLiteral("jxc_scrksp"), warehouse);

    // The lines are valued before the insert, so the ledger copies the rounded sc_dj and sc_zje.
    valueProductionLines(docNo, rework);
    // Rows with an id above this one are exactly those inserted next, which goodsRowsAfter reads
    // back.
    const qint64 before = lastLedgerId();
    insertLedgerRows(docNo, headerId, rework);

    const auto rows = goodsRowsAfter(before);
    PreparedStatements st;
    for (const QSqlRecord& row : rows) {
        const QString goods = row.value(0).toString();
        const double qty = row.value(1).toDouble();
        const double cost = row.value(2).toDouble();
        addWarehouseStock(st, goods, warehouse, qty, cost);
        // The walk keeps the goods' average too.
        recostGoodsLedger(goods, warehouse, date);
        // For rework, g_cgpl is decremented and g_scjj is left as it was. A receipt increments
        // g_cgpl and stores the row's cost in g_scjj.
        if (rework)
            st.run(QStringLiteral("update jxc_goods set g_kc=jround(coalesce(g_kc,0)+?,?),"
                                  "g_cgpl=coalesce(g_cgpl,0)-1 where g_sn=?"),
                   {qty, qtyDecimals, goods});
        else
            st.run(QStringLiteral("update jxc_goods set g_kc=jround(coalesce(g_kc,0)+?,?),"
                                  "g_cgpl=coalesce(g_cgpl,0)+1,g_scjj=? where g_sn=?"),
                   {qty, qtyDecimals, cost, goods});
    }

    // The count in the message is the number of ledger rows read back.
    writeLog((rework ? QStringLiteral("次品返工单") : QStringLiteral("生产入库单")) + docNo +
             QStringLiteral("通过审核，共") + QString::number(rows.size()) +
             QStringLiteral("种商品"));
    tx.commit();
}

} // namespace

void valueProductionLines(const QString& docNo, bool rework, const QString& owner) {
    Transaction tx;
    const int sign = rework ? -1 : 1;
    QVariantList binds{docNo};
    // ownerCondition appends its binds after docNo, in the same order as its text follows
    // "gl_djh=?".
    const QString ofOwner = ownerCondition(owner, binds);
    const auto lines = selectRecords(QStringLiteral("select id,sc_dj,sc_sl,sc_zje,sc_flag from "
                                                    "jxc_scrksp where gl_djh=?%1 order by id")
                                         .arg(ofOwner),
                                     binds);
    PreparedStatements st;
    double total = 0;
    for (const QSqlRecord& line : lines) {
        const double cost = roundTo(line.value(1).toDouble(), amountDecimals);
        // The amount as the document shows it, which its ledger row books.
        const double amount = keptAmount(line.value(3).toDouble());
        total += amount;
        // A line whose cost, amount and sc_flag already match is not rewritten; a null sc_flag is
        // always rewritten.
        if (cost == line.value(1).toDouble() && amount == line.value(3).toDouble() &&
            !line.value(4).isNull() && line.value(4).toInt() == sign)
            continue;
        st.run(QStringLiteral("update jxc_scrksp set sc_dj=?,sc_zje=?,sc_flag=? where id=?"),
               {cost, amount, sign, line.value(0)});
    }
    // For rework, lines of 10 and 5.5 give dueOfLines(−15.5) for both the due and the received
    // amount.
    const double stored = dueOfLines(sign * total);
    // When an owner is given, only a header that is still unposted (sc_status 0) is updated. The
    // two amounts are bound before docNo and the owner's binds, matching the placeholder order.
    execSql(QStringLiteral("update jxc_scrkd set sc_yfje=?,sc_sfje=? where gl_djh=?%1%2")
                .arg(ofOwner, owner.isEmpty() ? QString() : QStringLiteral(" and sc_status=0")),
            QVariantList{stored, stored} + binds);
    tx.commit();
}

double productionLineAmount(double unitCost, double qty) {
    // The unit cost is rounded before the multiplication, so the amount agrees with the rounded
    // sc_dj that valueProductionLines stores.
    return lineAmount(roundTo(unitCost, amountDecimals), qty);
}

void postProduction(const QString& docNo) {
    postProductionDocument(docNo, false);
}

void postRework(const QString& docNo) {
    postProductionDocument(docNo, true);
}
