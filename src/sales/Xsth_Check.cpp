/*
 * Shows a pending customer return for audit and audits it. The constructor lays out the customer,
 * warehouse, handler and operator labels, the due and a fixed settlement caption. FormActivate
 * loads the header by id and fills them. audit and typedValuesFit hand the typed refund and note
 * to the customer-return audit and refund check.
 */
#include "sales/Xsth_Check.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocWidgets.h"
#include "engine/AmountChecks.h"
#include "engine/Parameters.h"
#include "platform/Prompt.h"
#include "platform/widgets/NumberEdit.h"
#include "sales/CustomerParty.h"
#include "sales/XsthLogic.h"

#include <QLabel>
#include <QSqlRecord>
#include <QTextEdit>

TF_Xsth_Check::TF_Xsth_Check(QWidget* parent)
    : AuditConfirmDialog(parent, customerAuditNames()),
      ck_name(docLabel(this, {}, QStringLiteral("ck_name"))),
      u_name(docLabel(this, {}, QStringLiteral("u_name"))) {
    setObjectName(QStringLiteral("F_Xsth_Check"));
    addInfo(1, 0, QStringLiteral("客户名称："), partyName);
    addInfo(1, 1, QStringLiteral("仓库名称："), ck_name);
    addInfo(2, 0, QStringLiteral("经  办  人："), u_name);
    addInfo(2, 1, QStringLiteral("操  作  员："), a_name);
    addDue(3, 0);
    setSettlement(new QLabel(QStringLiteral("余款记入应收帐款"), this));
    resize(500, 330);
}

void TF_Xsth_Check::FormActivate(const PendingDoc& doc) {
    m_headerId = doc.headerId;
    // The header is read once by id, joined to customer, warehouse and user names.
    const auto rows = selectRecords(
        QStringLiteral("select a.*,b.kh_name,c.ck_name,d.u_name from jxc_xsthd a left join "
                       "jxc_khxx b on a.kh_sn=b.kh_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn "
                       "left join jxc_user d on a.u_sn=d.u_sn where a.id=?"),
        {doc.headerId});
    // When no row comes back, an empty QSqlRecord is used and every value read from it is a null
    // QVariant.
    const QSqlRecord r = rows.isEmpty() ? QSqlRecord() : rows.first();
    const auto text = [&r](const char* field) {
        return variantText(r.value(QString::fromLatin1(field)));
    };
    partyName->setText(text("kh_name"));
    ck_name->setText(text("ck_name"));
    u_name->setText(text("u_name"));
    a_name->setText(text("a_name"));
    // th_yfje and th_sfje are negated for display. The due ? 0 : due test folds a negative zero,
    // for example from a stored 0, into a plain 0 before formatting.
    const double due = -r.value(QStringLiteral("th_yfje")).toDouble();
    showDocument(text("gl_djh"), text("th_xsrq"),
                 QString::number(due == 0 ? 0 : due, 'f', amountDecimals),
                 -r.value(QStringLiteral("th_sfje")).toDouble(), text("th_note"), canSeeSalesPrice);
    // Focus goes to the refund, the value the operator may still change.
    paidEdit->setFocus();
}

QString TF_Xsth_Check::audit() {
    // m_headerId, set by the last FormActivate, identifies the return being audited.
    return auditCustomerReturn(m_headerId, paidEdit->value(), tnote->toPlainText(), appPrompt());
}

bool TF_Xsth_Check::typedValuesFit() {
    return refundFits(paidEdit->value(), appPrompt());
}
