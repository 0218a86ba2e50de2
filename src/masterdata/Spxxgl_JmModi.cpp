/*
 * Edits the short code of one goods item. setGoods remembers the id and fills the name label and
 * the code box. The save button writes the box's text through setShortCode and then accepts. Call
 * setGoods before each exec, because the save always uses the id stored last.
 */
#include "masterdata/Spxxgl_JmModi.h"

#include "masterdata/BatchGoods.h"
#include "masterdata/GoodsDialogSupport.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TF_Spxxgl_JmModi::TF_Spxxgl_JmModi(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_JmModi"));
    setWindowTitle(QStringLiteral("简码修改"));
    lName = newLabel({}, this, QStringLiteral("lName"));
    tjm = new QLineEdit(this);
    tjm->setObjectName(QStringLiteral("tjm"));
    tjm->setMaxLength(20);
    tjm->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[^!\"%&',=?@\\[\\\\\\]^]*$")), tjm));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("商品名称："), lName);
    form->addRow(QStringLiteral("简        码："), tjm);
    btnSave = new QPushButton(QStringLiteral("保存(F5)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(340, 130);
    connect(btnSave, &QPushButton::clicked, this, &TF_Spxxgl_JmModi::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    setupDialogKeys(*this, btnSave);
}

// Only stores and displays; nothing is read from the database here, so the caller must pass the
// current name and code.
void TF_Spxxgl_JmModi::setGoods(qint64 id, const QString& name, const QString& shortCode) {
    m_id = id;
    lName->setText(name);
    tjm->setText(shortCode);
}

void TF_Spxxgl_JmModi::btnSaveClick() {
    setShortCode(m_id, tjm->text());
    accept();
}
