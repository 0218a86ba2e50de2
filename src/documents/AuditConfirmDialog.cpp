/*
 * Provides the shared frame of the audit-confirmation dialogs. A subclass places its own labels in
 * the info box through addInfo and addDue, and puts its settlement widget next to "结算方式：" through
 * setSettlement. It then fills the dialog with showDocument, which also clears the last outcome.
 * Confirming runs typedValuesFit and then audit, keeps audit's answer for posted(), and accepts
 * the dialog.
 */
#include "documents/AuditConfirmDialog.h"

#include "documents/DocWidgets.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

// Members are initialised in the order the header declares them, so m_box exists before m_info is
// built on it. m_edit has no parent until it is added to the vertical layout below.
AuditConfirmDialog::AuditConfirmDialog(QWidget* parent, const AuditDialogNames& names)
    : QDialog(parent), gl_djh(docLabel(this, {}, QStringLiteral("gl_djh"))),
      sh_rq(docLabel(this, {}, QStringLiteral("sh_rq"))),
      sh_yfje(docLabel(this, {}, QStringLiteral("sh_yfje"))),
      partyName(docLabel(this, {}, names.partyName)),
      a_name(docLabel(this, {}, QStringLiteral("a_name"))),
      paidEdit(amountEdit(this, names.paidName)), tnote(new QTextEdit(this)),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("审核通过(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"))),
      m_dueCaption(docLabel(this, names.dueCaption)),
      m_paidCaption(docLabel(this, names.paidCaption)),
      m_yuan(docLabel(this, QStringLiteral("元"))),
      m_box(new QGroupBox(QStringLiteral("待审核单据信息"), this)), m_info(new QGridLayout(m_box)),
      m_edit(new QGridLayout) {
    setWindowTitle(QStringLiteral("单据审核确认"));
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setAcceptRichText(false);
    addInfo(0, 0, QStringLiteral("单据编号："), gl_djh);
    addInfo(0, 1, QStringLiteral("开单日期："), sh_rq);

    // Row 0 of the edit grid holds the paid caption in column 0, the amount with "元" in column 1,
    // and the settlement caption in column 2. Column 3 is left free for setSettlement.
    m_edit->addWidget(m_paidCaption, 0, 0);
    auto* paid = new QHBoxLayout;
    paid->addWidget(paidEdit);
    paid->addWidget(m_yuan);
    m_edit->addLayout(paid, 0, 1);
    m_edit->addWidget(new QLabel(QStringLiteral("结算方式："), this), 0, 2);
    m_edit->addWidget(new QLabel(QStringLiteral("单据备注："), this), 1, 0);
    // The note spans columns 1 to 3 of row 1, the full width that follows its caption.
    m_edit->addWidget(tnote, 1, 1, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_box);
    layout->addLayout(m_edit);
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &AuditConfirmDialog::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void AuditConfirmDialog::addInfo(int row, int column, const QString& caption, QLabel* value) {
    // Each pair takes two grid columns. For example, column 1 puts the caption at grid column 2
    // and its value at grid column 3.
    m_info->addWidget(new QLabel(caption, m_box), row, column * 2);
    m_info->addWidget(value, row, column * 2 + 1);
}

void AuditConfirmDialog::addDue(int row, int column) {
    m_info->addWidget(m_dueCaption, row, column * 2);
    m_info->addWidget(sh_yfje, row, column * 2 + 1);
}

void AuditConfirmDialog::setSettlement(QWidget* settlement) {
    m_edit->addWidget(settlement, 0, 3);
}

void AuditConfirmDialog::showDocument(const QString& number, const QString& date,
                                      const QString& dueText, double paid, const QString& note,
                                      bool canSeePrices) {
    // Clearing the result first means posted() never reports a number from an earlier audit shown
    // in this dialog.
    m_posted.clear();
    gl_djh->setText(number);
    sh_rq->setText(date);
    sh_yfje->setText(dueText);
    setAmountEditFormat(*paidEdit);
    paidEdit->setValue(paid);
    tnote->setPlainText(note);
    // The due and paid amounts, their captions and the unit are shown or hidden together, so no
    // caption stands without its value.
    for (QWidget* w : {static_cast<QWidget*>(sh_yfje), static_cast<QWidget*>(m_dueCaption),
                       static_cast<QWidget*>(paidEdit), static_cast<QWidget*>(m_paidCaption),
                       static_cast<QWidget*>(m_yuan)})
        w->setVisible(canSeePrices);
}

// This is shared by the button and by F5, so both go through the same check.
void AuditConfirmDialog::btnOKClick() {
    if (!typedValuesFit()) {
        // Selecting all the text lets the operator's next keystrokes replace the refused amount.
        paidEdit->setFocus();
        paidEdit->selectAll();
        return;
    }
    // The result is stored before accept(), so a caller reading posted() after the dialog closes
    // sees it. An empty string means nothing was posted.
    m_posted = audit();
    accept();
}

void AuditConfirmDialog::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        // F5 follows the same path as the button. Every other key, Esc included, goes to QDialog's
        // default handling, which rejects the dialog on Esc.
        if (event->key() == Qt::Key_F5) {
            btnOKClick();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}
