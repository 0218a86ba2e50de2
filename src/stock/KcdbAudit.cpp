#include "stock/KcdbAudit.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/SettledPeriod.h"
#include "engine/TextUtils.h"
#include "engine/TransferPosting.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "platform/Prompt.h"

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
    const QString closed = settledPeriodRefusal(header.date, SettledStep::Audit);
    if (!closed.isEmpty()) {
        prompt.inform(closed);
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
    requireOpenPeriod(header.date);
    requireMasterRows(number, QStringLiteral("jxc_dbsp"), header.out);
    requireMasterRows(number, QStringLiteral("jxc_dbsp"), header.in);

    execSql(QStringLiteral("update jxc_kcdbd set db_status=1,db_checker=?,db_chkrq=? where id=?"),
            {operatorName, todayText(), header.id});
    posting::deletePendingCopies(QStringLiteral("jxc_kcdbd"), QStringLiteral("db_status"), number,
                                 header.id);

    postTransfer(number, header.id, header.date);
    tx.commit();
    return AuditOutcome::Posted;
}

} // namespace kcdb

QString auditTransfer(qint64 headerId, Prompt& prompt) {
    // A number shared with another operator's transfer is repaired first: the audit posts the
    // chosen document alone.
    const QString number = resolveDocNoClashFor(kTransfer, headerId);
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
