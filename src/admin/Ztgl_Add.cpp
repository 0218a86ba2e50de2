#include "admin/Ztgl_Add.h"

#include "admin/ZtglLogic.h"
#include "platform/DialogKit.h"
#include "platform/Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Ztgl_Add* F_Ztgl_Add = nullptr;

TF_Ztgl_Add::TF_Ztgl_Add(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Ztgl_Add"), QStringLiteral("建立新帐套"));
    F_Ztgl_Add = this;
    tname = namedEdit(this, QStringLiteral("tname"), 32);
    tnote = namedEdit(this, QStringLiteral("tnote"), 32);
    enterMovesOn(tname);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(12);
    form->addRow(QStringLiteral("帐套名称："), tname);
    form->addRow(QStringLiteral("帐套备注："), tnote);
    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    auto* buttons = buttonRow({}, {btnOK, btnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedWidth(380);
    connect(btnOK, &QPushButton::clicked, this, &TF_Ztgl_Add::saveValue);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    bindKey(this, Qt::Key_F5, [this] { saveValue(); });
}

void TF_Ztgl_Add::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TF_Ztgl_Add::FormActivate() {
    tname->clear();
    tnote->clear();
    tname->setFocus();
}

bool TF_Ztgl_Add::saveValue() {
    if (createAccountSet(tname->text(), tnote->text(), appPrompt()).isEmpty())
        return false;
    accept();
    return true;
}
