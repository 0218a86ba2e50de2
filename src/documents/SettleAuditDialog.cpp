#include "documents/SettleAuditDialog.h"

#include "engine/DisplayFormats.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/widgets/NumberEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

SettleAuditDialog::SettleAuditDialog(const QString& partyCaption, const QString& settleKind,
                                     QWidget* parent)
    : AuditConfirmDialog(parent), comJsfs(new QComboBox(this)), m_settleKind(settleKind) {
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    setTabOrder(tsfje, comJsfs);
    addDue(1, 0);
    addInfo(1, 1, partyCaption, ghs_name);
    addInfo(2, 0, QStringLiteral("操  作  员："), a_name);
    setSettlement(comJsfs);
    resize(480, 320);
}

void SettleAuditDialog::FormActivate(const Shown& shown, bool canSeePrices, Audit audit) {
    m_audit = std::move(audit);
    fillSettleModes(*comJsfs, m_settleKind);
    ghs_name->setText(shown.partyName);
    a_name->setText(shown.operatorName);
    showDocument(shown.number, shown.date, formatAmount(shown.due), shown.paid, shown.note,
                 canSeePrices);
    comJsfs->setCurrentIndex(
        shown.settleMode >= 0 && shown.settleMode < comJsfs->count() ? shown.settleMode : 0);
}

QString SettleAuditDialog::audit() {
    return m_audit ? m_audit(tsfje->value(), comJsfs->currentIndex(), tnote->toPlainText())
                   : QString();
}
