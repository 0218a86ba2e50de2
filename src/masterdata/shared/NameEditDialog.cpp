/*
 * Builds the shared name-editing dialog: a labelled edit capped at maxLength above 保存(F5) and
 * 退出(Esc), with 保存 routed to the subclass's btnSaveClick and 退出 to reject.
 */
#include "masterdata/shared/NameEditDialog.h"

#include "engine/widgets/CommandGuard.h"
#include "platform/widgets/DialogKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The initializers create tname, btnSave and btnExit before the body runs, so the layout and
// connections below can use them.
NameEditDialog::NameEditDialog(const QString& objectName, const QString& caption,
                               const QString& label, int maxLength, QWidget* parent)
    : QDialog(parent), tname(namedEdit(this, QStringLiteral("tname"), maxLength)),
      btnSave(namedButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"))),
      btnExit(namedButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"))) {
    setObjectName(objectName);
    setWindowTitle(caption);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, this));
    row->addWidget(tname, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 12);
    layout->addLayout(row);
    layout->addSpacing(6);
    layout->addLayout(buttonRow({}, {btnSave, btnExit}));
    connect(btnSave, &QPushButton::clicked, this, commandSlot(this, &NameEditDialog::btnSaveClick));
    connect(btnExit, &QPushButton::clicked, this, commandSlot(this, &QDialog::reject));
    // F5 calls the same btnSaveClick as the button, so a subclass's save rules hold for both.
    bindKey(this, Qt::Key_F5, commandSlot([this] { btnSaveClick(); }));
}
