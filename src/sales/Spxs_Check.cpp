/*
 * Fills the shared settlement audit dialog for a pending sale. FormActivate reads the sale header
 * and its customer's name by the header id and copies the fields into Shown. It then hands the
 * frame two callbacks bound to that id: one checks that the received amount and mode fit the
 * balance, the other performs the audit with the amount, mode and note the operator confirms.
 */
#include "sales/Spxs_Check.h"

#include "dataaccess/DataAccess.h"
#include "engine/DiscountSpread.h"
#include "engine/Parameters.h"
#include "platform/Prompt.h"
#include "sales/CustomerParty.h"
#include "sales/SpxsLogic.h"

#include <QSqlRecord>

TF_Spxs_Check::TF_Spxs_Check(QWidget* parent)
    : SettleAuditDialog(QStringLiteral("客户名称："), QStringLiteral("xs"), parent,
                        customerAuditNames()) {
    setObjectName(QStringLiteral("F_Spxs_Check"));
}

void TF_Spxs_Check::FormActivate(const PendingDoc& doc) {
    const auto rows = selectRecords(
        QStringLiteral("select a.*,b.kh_name from jxc_lsxsd a left join jxc_khxx b on "
                       "a.kh_sn=b.kh_sn where a.id=?"),
        {doc.headerId});
    Shown shown;
    // With no matching header row the dialog still opens, with every field of Shown at its
    // default.
    if (!rows.isEmpty()) {
        const QSqlRecord& r = rows.first();
        shown.number = r.value(QStringLiteral("gl_djh")).toString();
        shown.date = r.value(QStringLiteral("ls_xsrq")).toString();
        shown.due = r.value(QStringLiteral("ls_yfje")).toDouble();
        shown.paid = r.value(QStringLiteral("ls_sfje")).toDouble();
        shown.settleMode = r.value(QStringLiteral("ls_jsfs")).toInt();
        shown.note = r.value(QStringLiteral("ls_note")).toString();
        shown.partyName = r.value(QStringLiteral("kh_name")).toString();
        shown.operatorName = r.value(QStringLiteral("a_name")).toString();
    }
    // The id is copied out so both lambdas capture a plain value rather than the PendingDoc
    // reference, which the callbacks may outlive.
    const qint64 id = doc.headerId;
    SettleAuditDialog::FormActivate(
        shown, canSeeSalesPrice,
        [id](double received, int mode) {
            return auditBalanceFits(saleSpreadColumns(), id, mode, received, appPrompt());
        },
        [id](double received, int mode, const QString& note) {
            return auditSale(id, SaleAudit{received, mode, note}, appPrompt());
        });
}
