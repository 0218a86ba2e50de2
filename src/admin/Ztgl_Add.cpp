/*
 * Dialog for creating an account set, either in a local file or on a PostgreSQL server, built on
 * AccountSetDialog's name and note fields. Each show resets the form to the local choice with port
 * 5432. The radio toggle enables the five server fields only while the server choice is checked.
 * saveValue sends the input to createAccountSet or createServerAccountSet and accepts only when a
 * set number comes back.
 */
#include "admin/Ztgl_Add.h"

#include "admin/ZtglLogic.h"
#include "engine/widgets/CommandGuard.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

QPointer<TF_Ztgl_Add> F_Ztgl_Add;

TF_Ztgl_Add::TF_Ztgl_Add(QWidget* parent)
    : AccountSetDialog(QStringLiteral("F_Ztgl_Add"), QStringLiteral("建立新帐套"), parent) {
    rLocal = new QRadioButton(QStringLiteral("本机"), this);
    rLocal->setObjectName(QStringLiteral("rLocal"));
    rServer = new QRadioButton(QStringLiteral("数据库服务器（多台电脑共用）"), this);
    rServer->setObjectName(QStringLiteral("rServer"));
    auto* place = new QHBoxLayout;
    place->addWidget(rLocal);
    place->addWidget(rServer);
    place->addStretch();
    tHost = namedEdit(this, QStringLiteral("tHost"), 128);
    tPort = namedEdit(this, QStringLiteral("tPort"), 5);
    // The validator keeps typed ports within 1 to 65535; an empty field converts to 0 in
    // saveValue.
    tPort->setValidator(new QIntValidator(1, 65535, tPort));
    tDatabase = namedEdit(this, QStringLiteral("tDatabase"), 63);
    tUser = namedEdit(this, QStringLiteral("tUser"), 63);
    tPassword = namedEdit(this, QStringLiteral("tPassword"), 128);
    tPassword->setEchoMode(QLineEdit::Password);
    setPlaceholder(tHost, QStringLiteral("服务器名称或地址"));
    setPlaceholder(tPassword, QStringLiteral("不保存；空则用本机的密码文件"));
    // tPassword is left out of this list.
    for (QLineEdit* edit : {tHost, tPort, tDatabase, tUser})
        enterMovesOn(edit);
    enterMovesOn(tnote);
    m_form->addRow(QStringLiteral("数据存放："), place);
    m_form->addRow(QStringLiteral("服务器："), tHost);
    m_form->addRow(QStringLiteral("端口："), tPort);
    m_form->addRow(QStringLiteral("数据库："), tDatabase);
    m_form->addRow(QStringLiteral("用户："), tUser);
    m_form->addRow(QStringLiteral("密码："), tPassword);
    setFixedWidth(420);
    // Only the server button is connected; its toggled signal fires both when checked and when
    // unchecked, which covers switching back to local.
    connect(rServer, &QRadioButton::toggled, this, &TF_Ztgl_Add::placeChanged);
}

void TF_Ztgl_Add::showEvent(QShowEvent* event) {
    AccountSetDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_Ztgl_Add::FormActivate() {
    tname->clear();
    tnote->clear();
    rLocal->setChecked(true);
    tHost->clear();
    tPort->setText(QStringLiteral("5432"));
    tDatabase->clear();
    tUser->clear();
    tPassword->clear();
    // Called directly because setChecked(true) on rLocal sends no toggled from rServer when it was
    // already unchecked, and the server fields must still be disabled.
    placeChanged();
    tname->setFocus();
}

void TF_Ztgl_Add::placeChanged() {
    for (QLineEdit* edit : {tHost, tPort, tDatabase, tUser, tPassword})
        edit->setEnabled(rServer->isChecked());
}

// The password goes as its own argument rather than in ServerTarget; name and note are passed
// untrimmed because the logic trims them.
bool TF_Ztgl_Add::saveValue() {
    if (rServer->isChecked()) {
        ServerTarget server;
        server.host = tHost->text().trimmed();
        server.port = tPort->text().toInt();
        server.database = tDatabase->text().trimmed();
        server.user = tUser->text().trimmed();
        if (createServerAccountSet(tname->text(), tnote->text(), server, tPassword->text(),
                                   appPrompt())
                .isEmpty())
            return false;
    } else if (createAccountSet(tname->text(), tnote->text(), appPrompt()).isEmpty()) {
        return false;
    }
    // Reached only with a non-empty set number; any refusal leaves the dialog open with its input.
    accept();
    return true;
}
