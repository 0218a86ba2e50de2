/*
 * Dialog that adds an operator. Each show clears the fields and refills the roles. Saving passes
 * the input to addOperator and accepts only when that succeeds.
 */
#include "admin/Admin_Add.h"

#include "admin/AdminLogic.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

QPointer<TF_Admin_Add> F_Admin_Add;

TF_Admin_Add::TF_Admin_Add(QWidget* parent)
    : OperatorDialog(QStringLiteral("F_Admin_Add"), QStringLiteral("增加操作员"), parent) {}

void TF_Admin_Add::showEvent(QShowEvent* event) {
    OperatorDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Admin_Add::FormActivate() {
    tname->clear();
    tpwd->clear();
    tpwd1->clear();
    tzreoje->setValue(0);
    fillRoles();
    // The check is needed because an empty role list leaves nothing to select.
    if (comRole->count() > 0)
        comRole->setCurrentIndex(0);
    tname->setFocus();
}

bool TF_Admin_Add::saveValue() {
    if (!addOperator(input(), appPrompt()))
        return false;
    accept();
    return true;
}
