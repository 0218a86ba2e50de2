/*
 * A modal hint that tells the operator how to resize and move grid columns, and that the right
 * mouse button saves the result. Each showing clears the global layoutEditing, OK sets it to "1"
 * and closes, and showGridLayoutHintDialog returns toBool of that flag once exec ends.
 * installGridLayoutHint registers this dialog as the grids' layout hint.
 */
#include "admin/GridMsg.h"

#include "engine/Globals.h"
#include "engine/TextUtils.h"
#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/GridLayouts.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/WindowOnce.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Passed to windowOnce, which gets the dialog to show from it; QPointer becomes null once the
// dialog is deleted.
QPointer<TF_GridMsg> F_GridMsg;

TF_GridMsg::TF_GridMsg(QWidget* parent) : QDialog(parent) {
    setDialogFrame(this, QStringLiteral("F_GridMsg"),
                   QStringLiteral("列表信息界面布局调整操作提示"));

    auto* title = new QLabel(QStringLiteral("操作提示："), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
    auto* line1 = new QLabel(QStringLiteral("您可以用鼠标调整当前列表中的列的宽度，"), this);
    auto* line2 = new QLabel(QStringLiteral("可以使用鼠标移动列的位置。"), this);
    auto* line3 = new QHBoxLayout;
    line3->setSpacing(0);
    line3->addWidget(new QLabel(QStringLiteral("调整结束后使用"), this));
    auto* right = new QLabel(QStringLiteral("鼠标右键"), this);
    right->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    line3->addWidget(right);
    line3->addWidget(new QLabel(QStringLiteral("保存调整的结果。"), this));
    line3->addStretch();

    btnOK = namedButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = namedButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    auto* buttons = buttonRow({}, {btnOK, btnCancel});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 14);
    layout->addWidget(title);
    layout->addSpacing(6);
    layout->addWidget(line1);
    layout->addWidget(line2);
    layout->addLayout(line3);
    layout->addSpacing(12);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, commandSlot(this, &TF_GridMsg::btnOKClick));
    // Cancel leaves layoutEditing as it was when this showing cleared it.
    connect(btnCancel, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // F5 runs the same handler as the OK button, as its caption says.
    bindKey(this, Qt::Key_F5, commandSlot([this] { btnOKClick(); }));
}

// The base showEvent runs first, then the flag is reset, so a "1" left by an earlier OK cannot
// leak into this answer.
void TF_GridMsg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([this] { FormActivate(); });
}

void TF_GridMsg::FormActivate() {
    layoutEditing.clear();
}

void TF_GridMsg::btnOKClick() {
    layoutEditing = QStringLiteral("1");
    accept();
}

bool showGridLayoutHintDialog(QWidget* parent) {
    // The dialog's parent is the caller's top-level window, or the active window when none is
    // given; exec blocks until OK, Cancel or Esc closes it.
    windowOnce(F_GridMsg, parent ? parent->window() : QApplication::activeWindow()).exec();
    return toBool(layoutEditing);
}

void installGridLayoutHint() {
    // The registered callback discards the dialog's answer.
    setGridLayoutHint([] { showGridLayoutHintDialog(); });
}
