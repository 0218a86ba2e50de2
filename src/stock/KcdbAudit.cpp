#include "stock/KcdbAudit.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "engine/TextUtils.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"

#include <QPair>
#include <QSqlRecord>

using namespace posting;

namespace {

const QString kTransfer = QStringLiteral("DB");

struct TransferHeader {
    qint64 id = 0;
    bool audited = false;
    QString out;
    QString in;
    QString date;
};

// The header the audit works on: an audited one when the number has one, else the newest
// pending one. id 0 when the number has no header.
TransferHeader headerOf(const QString& number) {
    const auto rows = selectRecords(QStringLiteral("select id,db_status,ck_out,ck_in,db_dbrq from "
                                                   "jxc_kcdbd where gl_djh=? order by "
                                                   "db_status desc,id desc limit 1"),
                                    {number});
    if (rows.isEmpty())
        return {};
    const QSqlRecord& r = rows.first();
    return {r.value(0).toLongLong(), r.value(1).toInt() == 1, r.value(2).toString(),
            r.value(3).toString(), r.value(4).toString()};
}

// One 'db' ledger row per line of the header `headerId` in one warehouse, in line order:
// inbound rows (sign 1) in ck_in, outbound rows (sign -1) in ck_out.
void insertLedgerRows(const QString& number, qint64 headerId, int sign) {
    const bool inbound = sign > 0;
    const QVariant qty = qtyDecimals;
    execSql(
        QStringLiteral(
            "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
            "gl_sl,gl_zje,gl_lr,gl_dzl,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,"
            "color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,"
            "gl_sqsl,gl_sqje,gl_note) "
            "select 'db',b.gl_djh,c.db_dbrq,b.g_sn,d.g_name,d.g_jm,d.dw_name,coalesce(b.db_dj,0),"
            "?*jround(coalesce(b.db_sl,0),?),?*jround(coalesce(b.db_dj,0)*coalesce(b.db_sl,0),?),"
            "0,1,coalesce(f.u_name,''),b.a_name,e.ck_sn,e.ck_name,'',?,d.gg_name,d.color_name,"
            "jround(coalesce(b.db_sl,0),?),'',0,0,d.g_pjjj,0,?,?,0,0,c.db_note "
            "from jxc_dbsp b join jxc_kcdbd c on c.gl_djh=b.gl_djh "
            "join jxc_goods d on d.g_sn=b.g_sn join jxc_ckxx e on e.ck_sn=c.%1 "
            "left join jxc_user f on f.u_sn=c.u_sn "
            "where b.gl_djh=? and c.id=? order by b.id")
            .arg(inbound ? QStringLiteral("ck_in") : QStringLiteral("ck_out")),
        {sign, qty, sign, amountDecimals,
         inbound ? QStringLiteral("调拨入库") : QStringLiteral("调拨出库"), qty, operatorName,
         todayText(), number, headerId});
}

// The outbound warehouse's test: '' or the message of the goods first short.
QString shortStock(const QString& number, const QString& warehouse) {
    return negativeStockMessage(number, warehouse, kTransfer);
}

} // namespace

namespace kcdb {

AuditOutcome checkDj(const QString& number, Prompt& prompt) {
    TransferHeader header = headerOf(number);
    if (header.id == 0 || header.audited)
        return AuditOutcome::NotPending;
    if (header.out == header.in) {
        prompt.inform(QStringLiteral("调出仓库与调入仓库不能相同！"));
        return AuditOutcome::Refused;
    }
    // Asked before the transaction, so that no write lock waits on the operator.
    const QString question = shortStock(number, header.out);
    if (!question.isEmpty()) {
        if (!toBool(paraAllowNegativeStock)) {
            prompt.inform(question);
            return AuditOutcome::Refused;
        }
        if (!prompt.ask(question))
            return AuditOutcome::Declined;
    }

    Transaction tx;
    header = headerOf(number);
    if (header.id == 0 || header.audited) {
        tx.commit();
        return AuditOutcome::NotPending;
    }
    // Stock may have left the warehouse while the operator read the question.
    if (!toBool(paraAllowNegativeStock)) {
        const QString refusal = shortStock(number, header.out);
        if (!refusal.isEmpty()) {
            prompt.inform(refusal);
            return AuditOutcome::Refused;
        }
    }
    requireMasterRows(number, QStringLiteral("jxc_dbsp"), header.out);
    requireMasterRows(number, QStringLiteral("jxc_dbsp"), header.in);

    execSql(QStringLiteral("update jxc_kcdbd set db_status=1,db_checker=?,db_chkrq=? where id=?"),
            {operatorName, todayText(), header.id});
    posting::deletePendingCopies(QStringLiteral("jxc_kcdbd"), QStringLiteral("db_status"), number,
                                 header.id);

    const qint64 before = lastLedgerId();
    insertLedgerRows(number, header.id, 1);
    insertLedgerRows(number, header.id, -1);

    PreparedStatements st;
    QList<QPair<QString, QString>> walks; // goods and warehouse, in ledger order
    const auto rows = selectRecords(QStringLiteral("select g_sn,ck_sn,gl_sl,gl_dj from "
                                                   "jxc_goodslist where id>? and gl_djh=? "
                                                   "order by id"),
                                    {before, number});
    for (const QSqlRecord& row : rows) {
        const QString goods = row.value(0).toString();
        const QString warehouse = row.value(1).toString();
        if (st.run(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+(?) where ck_sn=? and g_sn=?"),
                   {row.value(2), warehouse, goods}) == 0)
            st.run(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn) "
                                  "values (?,?,0,?,?)"),
                   {row.value(2), row.value(3), goods, warehouse});
        const QPair<QString, QString> walk{goods, warehouse};
        if (!walks.contains(walk))
            walks.append(walk);
    }
    for (const auto& walk : walks)
        recostGoodsLedger(walk.first, walk.second, header.date);

    writeLog(QStringLiteral("增加已审核库存调拨单") + number + QStringLiteral("，共") +
             QString::number(rows.size() / 2) + QStringLiteral("种商品"));
    tx.commit();
    return AuditOutcome::Posted;
}

} // namespace kcdb

QString auditTransfer(qint64 headerId, Prompt& prompt) {
    const QString number = getScalar(
        QStringLiteral("select gl_djh from jxc_kcdbd where id=? and db_status=0"), {headerId});
    if (number.isEmpty())
        return QString();
    return kcdb::checkDj(number, prompt) == kcdb::AuditOutcome::Posted ? number : QString();
}

UnpostOutcome unauditTransfer(const QString& number, Prompt& prompt) {
    if (!getScalar(QStringLiteral("select gl_djh from jxc_kcdbd where db_status=0 and gl_djh=?"),
                   {number})
             .isEmpty())
        return UnpostOutcome::Refused;
    return unpostTransfer(number, prompt);
}
