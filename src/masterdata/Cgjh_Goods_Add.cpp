/*
 * Builds the quick-add goods dialog around a GoodsEditor and two buttons. Save asks the editor for
 * the new number and closes on success. Esc first lets the editor handle it. Each show starts from
 * a cleared number and an editor activated with an empty context.
 */
#include "masterdata/Cgjh_Goods_Add.h"

#include "masterdata/GoodsDialogSupport.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TF_Cgjh_Goods_Add::TF_Cgjh_Goods_Add(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Cgjh_Goods_Add"));
    setWindowTitle(QStringLiteral("增加商品"));
    editor = new GoodsEditor(GoodsEditMode::QuickAdd, this);
    btnSave = new QPushButton(QStringLiteral("保存(F5)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editor, 1);
    layout->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TF_Cgjh_Goods_Add::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // F5 goes to an open editor panel first, so it confirms the panel instead of saving the goods.
    setupDialogKeys(*this, [this] {
        if (editor->panelOpen())
            editor->f5();
        else
            btnSaveClick();
    });
    resize(760, 720);
}

void TF_Cgjh_Goods_Add::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_newSn.clear();
    editor->activate({});
}

void TF_Cgjh_Goods_Add::btnSaveClick() {
    const QString sn = editor->save();
    if (sn.isEmpty())
        return;
    // Kept before accept so newGoodsSn is readable once exec returns.
    m_newSn = sn;
    accept();
}

void TF_Cgjh_Goods_Add::reject() {
    if (editor->escape())
        return;
    editor->close();
    QDialog::reject();
}
