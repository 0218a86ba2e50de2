/*
 * An audit dialog on top of AuditConfirmDialog that adds a settlement-mode combo. FormActivate
 * stores the check and audit callbacks, refills the modes for m_settleKind and shows the document.
 * typedValuesFit and audit then pass the typed paid amount, the mode index and the note to those
 * callbacks.
 */
#include "documents/SettleAuditDialog.h"

#include "engine/DisplayFormats.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/widgets/NumberEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

SettleAuditDialog::SettleAuditDialog(const QString& partyCaption, const QString& settleKind,
                                     QWidget* parent, const AuditDialogNames& names)
    : AuditConfirmDialog(parent, names), comJsfs(new QComboBox(this)), m_settleKind(settleKind) {
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    // Tab moves from the paid amount to the settlement mode.
    setTabOrder(paidEdit, comJsfs);
    addDue(1, 0);
    addInfo(1, 1, partyCaption, partyName);
    addInfo(2, 0, QStringLiteral("操  作  员："), a_name);
    setSettlement(comJsfs);
    resize(480, 320);
}

void SettleAuditDialog::FormActivate(const Shown& shown, bool canSeePrices, Check check,
                                     Audit audit) {
    m_check = std::move(check);
    m_audit = std::move(audit);
    // The modes are refilled before the index is set, because the range check below uses the new
    // count.
    fillSettleModes(*comJsfs, m_settleKind);
    partyName->setText(shown.partyName);
    a_name->setText(shown.operatorName);
    showDocument(shown.number, shown.date, formatAmount(shown.due), shown.paid, shown.note,
                 canSeePrices);
    // A mode outside the list falls back to the first entry; for example, mode 5 with three modes
    // selects index 0.
    comJsfs->setCurrentIndex(
        shown.settleMode >= 0 && shown.settleMode < comJsfs->count() ? shown.settleMode : 0);
}

QString SettleAuditDialog::audit() {
    // Without an audit callback, the answer is an empty number.
    return m_audit ? m_audit(paidEdit->value(), comJsfs->currentIndex(), tnote->toPlainText())
                   : QString();
}

bool SettleAuditDialog::typedValuesFit() {
    // Without a check callback, any typed values fit.
    return !m_check || m_check(paidEdit->value(), comJsfs->currentIndex());
}
