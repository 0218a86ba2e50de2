/*
 * Audits pending stocktakes one at a time or all together, and un-audits every document dated
 * after the latest audited stocktake. auditStocktake and auditAllStocktakes turn each header id
 * into a number with stocktakeNumberOf and check it with auditRefusal (settled period first, then
 * getPdMsg's later-business check). Each stocktake that passes goes to auditPendingStocktake,
 * which marks the header audited, removes pending copies and posts the stocktake in one
 * Transaction. cancelDocumentsAfterStocktake reads the latest audited stocktake, asks once, then
 * un-posts each later document, newest first, without asking again per document.
 */
#include "stock/KcpdAudit.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/PostingSupport.h"
#include "engine/SettledPeriod.h"
#include "engine/StocktakePosting.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"
#include "stock/KcpdLogic.h"

#include <QSqlRecord>

namespace {

const QString kAuditQuestion = QStringLiteral("您确定要审核当前选中的单据吗！");
const QString kAuditAllQuestion =
    QStringLiteral("您的操作将审核当前所有未审核的单据，确认吗？\r\n\r\n"
                   "（如需审核某个单据，请按右键！）");

} // namespace

QString getPdMsg(const QString& number, const QString& countDate) {
    if (!countedGoodsHaveLaterBusiness(number, countDate))
        return QString();
    // The message names the count day and the number, so each message gathered by
    // auditAllStocktakes still identifies its stocktake.
    return QStringLiteral("在【") + countDate + QStringLiteral("】日期之后盘点的商品已发生业务，") +
           QStringLiteral("\r\n\r\n") + QStringLiteral("不能盘点，该盘点单 ") + number +
           QStringLiteral(" 已作废！");
}

namespace {

// Why a pending count may not be audited: its date lies in the settled period, or business
// after it voided it; '' when it may.
QString auditRefusal(const QString& number, const QString& date) {
    // The settled-period refusal comes first, and the later-business query runs only when it is
    // empty, so a settled stocktake that also has later business shows only the settled message.
    const QString closed = documentSettledRefusal(number, SettledStep::Audit);
    return closed.isEmpty() ? getPdMsg(number, date) : closed;
}

} // namespace

bool auditPendingStocktake(const QString& number) {
    Transaction tx;
    // Sorting by pd_status desc puts an audited row of the number first, so if any row with this
    // number is audited, the audit is refused; among pending rows, the lowest id becomes the
    // header.
    const auto headers = selectRecords(QStringLiteral("select id,pd_status from "
                                                      "jxc_kcpd where gl_djh=? order by "
                                                      "pd_status desc,id limit 1"),
                                       {number});
    // The empty transaction is committed and false is returned, so auditAllStocktakes does not
    // count this stocktake.
    if (headers.isEmpty() || headers.first().value(1).toInt() == 1) {
        tx.commit();
        return false;
    }
    const qint64 headerId = headers.first().value(0).toLongLong();
    execSql(QStringLiteral("update jxc_kcpd set pd_status=1,pd_checker=?,pd_chkrq=? where id=?"),
            {operatorName, todayText(), headerId});
    // Other pending header rows of the number are removed, and headerId identifies the one that
    // stays.
    posting::deletePendingCopies(QStringLiteral("jxc_kcpd"), QStringLiteral("pd_status"), number,
                                 headerId);
    // Posting happens before the commit, so the status change and the stock changes are committed
    // together.
    postStocktake(number);
    tx.commit();
    return true;
}

QString stocktakeNumberOf(qint64 headerId) {
    return resolveDocNoClashFor(QStringLiteral("PD"), headerId);
}

bool auditStocktake(const PendingDoc& count, Prompt& prompt) {
    if (!prompt.ask(kAuditQuestion))
        return false;
    // The number is read only after the operator says yes; it is '' when the header row no longer
    // exists.
    const QString number = stocktakeNumberOf(count.headerId);
    const QString message = auditRefusal(number, count.date);
    if (!message.isEmpty()) {
        prompt.inform(message);
        return false;
    }
    return !number.isEmpty() && auditPendingStocktake(number);
}

int auditAllStocktakes(const QList<PendingDoc>& counts, Prompt& prompt) {
    // An empty list returns 0 without asking the question.
    if (counts.isEmpty() || !prompt.ask(kAuditAllQuestion))
        return 0;
    QString messages;
    int posted = 0;
    for (const PendingDoc& count : counts) {
        const QString number = stocktakeNumberOf(count.headerId);
        const QString message = auditRefusal(number, count.date);
        // A refused stocktake does not stop the loop; each audit runs in its own transaction, so
        // earlier postings stay even if a later stocktake is refused.
        if (!message.isEmpty())
            messages += message;
        else if (!number.isEmpty() && auditPendingStocktake(number))
            ++posted;
    }
    if (!messages.isEmpty())
        prompt.inform(messages);
    return posted;
}

CancelLaterResult cancelDocumentsAfterStocktake(Prompt& prompt) {
    CancelLaterResult result;
    // The latest stocktake is chosen by count date, then by the highest id, across every
    // warehouse.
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
    // ran is true once the operator agrees, even if no later document turns up.
    result.ran = true;

    // Compared as text against the bare date: rows of the count day that carry a time are
    // after it, rows of the count day without one are not. A row without a number (an
    // average-cost edit) is no document.
    const auto numbers = selectRecords(
        QStringLiteral("select gl_djh from jxc_goodslist where gl_flag<>'pd' and gl_flag<>'qc' "
                       "and gl_djh<>'' and gl_kdrq>? group by gl_djh order by max(gl_kdrq) "
                       "desc,max(id) desc"),
        {date});
    // total counts every number the query returns, including any with a PD prefix that the loop
    // skips.
    result.total = numbers.size();
    for (const QSqlRecord& row : numbers) {
        const QString number = row.value(0).toString();
        if (number.left(2).compare(QStringLiteral("PD"), Qt::CaseInsensitive) == 0)
            continue;
        // UnpostQuestion::Skip suppresses the per-document question; any outcome other than
        // Unposted leaves the document audited and uncounted.
        if (unpostDocument(number, prompt, UnpostQuestion::Skip) == UnpostOutcome::Unposted)
            ++result.cancelled;
    }
    prompt.inform(QStringLiteral("取消审核完成，共") + QString::number(result.total) +
                  QStringLiteral("个单据，") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("取消审核 ") + QString::number(result.cancelled) +
                  QStringLiteral(" 个单据。"));
    return result;
}
