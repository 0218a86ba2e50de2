/*
 * Same layout and key handling as the quick-add dialog, except that the mode, object name and
 * caption come from the caller. The editor is activated with m_context, and closing after a save
 * depends on closesAfterSave.
 */
#include "masterdata/GoodsEditDialog.h"

#include "masterdata/GoodsDialogSupport.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

GoodsEditDialog::GoodsEditDialog(const QString& objectName, const QString& caption,
                                 GoodsEditMode mode, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    editor = new GoodsEditor(mode, this);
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
    connect(btnSave, &QPushButton::clicked, this, &GoodsEditDialog::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    setupDialogKeys(*this, [this] {
        if (editor->panelOpen())
            editor->f5();
        else
            btnSaveClick();
    });
    resize(760, 720);
}

void GoodsEditDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Cleared at each show so a number saved during an earlier showing is not reported again.
    m_newSn.clear();
    editor->activate(m_context);
}

void GoodsEditDialog::btnSaveClick() {
    const QString sn = editor->save();
    if (sn.isEmpty())
        return;
    m_newSn = sn;
    // When the dialog stays open, m_newSn still holds the last saved number for the caller.
    if (closesAfterSave())
        accept();
}

void GoodsEditDialog::reject() {
    // True from escape means the editor used Esc itself, so the dialog stays open.
    if (editor->escape())
        return;
    editor->close();
    QDialog::reject();
}
