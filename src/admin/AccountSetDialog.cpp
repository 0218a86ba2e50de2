/*
 * Builds the name-and-note form that the account-set dialogs share. OK, F5 and Cancel are routed
 * through command slots, and OK and F5 both call the subclass's saveValue. Its result is ignored
 * here and the constructor never accepts the dialog, so closing on success is up to the override.
 */
#include "admin/AccountSetDialog.h"

#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/DialogKit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AccountSetDialog::AccountSetDialog(const QString& objectName, const QString& caption,
                                   QWidget* parent)
    : QDialog(parent) {
    setDialogFrame(this, objectName, caption);
    tname = namedEdit(this, QStringLiteral("tname"), 32);
    tnote = namedEdit(this, QStringLiteral("tnote"), 32);
    enterMovesOn(tname);
    // Kept in m_form rather than a local so that a subclass can append its own rows below the
    // note.
    m_form = new QFormLayout;
    m_form->setVerticalSpacing(12);
    m_form->addRow(QStringLiteral("帐套名称："), tname);
    m_form->addRow(QStringLiteral("帐套备注："), tnote);
    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    auto* buttons = buttonRow({}, {btnOK, btnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addLayout(buttons);
    setFixedWidth(380);
    connect(btnOK, &QPushButton::clicked, this, commandSlot([this] { saveValue(); }));
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    bindKey(this, Qt::Key_F5, commandSlot([this] { saveValue(); }));
}
