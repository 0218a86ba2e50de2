/*
 * Loads the chosen pending receipt's header, with the supplier name joined in, and passes it to
 * the shared settle-audit dialog with two callbacks. The first tests whether a changed paid amount
 * and settlement mode still fit the balance. The second performs the audit. Both callbacks capture
 * only the header id by value, so they stay valid after FormActivate returns.
 */
#include "purchasing/Cgjh_Check.h"

#include "dataaccess/DataAccess.h"
#include "engine/DiscountSpread.h"
#include "engine/Parameters.h"
#include "platform/Prompt.h"
#include "purchasing/CgjhLogic.h"

#include <QSqlRecord>

TF_Cgjh_Check::TF_Cgjh_Check(QWidget* parent)
    : SettleAuditDialog(QStringLiteral("供  货  商："), QStringLiteral("cg"), parent) {
    setObjectName(QStringLiteral("F_Cgjh_Check"));
}

void TF_Cgjh_Check::FormActivate(const PendingDoc& doc) {
    const auto rows = selectRecords(
        QStringLiteral("select a.*,b.ghs_name from jxc_jhd a left join jxc_ghsxx b on "
                       "a.ghs_sn=b.ghs_sn where a.id=?"),
        {doc.headerId});
    Shown shown;
    // When no header row matches the id, the dialog opens with a default-constructed Shown.
    if (!rows.isEmpty()) {
        const QSqlRecord& r = rows.first();
        shown.number = r.value(QStringLiteral("gl_djh")).toString();
        shown.date = r.value(QStringLiteral("j_jhrq")).toString();
        shown.due = r.value(QStringLiteral("j_yfje")).toDouble();
        shown.paid = r.value(QStringLiteral("j_sfje")).toDouble();
        shown.settleMode = r.value(QStringLiteral("j_jsfs")).toInt();
        shown.note = r.value(QStringLiteral("j_note")).toString();
        shown.partyName = r.value(QStringLiteral("ghs_name")).toString();
        shown.operatorName = r.value(QStringLiteral("a_name")).toString();
    }
    // The id is copied out so that the lambdas do not hold a reference to doc.
    const qint64 id = doc.headerId;
    SettleAuditDialog::FormActivate(
        shown, canSeePurchasePrice,
        [id](double paid, int mode) {
            return auditBalanceFits(receiptSpreadColumns(), id, mode, paid, appPrompt());
        },
        [id](double paid, int mode, const QString& note) {
            return auditReceipt(id, ReceiptAudit{paid, mode, note}, appPrompt());
        });
}
