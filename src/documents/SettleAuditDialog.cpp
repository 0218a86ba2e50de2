#include "documents/SettleAuditDialog.h"

#include "documents/DocWidgets.h"
#include "engine/DisplayFormats.h"
#include "engine/Lookups.h"
#include "platform/DialogKit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

SettleAuditDialog::SettleAuditDialog(const QString& partyCaption, const QString& settleKind,
                                     QWidget* parent)
    : QDialog(parent), gl_djh(docLabel(this, {}, QStringLiteral("gl_djh"))),
      sh_rq(docLabel(this, {}, QStringLiteral("sh_rq"))),
      sh_yfje(docLabel(this, {}, QStringLiteral("sh_yfje"))),
      ghs_name(docLabel(this, {}, QStringLiteral("ghs_name"))),
      a_name(docLabel(this, {}, QStringLiteral("a_name"))),
      tsfje(amountEdit(this, QStringLiteral("tsfje"))), comJsfs(new QComboBox(this)),
      tnote(new QTextEdit(this)),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("审核通过(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"))),
      m_settleKind(settleKind), m_dueCaption(docLabel(this, QStringLiteral("应付金额："))),
      m_paidCaption(docLabel(this, QStringLiteral("实付金额："))),
      m_yuan(docLabel(this, QStringLiteral("元"))) {
    setWindowTitle(QStringLiteral("单据审核确认"));
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setAcceptRichText(false);
    auto* group = new QGroupBox(QStringLiteral("待审核单据信息"), this);
    auto* g = new QGridLayout(group);
    g->addWidget(new QLabel(QStringLiteral("单据编号："), group), 0, 0);
    g->addWidget(gl_djh, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("开单日期："), group), 0, 2);
    g->addWidget(sh_rq, 0, 3);
    g->addWidget(m_dueCaption, 1, 0);
    g->addWidget(sh_yfje, 1, 1);
    g->addWidget(new QLabel(partyCaption, group), 1, 2);
    g->addWidget(ghs_name, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("操  作  员："), group), 2, 0);
    g->addWidget(a_name, 2, 1);

    auto* edit = new QGridLayout;
    edit->addWidget(m_paidCaption, 0, 0);
    auto* paid = new QHBoxLayout;
    paid->addWidget(tsfje);
    paid->addWidget(m_yuan);
    edit->addLayout(paid, 0, 1);
    edit->addWidget(new QLabel(QStringLiteral("结算方式："), this), 0, 2);
    edit->addWidget(comJsfs, 0, 3);
    edit->addWidget(new QLabel(QStringLiteral("单据备注："), this), 1, 0);
    edit->addWidget(tnote, 1, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(edit);
    layout->addLayout(buttons);
    resize(480, 320);
    connect(btnOK, &QPushButton::clicked, this, &SettleAuditDialog::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SettleAuditDialog::FormActivate(const Shown& shown, bool canSeePrices, Audit audit) {
    m_audit = std::move(audit);
    m_posted.clear();
    tnote->clear();
    fillSettleModes(*comJsfs, m_settleKind);
    gl_djh->setText(shown.number);
    ghs_name->setText(shown.partyName);
    sh_rq->setText(shown.date);
    a_name->setText(shown.operatorName);
    sh_yfje->setText(formatAmount(shown.due));
    setAmountDecimals(*tsfje);
    tsfje->setValue(shown.paid);
    tnote->setPlainText(shown.note);
    comJsfs->setCurrentIndex(
        shown.settleMode >= 0 && shown.settleMode < comJsfs->count() ? shown.settleMode : 0);
    for (QWidget* w : {static_cast<QWidget*>(sh_yfje), static_cast<QWidget*>(m_dueCaption),
                       static_cast<QWidget*>(tsfje), static_cast<QWidget*>(m_paidCaption),
                       static_cast<QWidget*>(m_yuan)})
        w->setVisible(canSeePrices);
}

void SettleAuditDialog::btnOKClick() {
    if (m_audit)
        m_posted = m_audit(tsfje->value(), comJsfs->currentIndex(), tnote->toPlainText());
    accept();
}

void SettleAuditDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        btnOKClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
