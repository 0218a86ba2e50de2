#include "production/BmthLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocNumbers.h"
#include "documents/PendingDocs.h"
#include "engine/DeptPosting.h"
#include "engine/Globals.h"
#include "engine/LineAmounts.h"
#include "engine/Parameters.h"
#include "engine/ReturnCost.h"
#include "engine/SettledRequisitions.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "production/DeptKinds.h"

#include <QSqlRecord>

namespace bmth {

QString availableExpression() {
    return QStringLiteral(
        "(b.ly_sl-coalesce(b.ly_hhsl,0)-coalesce(b.ly_qxsl,0)-coalesce((select sum(r.ly_sl) "
        "from jxc_bmlysp r join jxc_bmlyd h on h.gl_djh=r.gl_djh where h.ly_status=0 and "
        "h.ly_flag=-1 and r.id2=b.id and r.gl_djh<>?),0))");
}

namespace {

// The return's lines by the requisition line they return: the line (b, null when it is
// gone), its header when audited (c), and the requisition's date, whatever its status.
QList<QSqlRecord> returnedLines(const QString& number, const QString& owner) {
    QVariantList binds{number, number};
    const QString ownLines = ownerCondition(owner, binds);
    return selectRecords(
        QStringLiteral("select x.g_sn,x.sl,b.gl_djh,%1 as avail,c.ly_status,c.ly_flag,b.id,"
                       "x.gl_djh2,x.id2,(select max(h.ly_rq) from jxc_bmlyd h where "
                       "h.gl_djh=b.gl_djh) as ly_rq from (select id2,g_sn,sum(ly_sl) as sl,"
                       "max(gl_djh2) as gl_djh2 from jxc_bmlysp where gl_djh=?%2 group by id2,"
                       "g_sn) x left join jxc_bmlysp b on b.id=x.id2 left join jxc_bmlyd c on "
                       "c.gl_djh=b.gl_djh and c.ly_status=1 order by x.g_sn")
            .arg(availableExpression(), ownLines),
        binds);
}

// Whether the line's requisition stands for a return dated `date`: the requisition line is
// there or a settlement removed it, and the return is not dated before it.
bool sourceStands(const QSqlRecord& r, const QString& date, Prompt& prompt) {
    const QString goods = r.value(0).toString();
    const QString requisition = r.value(7).toString();
    QString requisitionDate = r.value(9).toString();
    if (r.value(6).isNull()) {
        // Gone: a settlement took it with what was open on it, and the return comes back at
        // its own line's cost; gone otherwise, there is nothing to return to.
        const std::optional<QString> settled =
            settledRequisitionDate(r.value(8).toLongLong(), requisition);
        if (!settled) {
            prompt.inform(QStringLiteral("退回的领用单已不存在！\r\n\r\n“") + goods +
                          QStringLiteral("”：领用单") + requisition +
                          QStringLiteral("已被删除，不能退回。"));
            return false;
        }
        requisitionDate = *settled;
    }
    if (!requisitionDate.isEmpty() && date.left(10) < requisitionDate.left(10)) {
        prompt.inform(QStringLiteral("退回日期不能早于领用日期！\r\n\r\n“") + goods +
                      QStringLiteral("”：领用单") + requisition + QStringLiteral("的日期为") +
                      requisitionDate.left(10) + QStringLiteral("，退回单的日期为") +
                      date.left(10) + QStringLiteral("。"));
        return false;
    }
    return true;
}

// The date a return's header holds.
QString headerDate(qint64 headerId) {
    return getScalar(QStringLiteral("select ly_rq from jxc_bmlyd where id=?"), {headerId});
}

} // namespace

bool returnSourcesStand(const QString& number, const QString& date, Prompt& prompt) {
    for (const QSqlRecord& r : returnedLines(number, {}))
        if (!sourceStands(r, date, prompt))
            return false;
    return true;
}

bool returnWithinOpen(const QString& number, const QString& owner, const QString& date,
                      Prompt& prompt) {
    for (const QSqlRecord& r : returnedLines(number, owner)) {
        if (!sourceStands(r, date, prompt))
            return false;
        if (r.value(6).isNull())
            continue; // settled: what was open on it is no longer measured
        const QString goods = r.value(0).toString();
        const double qty = r.value(1).toDouble();
        const bool audited = r.value(4).toInt() == 1 && r.value(5).toInt() == 1;
        if (!audited) {
            // Its requisition went back to pending: nothing of it is out to come back.
            prompt.inform(QStringLiteral("退回的领用单未审核！\r\n\r\n“") + goods +
                          QStringLiteral("”：领用单") + r.value(2).toString() +
                          QStringLiteral("未审核，不能退回。"));
            return false;
        }
        const double available = r.value(3).toDouble();
        if (roundTo(qty, qtyDecimals) <= roundTo(available, qtyDecimals))
            continue;
        prompt.inform(
            QStringLiteral("退回数量不能大于剩余数量！\r\n\r\n“") + goods +
            QStringLiteral("”：领用单") + r.value(2).toString() + QStringLiteral("剩余数量") +
            numberText(roundTo(qMax(0.0, available), qtyDecimals)) + QStringLiteral("。"));
        return false;
    }
    return true;
}

bool checkDj(const QString& number, Prompt& prompt) {
    const auto withinOpen = [&](qint64 headerId) {
        return returnWithinOpen(number, {}, headerDate(headerId), prompt);
    };
    // Asked again inside the audit's transaction: a requisition another operator un-audited or
    // deleted meanwhile leaves nothing for the return to bring back.
    return dept::auditDocument(number, prompt, withinOpen, postDeptReturn, withinOpen);
}

QString wholeReturn(const QString& requisition, const QString& number, const QString& date,
                    bool keepLines) {
    Transaction tx;
    const QString own = ensureOwnNumber(bmthKind(), number, date);
    if (!keepLines)
        execSql(QStringLiteral("delete from jxc_bmlysp where gl_djh=? and a_name=?"),
                {own, operatorName});
    // What is still available, at the quantity decimals.
    const auto open = selectRecords(
        QStringLiteral(
            "select x.id,x.g_sn,jround(x.avail,?),x.t_ph from (select b.*,%1 as avail "
            "from jxc_bmlysp b join jxc_bmlyd h on h.gl_djh=b.gl_djh and "
            "h.ly_status=1 and h.ly_flag=1 where b.gl_djh=?) x where jround(x.avail,?)>0 "
            "order by x.id")
            .arg(availableExpression()),
        {qtyDecimals, own, requisition, qtyDecimals});
    DocTarget target;
    target.number = own;
    target.date = date;
    for (const QSqlRecord& r : open) {
        const double qty = r.value(2).toDouble();
        const ReturnLineCost cost =
            returnLineCost(r.value(0).toLongLong(), requisition, qty, target);
        execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,ly_sl,ly_dj,ly_zje,g_sn,a_name,"
                               "ly_flag,t_ph,ly_hhsl,ly_qxsl,gl_djh2,id2) values "
                               "(?,?,?,?,?,?,-1,?,0,0,?,?)"),
                {own, qty, cost.price, cost.amount, r.value(1), operatorName, r.value(3),
                 requisition, r.value(0)});
    }
    tx.commit();
    return own;
}

bool cancelReturn(const QString& requisition, Prompt& prompt) {
    if (!prompt.ask(QStringLiteral("您的操作将取消当前单据所有未退回的商品，\r\n\r\n"
                                   "将当前单据未退回的商品作为消耗品处理，\r\n\r\n"
                                   "无需退回，确认吗？")))
        return false;
    Transaction tx;
    const auto rows = selectRecords(
        QStringLiteral("select b.id,%1 from jxc_bmlysp b where b.gl_djh=? and b.ly_flag=1")
            .arg(availableExpression()),
        {QStringLiteral(""), requisition});
    // What is open, at the quantity decimals: a difference of quantities leaves crumbs.
    for (const QSqlRecord& r : rows)
        if (const double open = roundTo(r.value(1).toDouble(), qtyDecimals); open > 0)
            execSql(QStringLiteral("update jxc_bmlysp set ly_qxsl=jround(coalesce(ly_qxsl,0)+?,?) "
                                   "where id=?"),
                    {open, qtyDecimals, r.value(0)});
    tx.commit();
    return true;
}

ReturnLineCost returnLineCost(qint64 requisitionLine, const QString& requisition, double qty,
                              const DocTarget& target, qint64 lineId) {
    if (const auto taken = requisitionLineTaken(requisitionLine, requisition)) {
        // The return's own lines of the requisition line before the one at hand.
        QVariantList binds{target.number, requisitionLine};
        QString own = ownerCondition(target.pending ? QString() : operatorName, binds);
        if (lineId != 0) {
            own += QStringLiteral(" and id<?");
            binds << lineId;
        }
        const double before =
            getScalar(QStringLiteral("select coalesce(sum(ly_sl),0) from jxc_bmlysp where "
                                     "gl_djh=? and ly_flag=-1 and id2=?%1")
                          .arg(own),
                      binds)
                .toDouble();
        const double back =
            returnedAhead(requisitionLine, requisition, returnPlace(bmthKind(), target)) + before;
        return {taken->price, taken->amountFor(qty, roundTo(back, qtyDecimals))};
    }
    const double price =
        getScalar(QStringLiteral("select ly_dj from jxc_bmlysp where id=?"), {requisitionLine})
            .toDouble();
    return {price, lineAmount(price, qty)};
}

LineValues proposeReturnLine(const QString& requisitionLine, const DocTarget& target) {
    LineValues line;
    const auto rows = selectRecords(
        QStringLiteral("select b.g_sn,b.ly_dj,%1,b.gl_djh,b.t_ph from jxc_bmlysp b where b.id=?")
            .arg(availableExpression()),
        {target.number, requisitionLine.toLongLong()});
    if (rows.isEmpty())
        return line;
    const QSqlRecord& r = rows.first();
    line.goods = r.value(0).toString();
    // What is left, at the quantity decimals (a difference of quantities leaves crumbs).
    line.qty = qMax(0.0, roundTo(r.value(2).toDouble(), qtyDecimals));
    const ReturnLineCost cost =
        returnLineCost(requisitionLine.toLongLong(), r.value(3).toString(), line.qty, target);
    line.price = cost.price;
    line.amount = cost.amount;
    line.extra = {{QStringLiteral("id2"), requisitionLine.toLongLong()},
                  {QStringLiteral("gl_djh2"), r.value(3)}};
    return line;
}

} // namespace bmth
