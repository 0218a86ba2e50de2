/*
 * Edits the label count of one label-list row. The opener calls setEntry and then runs the dialog.
 * 保存 or F5 hands the row id and the spin value to setLabelCount, which shows its own message when
 * it refuses, and only a stored count closes the dialog as accepted.
 */
#include "masterdata/labels/Tmdy_Modi.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/labels/TmdyLogic.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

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
    // 0 can be chosen here, but setLabelCount refuses it with "数量必须大于0！", so the lowest count that
    // saves is 1.
    tsl->setRange(0, 9999);
    form->addRow(QStringLiteral("商品编号："), gsn);
    form->addRow(QStringLiteral("打印数量："), tsl);
    v->addLayout(form);
    btnSave = namedButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    btnExit = newExitButton(this);
    v->addLayout(buttonRow({}, {btnSave, btnExit}));
    connect(btnSave, &QPushButton::clicked, this, commandSlot(this, &TF_Tmdy_Modi::btnSaveClick));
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
    runCommand([&] {
        if (event->key() == Qt::Key_F5) {
            btnSaveClick();
            return;
        }
        // Keys other than F5 get the stock dialog handling, so Esc still rejects.
        QDialog::keyPressEvent(event);
    });
}
