/*
 * Sets one wholesale price level for many goods as a chosen source price times a factor.
 * setCurrentClass supplies the class that is shown and used for the "current class" scope. Each
 * showing resets the three choices to their first entries and the factor to 1. Saving passes the
 * chosen indexes, the factor and either the class number or an empty string to setLevelPrices,
 * then accepts.
 */
#include "masterdata/goods/Spxxgl_Pfj.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/goods/BatchGoods.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "platform/widgets/DialogKit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Spxxgl_Pfj::TF_Spxxgl_Pfj(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_Pfj"));
    setWindowTitle(QStringLiteral("批量定义批发价"));
    lbName = newLabel({}, this, QStringLiteral("lbName"));
    lbName->setStyleSheet(QStringLiteral("color: blue"));
    comJb = new QComboBox(this);
    comJb->setObjectName(QStringLiteral("comJb"));
    // The index sent as the target level follows the order of levelPriceTargets, so the two must
    // agree.
    comJb->addItems(levelPriceTargets());
    comJs = new QComboBox(this);
    comJs->setObjectName(QStringLiteral("comJs"));
    comJs->addItems(levelPriceSources());
    tjgbl = new QDoubleSpinBox(this);
    tjgbl->setObjectName(QStringLiteral("tjgbl"));
    // The factor is typed with four decimals in the range 0..9999, e.g. 0.8500 for 85% of the
    // source price.
    tjgbl->setDecimals(4);
    tjgbl->setRange(0, 9999);
    tjgbl->setButtonSymbols(QAbstractSpinBox::NoButtons);
    comFw = new QComboBox(this);
    comFw->setObjectName(QStringLiteral("comFw"));
    // Index 0 is the current class and index 1 is all goods; btnSaveClick depends on this order.
    comFw->addItems({QStringLiteral("当前类别"), QStringLiteral("全部商品")});
    auto* hint = newLabel(QStringLiteral("批发价=预设售价 X 0.xxxx 的格式"), this);
    hint->setStyleSheet(QStringLiteral("color: gray"));

    auto* grid = new QGridLayout;
    grid->addWidget(newLabel(QStringLiteral("当前类别："), this), 0, 0, Qt::AlignRight);
    grid->addWidget(lbName, 0, 1, 1, 3);
    grid->addWidget(newLabel(QStringLiteral("批发价级别："), this), 1, 0, Qt::AlignRight);
    grid->addWidget(comJb, 1, 1, 1, 3);
    grid->addWidget(newLabel(QStringLiteral("批发价="), this), 2, 0, Qt::AlignRight);
    grid->addWidget(comJs, 2, 1);
    grid->addWidget(newLabel(QStringLiteral("X "), this), 2, 2);
    grid->addWidget(tjgbl, 2, 3);
    grid->addWidget(hint, 3, 1, 1, 3);
    grid->addWidget(newLabel(QStringLiteral("批发价定义范围："), this), 4, 0, Qt::AlignRight);
    grid->addWidget(comFw, 4, 1, 1, 3);
    btnSave = namedButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    btnExit = newExitButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({}, {btnSave, btnExit}));
    connect(btnSave, &QPushButton::clicked, this, commandSlot(this, &TF_Spxxgl_Pfj::btnSaveClick));
    setupDialogKeys(*this, btnSave);
}

void TF_Spxxgl_Pfj::setCurrentClass(const QString& name, const QString& sn) {
    lbName->setText(name);
    m_classSn = sn;
}

void TF_Spxxgl_Pfj::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The choices are reset on every showing so earlier ones don't carry over. The class label and
    // m_classSn are not reset; they keep what setCurrentClass gave.
    comJb->setCurrentIndex(0);
    comJs->setCurrentIndex(0);
    comFw->setCurrentIndex(0);
    tjgbl->setValue(1);
}

void TF_Spxxgl_Pfj::btnSaveClick() {
    setLevelPrices(comJb->currentIndex(), comJs->currentIndex(), tjgbl->value(),
                   comFw->currentIndex() == 0 ? m_classSn : QString());
    accept();
}
