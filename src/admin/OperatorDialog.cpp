/*
 * Builds the form shared by the add-operator and modify-operator dialogs. Subclasses implement
 * saveValue, fill the role combo with fillRoles, and read the fields through input. OK and F5 both
 * call saveValue, and Cancel rejects.
 */
#include "admin/OperatorDialog.h"

#include "admin/AdminLogic.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/LookupCombos.h"
#include "platform/widgets/DialogKit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

OperatorDialog::OperatorDialog(const QString& objectName, const QString& caption, QWidget* parent)
    : QDialog(parent) {
    setDialogFrame(this, objectName, caption);
    auto* group = new QGroupBox(QStringLiteral("操作员信息"), this);
    tname = namedEdit(group, QStringLiteral("tname"), 16);
    comRole = new QComboBox(group);
    comRole->setObjectName(QStringLiteral("comRole"));
    tpwd = namedEdit(group, QStringLiteral("tpwd"), 16);
    tpwd1 = namedEdit(group, QStringLiteral("tpwd1"), 16);
    // Both password fields mask their text; input returns both so the two entries can be compared.
    for (QLineEdit* e : {tpwd, tpwd1})
        e->setEchoMode(QLineEdit::Password);
    tzreoje = new QDoubleSpinBox(group);
    tzreoje->setObjectName(QStringLiteral("tzreoje"));
    tzreoje->setDecimals(2);
    // Allows amounts from 0 to 999.99 in steps of 0.01, with typing only and no arrow buttons.
    tzreoje->setRange(0, 999.99);
    tzreoje->setPrefix(QStringLiteral("￥"));
    tzreoje->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Enter moves from each text field to the next; the combo and the amount are left out.
    for (QLineEdit* e : {tname, tpwd, tpwd1})
        enterMovesOn(e);

    auto* form = new QFormLayout(group);
    form->setVerticalSpacing(12);
    form->addRow(QStringLiteral("用户名称："), tname);
    form->addRow(QStringLiteral("所属角色："), comRole);
    form->addRow(QStringLiteral("用户密码："), tpwd);
    form->addRow(QStringLiteral("再次输入密码："), tpwd1);
    form->addRow(QStringLiteral("抹零金额："), tzreoje);

    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    auto* buttons = buttonRow({}, {btnOK, btnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedWidth(360);

    // The bool saveValue returns is ignored here, so whether the dialog closes is up to the
    // subclass.
    connect(btnOK, &QPushButton::clicked, this, commandSlot([this] { saveValue(); }));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    bindKey(this, Qt::Key_F5, commandSlot([this] { saveValue(); }));
}

void OperatorDialog::fillRoles() {
    // Shows r_name and keys each entry by r_sn, in id order.
    fillKeyedCombo(*comRole, QStringLiteral("jxc_role"), QStringLiteral("r_name"),
                   QStringLiteral("r_sn"), QStringLiteral("id"));
}

OperatorInput OperatorDialog::input() const {
    OperatorInput in;
    in.name = tname->text();
    // With no role selected the index is −1 and roleSn stays empty.
    in.roleSn =
        comRole->currentIndex() >= 0 ? getComboKey(*comRole, comRole->currentIndex()) : QString();
    in.password = tpwd->text();
    in.password2 = tpwd1->text();
    in.zreoje = tzreoje->value();
    return in;
}
