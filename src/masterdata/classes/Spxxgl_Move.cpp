/*
 * A modal dialog that moves one goods class, chosen by the caller with setSource before exec(),
 * relative to a target class picked in the tree. The combo index is cast straight to
 * ClassMoveMode, so the combo items must stay in the enum's order. Each show reloads the tree and
 * takes the tree's current class as the default target, and later clicks replace it. btnOKClick
 * passes source, target and mode to moveGoodsClass and accepts only when that call returns true.
 */
#include "masterdata/classes/Spxxgl_Move.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/classes/ClassMove.h"
#include "masterdata/classes/ClassTreeView.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "platform/Prompt.h"
#include "platform/widgets/DialogKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Spxxgl_Move::TF_Spxxgl_Move(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Spxxgl_Move"));
    setWindowTitle(QStringLiteral("商品类别移动"));
    lgcname = newLabel({}, this, QStringLiteral("lgcname"));
    leibie = newLabel({}, this, QStringLiteral("leibie"));
    for (QLabel* l : {lgcname, leibie})
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    comLb = new QComboBox(this);
    comLb->setObjectName(QStringLiteral("comLb"));
    // Item order is the mode order read by btnOKClick: index 0 places the class below the target,
    // 1 after it at the same level, 2 before it.
    comLb->addItems(
        {QStringLiteral("下级类别"), QStringLiteral("同级下一行"), QStringLiteral("同级上一行")});
    DBTreeView = new ClassTreeView(this);
    auto* grid = new QGridLayout;
    grid->addWidget(newLabel(QStringLiteral("将商品类别："), this), 0, 0, Qt::AlignRight);
    grid->addWidget(lgcname, 0, 1);
    grid->addWidget(newLabel(QStringLiteral("移动到下面选中类别的："), this), 1, 0, Qt::AlignRight);
    grid->addWidget(comLb, 1, 1);
    grid->addWidget(newLabel(QStringLiteral("所选类别："), this), 2, 0, Qt::AlignRight);
    grid->addWidget(leibie, 2, 1);
    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定移动"));
    btnExit = newExitButton(this, QStringLiteral("取消"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(DBTreeView, 1);
    layout->addLayout(buttonRow({}, {btnOK, btnExit}));
    resize(380, 520);
    connect(DBTreeView, &ClassTreeView::classClicked, this,
            commandSlot([this](const GoodsClass& c) {
                m_target = c.key;
                leibie->setText(c.name);
            }));
    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_Spxxgl_Move::btnOKClick));
    setupDialogKeys(*this, nullptr);
}

void TF_Spxxgl_Move::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([&] {
        DBTreeView->reload();
        // After the reload the tree's current class becomes the target, so pressing OK without
        // clicking moves relative to that class.
        const GoodsClass root = DBTreeView->currentClass();
        m_target = root.key;
        leibie->setText(root.name);
        // setSource stores only a key, so the source name is looked up again on each show.
        lgcname->setText(goodsClassByKey(m_source).name);
    });
}

void TF_Spxxgl_Move::btnOKClick() {
    // The prompt is passed in for moveGoodsClass to use. On false the dialog stays open, so
    // another target or mode can be tried.
    if (!moveGoodsClass(m_source, m_target, ClassMoveMode(comLb->currentIndex()), appPrompt()))
        return;
    appPrompt().inform(QStringLiteral("类别移动成功！"));
    accept();
}
