#include "stock/KcpdAudit.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "stock/KcpdLogic.h"

#include <QHash>
#include <QSqlRecord>

using namespace posting;

namespace {

// Each line's book quantity becomes the warehouse's stock now: the stock row's kc_sl (0
// without a row), or for a further line of the same goods the count of the line before it.
// A line whose book quantity changes takes the amount that follows from it.
void takeBookQuantities(PreparedStatements& st, const QString& number, const QString& warehouse) {
    const auto lines = selectRecords(QStringLiteral("select id,g_sn,pd_sl,kc_sl,pd_dj from "
                                                    "jxc_kcpdsp where gl_djh=? order by id"),
                                     {number});
    QHash<QString, double> counted;
    bool changed = false;
    for (const QSqlRecord& line : lines) {
        const QString goods = line.value(1).toString();
        const double count = line.value(2).toDouble();
        double book = 0;
        if (const auto it = counted.constFind(goods); it != counted.constEnd())
            book = *it;
        else
            book = roundTo(st.scalar(QStringLiteral("select coalesce(kc_sl,0) from jxc_kcsp "
                                                    "where g_sn=? and ck_sn=? limit 1"),
                                     {goods, warehouse})
                               .toDouble(),
                           qtyDecimals);
        counted.insert(goods, count);
        if (!line.value(3).isNull() && sameAt(line.value(3).toDouble(), book, qtyDecimals))
            continue;
        const double cost = line.value(4).toDouble();
        st.run(QStringLiteral("update jxc_kcpdsp set kc_sl=?,pd_zje=? where id=?"),
               {book, countAmount(cost, count, book), line.value(0)});
        changed = true;
    }
    if (changed) {
        const CountTotals totals = countTotals(number);
        execSql(QStringLiteral("update jxc_kcpd set pd_sl=?,kc_sl=? where gl_djh=? and "
                               "pd_status=1"),
                {totals.counted, totals.book, number});
    }
}

// One 'pd' ledger row per line, in line order, for the header row `headerId`.
void insertLedgerRows(const QString& number, qint64 headerId) {
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
                "gl_sl,gl_zje,gl_lr,gl_dzl,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,"
                "color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,"
                "gl_sqsl,gl_sqje,gl_note,id2) "
                "select 'pd',b.gl_djh,c.pd_rq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.pd_dj,"
                "jround(b.pd_sl-b.kc_sl,?),b.pd_zje,0,1,coalesce(f.u_name,''),b.a_name,c.ck_sn,"
                "e.ck_name,'','库存盘点',d.gg_name,d.color_name,b.pd_sl,'',0,0,b.pd_dj,0,?,?,0,0,"
                "c.pd_note,b.id2 "
                "from jxc_kcpdsp b join jxc_kcpd c on c.gl_djh=b.gl_djh "
                "join jxc_goods d on d.g_sn=b.g_sn join jxc_ckxx e on e.ck_sn=c.ck_sn "
                "left join jxc_user f on f.u_sn=c.u_sn "
                "where b.gl_djh=? and c.id=? order by b.id"),
            {qtyDecimals, operatorName, todayText(), number, headerId});
}

const QString kAuditQuestion = QStringLiteral("您确定要审核当前选中的单据吗！");
const QString kAuditAllQuestion =
    QStringLiteral("您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n"
                   "（如需审核某个单据，请按右键！）");

} // namespace

QString getPdMsg(const QString& number, const QString& countDate) {
    if (getScalar(QStringLiteral("select gl_kdrq from jxc_goodslist where gl_djh<>'' and "
                                 "gl_kdrq>? and g_sn in (select g_sn from jxc_kcpdsp where "
                                 "gl_djh=?) limit 1"),
                  {countDate + QStringLiteral(" 23:59:59"), number})
            .isEmpty())
        return QString();
    return QStringLiteral("在【") + countDate + QStringLiteral("】日期之后盘点的商品已发生业务，") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("不能盘点，该盘点单 ") + number +
           QStringLiteral(" 已作废！");
}

bool checkDj(const QString& number) {
    Transaction tx;
    const auto headers = selectRecords(QStringLiteral("select id,pd_status,ck_sn,pd_rq from "
                                                      "jxc_kcpd where gl_djh=? order by "
                                                      "pd_status desc,id limit 1"),
                                       {number});
    if (headers.isEmpty() || headers.first().value(1).toInt() == 1) {
        tx.commit();
        return false;
    }
    const qint64 headerId = headers.first().value(0).toLongLong();
    const QString warehouse = headers.first().value(2).toString();
    const QString date = headers.first().value(3).toString();
    // A line of goods gone from the catalogue, or a warehouse gone, would be marked audited
    // without moving any stock.
    requireMasterRows(number, QStringLiteral("jxc_kcpdsp"), warehouse);

    execSql(QStringLiteral("update jxc_kcpd set pd_status=1,pd_checker=?,pd_chkrq=? where id=?"),
            {operatorName, todayText(), headerId});
    execSql(QStringLiteral("delete from jxc_kcpd where pd_status=0 and gl_djh=?"), {number});
    execSql(QStringLiteral("update jxc_kcpdsp set id2=id where gl_djh=?"), {number});

    PreparedStatements st;
    takeBookQuantities(st, number, warehouse);
    const qint64 before = lastLedgerId();
    insertLedgerRows(number, headerId);

    const auto rows = selectRecords(QStringLiteral("select a.g_sn,a.gl_sl,b.pd_sl,b.pd_dj from "
                                                   "jxc_goodslist a join jxc_kcpdsp b on "
                                                   "b.id=a.id2 where a.id>? and a.gl_djh=? "
                                                   "order by a.id"),
                                    {before, number});
    for (const QSqlRecord& row : rows) {
        const QString goods = row.value(0).toString();
        if (st.run(QStringLiteral("update jxc_kcsp set kc_sl=? where g_sn=? and ck_sn=?"),
                   {row.value(2), goods, warehouse}) == 0)
            st.run(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn) "
                                  "values (?,?,0,?,?)"),
                   {row.value(2), row.value(3), goods, warehouse});
        st.run(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+? where g_sn=?"),
               {row.value(1), goods});
        recostGoodsLedger(goods, warehouse, date);
    }

    writeLog(QStringLiteral("库存盘点单通过") + number + QStringLiteral("审核，共") +
             QString::number(rows.size()) + QStringLiteral("个商品"));
    tx.commit();
    return true;
}

bool auditStocktake(const PendingCount& count, Prompt& prompt) {
    if (!prompt.ask(kAuditQuestion))
        return false;
    const QString message = getPdMsg(count.number, count.date);
    if (!message.isEmpty()) {
        prompt.inform(message);
        return false;
    }
    return checkDj(count.number);
}

int auditAllStocktakes(const QList<PendingCount>& counts, Prompt& prompt) {
    if (counts.isEmpty() || !prompt.ask(kAuditAllQuestion))
        return 0;
    QString messages;
    int posted = 0;
    for (const PendingCount& count : counts) {
        const QString message = getPdMsg(count.number, count.date);
        if (!message.isEmpty())
            messages += message;
        else if (checkDj(count.number))
            ++posted;
    }
    if (!messages.isEmpty())
        prompt.inform(messages);
    return posted;
}

CancelLaterResult cancelDocumentsAfterStocktake(Prompt& prompt) {
    CancelLaterResult result;
    const auto latest = selectRecords(QStringLiteral("select gl_djh,pd_rq from jxc_kcpd where "
                                                     "pd_status=1 order by pd_rq desc,id desc "
                                                     "limit 1"));
    if (latest.isEmpty())
        return result;
    const QString stocktake = latest.first().value(0).toString();
    const QString date = latest.first().value(1).toString();
    if (!prompt.ask(QStringLiteral("您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：") +
                    stocktake + QStringLiteral("，开单日期：") + date + QStringLiteral("，") +
                    QStringLiteral("\r\n\r\n") +
                    QStringLiteral("之后的所有其他业务单据，确认吗？")))
        return result;
    result.ran = true;

    // Compared as text against the bare date: rows of the count day that carry a time are
    // after it, rows of the count day without one are not.
    const auto numbers = selectRecords(
        QStringLiteral("select gl_djh from jxc_goodslist where gl_flag<>'pd' and gl_flag<>'qc' "
                       "and gl_kdrq>? group by gl_djh order by max(gl_kdrq) desc,max(id) desc"),
        {date});
    result.total = numbers.size();
    for (const QSqlRecord& row : numbers) {
        const QString number = row.value(0).toString();
        if (number.left(2).compare(QStringLiteral("PD"), Qt::CaseInsensitive) == 0)
            continue;
        if (unpostDocument(number, prompt, UnpostQuestion::Skip) == UnpostOutcome::Unposted)
            ++result.cancelled;
    }
    prompt.inform(QStringLiteral("取消审核完成，共") + QString::number(result.total) +
                  QStringLiteral("个单据，") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("取消审核 ") + QString::number(result.cancelled) +
                  QStringLiteral(" 个单据。"));
    return result;
}
