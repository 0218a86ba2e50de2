/*
 * The advanced-query dialog of losses and overflows. Call FormActivate, then exec, then read
 * confirmed() and filter(). FormActivate re-captions the dialog and refills both combos on every
 * opening. The button and F5 both run btnOKClick, which marks the confirmation and accepts.
 * filter() turns the chosen combo keys into a LossQueryFilter, with an empty string meaning no
 * restriction.
 */
#include "stock/Bsby_Cx.h"

#include "documents/PendingDocs.h"
#include "engine/Globals.h"
#include "engine/Rights.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/widgets/DialogKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_Bsby_Cx> F_Bsby_Cx;

TF_Bsby_Cx::TF_Bsby_Cx(QWidget* parent)
    : QDialog(parent), lck(new QLabel(QStringLiteral("报损仓库："), this)),
      comCk(new QComboBox(this)), comUser(new QComboBox(this)),
      chkPd(new QCheckBox(QStringLiteral("只查询盘点报损商品"), this)),
      btnOK(namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"))),
      btnCancel(namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"))) {
    setDialogFrame(this, QStringLiteral("F_Bsby_Cx"), QStringLiteral("库存报损查询"));
    lck->setObjectName(QStringLiteral("lck"));
    comCk->setObjectName(QStringLiteral("comCk"));
    comUser->setObjectName(QStringLiteral("comUser"));
    chkPd->setObjectName(QStringLiteral("chkPd"));
    // With auto-default off, Enter in a combo presses no button. Confirming takes the button
    // itself or F5.
    for (QPushButton* b : {btnOK, btnCancel})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(lck, 0, 0);
    grid->addWidget(comCk, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("经 办 人："), this), 1, 0);
    grid->addWidget(comUser, 1, 1);
    grid->addWidget(chkPd, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttonRow({}, {btnOK, btnCancel}));
    resize(380, 200);

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Bsby_Cx::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
}

void TF_Bsby_Cx::FormActivate(bool overflow) {
    // The flag is cleared so that a cancelled opening never reports the last opening's
    // confirmation.
    m_confirmed = false;
    setWindowTitle(overflow ? QStringLiteral("库存报溢查询") : QStringLiteral("库存报损查询"));
    lck->setText(overflow ? QStringLiteral("报溢仓库：") : QStringLiteral("报损仓库："));
    // Only the caption changes here; the box keeps the checked state of the last opening.
    chkPd->setText(overflow ? QStringLiteral("只查询盘点报溢商品")
                            : QStringLiteral("只查询盘点报损商品"));
    // An operator bound to warehouses sees only those whose ck_asn contains his operatorSn (like
    // "%sn%"), with no all-warehouses entry. Every other operator gets all warehouses, led by
    // "所有仓库".
    if (warehousesBound())
        fillKeyedComboWhere(*comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                            QStringLiteral("ck_sn"), QStringLiteral("id"),
                            QStringLiteral("where ck_asn like ?"), QString(),
                            {QStringLiteral("%") + operatorSn + QStringLiteral("%")});
    else
        fillKeyedCombo(*comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"),
                       QStringLiteral("ck_sn"), QStringLiteral("id"), QStringLiteral("所有仓库"));
    // Handlers are limited to users with u_jy=0, u_kc<>0 and a non-empty name, with "所有经办人" first.
    fillKeyedComboWhereAllFirst(*comUser, QStringLiteral("jxc_user"), QStringLiteral("u_name"),
                                QStringLiteral("u_sn"), QStringLiteral("id"),
                                QStringLiteral("where u_jy=0 and u_kc<>0 and u_name<>'' and "
                                               "u_name is not null"),
                                QStringLiteral("所有经办人"));
    // The first entry is selected. An empty combo keeps index -1, which filter() reads as no
    // restriction.
    comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    comCk->setFocus();
}

void TF_Bsby_Cx::btnOKClick() {
    m_confirmed = true;
    accept();
}

LossQueryFilter TF_Bsby_Cx::filter() const {
    const auto key = [](const QComboBox& combo) {
        // No selection, as in an empty combo, gives an empty key.
        if (combo.currentIndex() < 0)
            return QString();
        const QString k = getComboKey(combo, combo.currentIndex());
        // The all-items entry also gives an empty key, so "所有仓库" and "所有经办人" both mean no
        // restriction.
        return k == kAllItemsKey ? QString() : k;
    };
    return {key(*comCk), key(*comUser), chkPd->isChecked()};
}

void TF_Bsby_Cx::keyPressEvent(QKeyEvent* event) {
    // F5 confirms. Every other key, Esc included, goes to QDialog, so Esc rejects and leaves
    // m_confirmed false.
    runCommand([&] {
        if (event->key() == Qt::Key_F5) {
            btnOKClick();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}
