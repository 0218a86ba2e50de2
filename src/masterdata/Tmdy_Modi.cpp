/*
 * Edits how many labels to print for one entry. setEntry stores the entry id and shows its goods
 * number and count. A save through setLabelCount closes the dialog only when it reports success,
 * and F5 saves from anywhere in the dialog.
 */
#include "masterdata/Tmdy_Modi.h"

#include "masterdata/TmdyLogic.h"
#include "platform/Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Guarded pointer: it turns null by itself when the dialog is destroyed.
QPointer<TF_Tmdy_Modi> F_Tmdy_Modi;

TF_Tmdy_Modi::TF_Tmdy_Modi(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Tmdy_Modi"));
    setWindowTitle(QStringLiteral("条码数量"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    gsn = new QLabel(this);
    gsn->setObjectName(QStringLiteral("gsn"));
    tsl = new QSpinBox(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    // Counts run from 0 to 9999; a stored count outside that range is clamped when setEntry
    // assigns it.
    tsl->setRange(0, 9999);
    form->addRow(QStringLiteral("商品编号："), gsn);
    form->addRow(QStringLiteral("打印数量："), tsl);
    v->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("保存(F5)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    // Neither button is auto-default, so Enter does not press either of them.
    btnSave->setAutoDefault(false);
    btnExit->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    v->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, &TF_Tmdy_Modi::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Tmdy_Modi::setEntry(qint64 id, const QString& goodsSn, int count) {
    m_id = id;
    gsn->setText(goodsSn);
    tsl->setValue(count);
}

void TF_Tmdy_Modi::btnSaveClick() {
    if (setLabelCount(m_id, tsl->value(), appPrompt()))
        accept();
}

void TF_Tmdy_Modi::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5) {
        btnSaveClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
