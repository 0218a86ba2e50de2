#include "admin/Ztgl_Add.h"

#include "admin/ZtglLogic.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Prompt.h"

#include <QLineEdit>

TF_Ztgl_Add* F_Ztgl_Add = nullptr;

TF_Ztgl_Add::TF_Ztgl_Add(QWidget* parent)
    : AccountSetDialog(QStringLiteral("F_Ztgl_Add"), QStringLiteral("建立新帐套"), parent) {
    F_Ztgl_Add = this;
}

void TF_Ztgl_Add::showEvent(QShowEvent* event) {
    AccountSetDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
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
