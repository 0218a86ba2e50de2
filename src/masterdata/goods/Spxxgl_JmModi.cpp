/*
 * Edits the short code of one goods row. setGoods stores the row id and fills the name label and
 * the code box. Saving writes the box's text for that id through setShortCode and then accepts.
 * The code box is passed to refuseSqlCharacters when it is built.
 */
#include "masterdata/goods/Spxxgl_JmModi.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/goods/BatchGoods.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "platform/widgets/DialogKit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Spxxgl_JmModi::TF_Spxxgl_JmModi(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_JmModi"));
    setWindowTitle(QStringLiteral("简码修改"));
    lName = newLabel({}, this, QStringLiteral("lName"));
    tjm = newLineEdit(this, QStringLiteral("tjm"), 20);
    refuseSqlCharacters(tjm);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("商品名称："), lName);
    form->addRow(QStringLiteral("简        码："), tjm);
    btnSave = namedButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    btnExit = newExitButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow({}, {btnSave, btnExit}));
    resize(340, 130);
    connect(btnSave, &QPushButton::clicked, this,
            commandSlot(this, &TF_Spxxgl_JmModi::btnSaveClick));
    setupDialogKeys(*this, btnSave);
}

void TF_Spxxgl_JmModi::setGoods(qint64 id, const QString& name, const QString& shortCode) {
    // m_id stays 0 until this is called, so a save before setGoods passes id 0.
    m_id = id;
    lName->setText(name);
    tjm->setText(shortCode);
}

void TF_Spxxgl_JmModi::btnSaveClick() {
    // The text is saved as typed, with no trimming; an empty box is passed as empty. accept
    // follows with no check in between.
    setShortCode(m_id, tjm->text());
    accept();
}
