/*
 * Edits the short code of a supplier or customer without touching the database itself. setParty
 * fills in the name and the code, and the opener runs the dialog and reads code() after an
 * accepted run. 保存 and F5 accept without any check, and 退出 rejects.
 */
#include "masterdata/partners/Ghsgl_Jm.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/shared/MasterListSearch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QPointer<TF_Ghsgl_Jm> F_Ghsgl_Jm;

TF_Ghsgl_Jm::TF_Ghsgl_Jm(QWidget* parent)
    : QDialog(parent), lName(new QLabel(this)), tjm(new QLineEdit(this)),
      btnSave(new QPushButton(QStringLiteral("保存(F5)"), this)),
      btnExit(new QPushButton(QStringLiteral("退出(Esc)"), this)) {
    setObjectName(QStringLiteral("F_Ghsgl_Jm"));
    setWindowTitle(QStringLiteral("修改简码"));
    lName->setObjectName(QStringLiteral("lName"));
    lName->setStyleSheet(QStringLiteral("font-weight: bold;"));
    tjm->setObjectName(QStringLiteral("tjm"));
    tjm->setMaxLength(20);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // With auto-default off, focusing a button does not make it the dialog's default, so Enter in
    // the code field does not press 保存.
    btnSave->setAutoDefault(false);
    btnExit->setAutoDefault(false);
    connect(tjm, &QLineEdit::textChanged, this, commandSlot([this](const QString& text) {
                // Rewriting the text fires textChanged again. The second pass finds nothing to
                // drop, so kept equals text and the loop stops after that one extra call.
                const QString kept = dropKeyFilterCharacters(text);
                if (kept != text)
                    tjm->setText(kept);
            }));

    auto* form = new QGridLayout;
    form->addWidget(lName, 0, 0, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("简        码："), this), 1, 0);
    form->addWidget(tjm, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(btnSave, &QPushButton::clicked, this, commandSlot(this, &TF_Ghsgl_Jm::btnSaveClick));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &TF_Ghsgl_Jm::btnExitClick));
}

void TF_Ghsgl_Jm::setParty(const QString& name, const QString& shortCode) {
    lName->setText(name);
    tjm->setText(shortCode);
    // The whole code is selected so that typing replaces it.
    tjm->selectAll();
    tjm->setFocus();
}

QString TF_Ghsgl_Jm::code() const {
    return tjm->text();
}

void TF_Ghsgl_Jm::btnSaveClick() {
    // The text is not checked, so an empty code is also accepted and handed back through code().
    accept();
}

void TF_Ghsgl_Jm::btnExitClick() {
    reject();
}

void TF_Ghsgl_Jm::keyPressEvent(QKeyEvent* event) {
    runCommand([&] {
        if (event->key() == Qt::Key_F5) {
            btnSaveClick();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}
