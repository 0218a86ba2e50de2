/*
 * Dialog where the operator picks a skin. Each showing fills the combo box with the skins found on
 * disk and selects the operator's stored skin. A pick in the list is applied at once, and the OK
 * button stores the current pick for the operator. The two static members pass straight to the
 * free functions of the same names.
 */
#include "admin/Skin.h"

#include "admin/ProgramSkin.h"
#include "engine/Globals.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/DialogKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_Skin> F_Skin;

TF_Skin::TF_Skin(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_Skin"), QStringLiteral("更换皮肤"));
    comSkin = new QComboBox(this);
    comSkin->setObjectName(QStringLiteral("comSkin"));
    comSkin->setMinimumWidth(200);
    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定更换"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("请选择皮肤："), this));
    row->addWidget(comSkin, 1);
    auto* buttons = buttonRow({}, {btnOK});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 14);
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // Clearing and refilling the list in FormActivate fires this signal, so m_loading blocks those
    // changes from applying skins. An empty name, as after clear(), is ignored too.
    connect(comSkin, &QComboBox::currentTextChanged, this, commandSlot([this](const QString& name) {
                if (!m_loading && !name.isEmpty())
                    ChangeSkin(name);
            }));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Skin::btnOKClick));
}

void TF_Skin::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Skin::FormActivate() {
    m_loading = true;
    comSkin->clear();
    comSkin->addItems(availableSkins());
    // findText gives -1 when the stored skin has no file, which leaves no item selected.
    comSkin->setCurrentIndex(comSkin->findText(operatorSkin(operatorName)));
    m_loading = false;
}

void TF_Skin::btnOKClick() {
    if (!comSkin->currentText().isEmpty())
        storeOperatorSkin(operatorName, comSkin->currentText());
    accept();
}

void TF_Skin::ChangeSkin(const QString& name) {
    ::ChangeSkin(name);
}

void TF_Skin::setAdminSkin() {
    ::setAdminSkin();
}
