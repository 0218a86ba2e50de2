/*
 * A modal dialog in which the user picks the goods class that the goods already selected in the
 * catalogue will move to. The caller sets the selection count before exec(). Each time the dialog
 * is shown, it resets the labels and the stored choice and reloads the class tree. A click in the
 * tree records the class name for display and its serial for the result. Saving accepts only once
 * a class has been clicked, and the caller then reads chosenClassSn().
 */
#include "masterdata/classes/Spxxgl_Class.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/classes/ClassTreeView.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Spxxgl_Class::TF_Spxxgl_Class(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_Class"));
    setWindowTitle(QStringLiteral("修改商品类别"));
    auto* treeGroup = new QGroupBox(QStringLiteral("选择商品类别"), this);
    DBTreeView = new ClassTreeView(treeGroup);
    (new QVBoxLayout(treeGroup))->addWidget(DBTreeView);
    auto* confirmGroup = new QGroupBox(QStringLiteral("确认信息"), this);
    lNum = newLabel({}, confirmGroup, QStringLiteral("lNum"));
    lClass = newLabel({}, confirmGroup, QStringLiteral("lClass"));
    lNum->setStyleSheet(QStringLiteral("color: blue"));
    lClass->setStyleSheet(QStringLiteral("color: blue"));
    auto* form = new QFormLayout(confirmGroup);
    form->addRow(QStringLiteral("选择商品个数："), lNum);
    form->addRow(QStringLiteral("选择商品类别："), lClass);
    btnSave = namedButton(this, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = newExitButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(treeGroup, 1);
    layout->addWidget(confirmGroup);
    layout->addLayout(buttonRow({}, {btnSave, btnExit}));
    resize(360, 480);
    // A click shows the class name in the confirm box and stores its serial. btnSaveClick checks
    // the serial, not the label text, and chosenClassSn returns it.
    connect(DBTreeView, &ClassTreeView::classClicked, this,
            commandSlot([this](const GoodsClass& c) {
                lClass->setText(c.name);
                m_chosen = c.sn;
            }));
    connect(btnSave, &QPushButton::clicked, this,
            commandSlot(this, &TF_Spxxgl_Class::btnSaveClick));
    // btnSave is handed to setupDialogKeys here, whereas the move dialog passes nullptr.
    setupDialogKeys(*this, btnSave);
}

void TF_Spxxgl_Class::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every show clears the previous choice, so a reused dialog starts with no class chosen. The
    // count shown is whatever setSelectionCount set last.
    runCommand([&] {
        lNum->setText(QString::number(m_count));
        lClass->clear();
        m_chosen.clear();
        DBTreeView->reload();
    });
}

void TF_Spxxgl_Class::btnSaveClick() {
    // An empty serial means there has been no tree click since the dialog was last shown. The
    // dialog then stays open with a notice instead of accepting.
    if (m_chosen.isEmpty()) {
        appPrompt().inform(QStringLiteral("请选择商品类别！"));
        return;
    }
    accept();
}
