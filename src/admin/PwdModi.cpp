/*
 * A password-change dialog for the operator logged in. Each showing names the operator and clears
 * the three edits. 修改 or F5 hands the current password and both new entries to changePassword,
 * which reports through appPrompt(). Only a true result clears the edits and accepts; on false the
 * dialog stays open with what was typed.
 */
#include "admin/PwdModi.h"

#include "admin/PasswordLogic.h"
#include "engine/Globals.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_PwdModi> F_PwdModi;

TF_PwdModi::TF_PwdModi(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_PwdModi"), QStringLiteral("修改密码"));
    aname = namedLabel(this, QStringLiteral("aname"));
    aname->setStyleSheet(QStringLiteral("font-weight: bold;"));
    tOldPwd = namedEdit(this, QStringLiteral("tOldPwd"), 16);
    tnewpwd = namedEdit(this, QStringLiteral("tnewpwd"), 16);
    tnewpwd2 = namedEdit(this, QStringLiteral("tnewpwd2"), 16);
    // Password echo and Enter-to-next apply to all three edits, while refuseSqlCharacters applies
    // only to the two new-password edits, so the current password is taken as typed.
    for (QLineEdit* e : {tOldPwd, tnewpwd, tnewpwd2}) {
        e->setEchoMode(QLineEdit::Password);
        enterMovesOn(e);
    }
    refuseSqlCharacters(tnewpwd);
    refuseSqlCharacters(tnewpwd2);

    auto* form = new QFormLayout;
    form->setVerticalSpacing(12);
    form->addRow(QStringLiteral("操作员："), aname);
    form->addRow(QStringLiteral("当前密码："), tOldPwd);
    form->addRow(QStringLiteral("新 密  码："), tnewpwd);
    form->addRow(QStringLiteral("再次输入新密码："), tnewpwd2);

    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("修改(F5)"));
    btnExit = namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    auto* buttons = buttonRow({}, {btnOK, btnExit});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedWidth(340);

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_PwdModi::btnOKClick));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // F5 runs the same handler as the 修改 button.
    bindKey(this, Qt::Key_F5, commandSlot([this] { btnOKClick(); }));
}

void TF_PwdModi::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the base showEvent on every showing, so a dialog shown again never keeps the
    // previous attempt's text or a stale operator name.
    runCommand([this] { FormActivate(); });
}

void TF_PwdModi::FormActivate() {
    aname->setText(operatorName);
    tOldPwd->clear();
    tnewpwd->clear();
    tnewpwd2->clear();
    tOldPwd->setFocus();
}

void TF_PwdModi::btnOKClick() {
    if (changePassword(operatorName, tOldPwd->text(), tnewpwd->text(), tnewpwd2->text(),
                       appPrompt())) {
        // The edits are cleared before accept, so the typed passwords do not stay in the dialog
        // after it closes.
        tOldPwd->clear();
        tnewpwd->clear();
        tnewpwd2->clear();
        accept();
    }
}
