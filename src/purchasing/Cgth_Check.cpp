/*
 * The audit confirmation of a pending purchase return. FormActivate reads the return's header by
 * its id, with its supplier, warehouse and handler names, fills the dialog and keeps the id.
 * typedValuesFit refuses a negative paid amount, and audit then hands the id, the paid amount and
 * the note to auditReturn. Header amounts are stored negated, so they are negated back for
 * display.
 */
#include "purchasing/Cgth_Check.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocWidgets.h"
#include "engine/AmountChecks.h"
#include "engine/Parameters.h"
#include "platform/Prompt.h"
#include "platform/widgets/NumberEdit.h"
#include "purchasing/CgthLogic.h"

#include <QLabel>
#include <QSqlRecord>
#include <QTextEdit>

TF_Cgth_Check::TF_Cgth_Check(QWidget* parent)
    : AuditConfirmDialog(parent), u_name(docLabel(this, {}, QStringLiteral("u_name"))),
      ck_name(docLabel(this, {}, QStringLiteral("ck_name"))) {
    setObjectName(QStringLiteral("F_Cgth_Check"));
    addInfo(1, 0, QStringLiteral("经  办  人："), u_name);
    addInfo(1, 1, QStringLiteral("供  货  商："), partyName);
    addInfo(2, 0, QStringLiteral("仓库名称："), ck_name);
    addInfo(2, 1, QStringLiteral("操  作  员："), a_name);
    addDue(3, 0);
    setSettlement(new QLabel(QStringLiteral("余款记入应付帐款"), this));
    resize(500, 330);
}

void TF_Cgth_Check::FormActivate(const PendingDoc& doc) {
    m_headerId = doc.headerId;
    const auto rows = selectRecords(
        QStringLiteral("select a.*,b.ghs_name,c.ck_name,d.u_name from jxc_thd a left join "
                       "jxc_ghsxx b on a.ghs_sn=b.ghs_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn "
                       "left join jxc_user d on a.u_sn=d.u_sn where a.id=?"),
        {doc.headerId});
    // A missing header leaves an empty record, so the names read as empty text and the amounts as
    // 0.
    const QSqlRecord r = rows.isEmpty() ? QSqlRecord() : rows.first();
    const auto text = [&r](const char* field) {
        return variantText(r.value(QString::fromLatin1(field)));
    };
    partyName->setText(text("ghs_name"));
    ck_name->setText(text("ck_name"));
    u_name->setText(text("u_name"));
    a_name->setText(text("a_name"));
    const double due = -r.value(QStringLiteral("th_yfje")).toDouble();
    showDocument(
        text("gl_djh"), text("th_thrq"), QString::number(due == 0 ? 0 : due, 'f', amountDecimals),
        -r.value(QStringLiteral("th_sfje")).toDouble(), text("th_note"), canSeePurchasePrice);
    paidEdit->setFocus();
}

QString TF_Cgth_Check::audit() {
    return auditReturn(m_headerId, paidEdit->value(), tnote->toPlainText(), appPrompt());
}

bool TF_Cgth_Check::typedValuesFit() {
    // The dialog captions the refund as the amount paid back.
    return refundFits(paidEdit->value(), appPrompt(), QStringLiteral("实付金额"));
}
