/*
 * Runs the tip-of-the-day dialog. On showing, FormActivate sets the checkbox from paraShowTips and
 * displays tipOfTheDay. The previous and next buttons step from m_current through MrytLogic, which
 * marks each tip shown. Exit, Esc and the close button all end in btnExitClick, which stores the
 * checkbox before closing.
 */
#include "admin/Mryt.h"

#include "admin/MrytLogic.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/DialogKit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_Mryt> F_Mryt;

TF_Mryt::TF_Mryt(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Mryt"), QStringLiteral("每日一贴"));
    auto* group = new QGroupBox(QStringLiteral("操作提示"), this);
    lMsg = namedLabel(group, QStringLiteral("lMsg"));
    lMsg->setWordWrap(true);
    lMsg->setFixedWidth(290);
    lMsg->setMinimumHeight(110);
    lMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lMsg->setStyleSheet(QStringLiteral("font-size: 14px; line-height: 150%;"));
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(lMsg);

    chkDisp = new QCheckBox(QStringLiteral("启动时显示"), this);
    chkDisp->setObjectName(QStringLiteral("chkDisp"));
    btnPrev = namedButton(this, QStringLiteral("btnPrev"), QStringLiteral("上一贴"));
    btnNext = namedButton(this, QStringLiteral("btnNext"), QStringLiteral("下一贴"));
    btnExit = namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkDisp);
    buttons->addStretch();
    buttons->addWidget(btnPrev);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnExit);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(btnPrev, &QPushButton::clicked, this, commandSlot(this, &TF_Mryt::btnPrevClick));
    connect(btnNext, &QPushButton::clicked, this, commandSlot(this, &TF_Mryt::btnNextClick));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &TF_Mryt::btnExitClick));
}

void TF_Mryt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Mryt::FormActivate() {
    // An empty parameter counts as "show at start-up".
    chkDisp->setChecked(toBool(paraShowTips, WhenEmpty::On));
    showTip(tipOfTheDay());
}

void TF_Mryt::btnPrevClick() {
    showTip(previousTip(m_current));
}

void TF_Mryt::btnNextClick() {
    showTip(nextTip(m_current));
}

void TF_Mryt::showTip(const Tip& tip) {
    // Keeps the id previousTip and nextTip step from. It is 0 when the table is empty.
    m_current = tip.id;
    lMsg->setText(tip.text);
}

void TF_Mryt::btnExitClick() {
    storeShowTips(chkDisp->isChecked());
    // Calls the base reject directly; calling the overridden reject would loop back here.
    QDialog::reject();
}

void TF_Mryt::reject() {
    // Routes Esc and the close button through btnExitClick, so the checkbox is stored however the
    // dialog closes.
    runCommand([&] { btnExitClick(); });
}
