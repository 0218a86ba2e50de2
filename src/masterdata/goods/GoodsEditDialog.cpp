/*
 * Wraps a GoodsEditor in a dialog with save and exit buttons and routes keys between the editor's
 * panels and the dialog. Each showing clears the saved number and activates the editor with the
 * context set beforehand. Saving asks the editor to store the goods, keeps the returned number and
 * accepts when closesAfterSave allows. Esc and the exit button go through reject, which lets the
 * editor close an open panel first.
 */
#include "masterdata/goods/GoodsEditDialog.h"

#include "engine/widgets/CommandGuard.h"
#include "masterdata/shared/GoodsDialogSupport.h"
#include "platform/widgets/DialogKit.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

GoodsEditDialog::GoodsEditDialog(const QString& objectName, const QString& caption,
                                 GoodsEditMode mode, QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    editor = new GoodsEditor(mode, this);
    btnSave = namedButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    btnExit = newExitButton(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editor, 1);
    layout->addLayout(buttonRow({}, {btnSave, btnExit}));
    connect(btnSave, &QPushButton::clicked, this,
            commandSlot(this, &GoodsEditDialog::btnSaveClick));
    // F5 confirms in the open class panel or bill-of-materials list when one is shown, and saves
    // the goods only when neither is open.
    setupDialogKeys(*this, [this] {
        if (editor->panelOpen())
            editor->f5();
        else
            btnSaveClick();
    });
    resize(760, 720);
}

void GoodsEditDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runCommand([&] {
        // Cleared before activating so that newGoodsSn reports only saves made during this
        // showing.
        m_newSn.clear();
        editor->activate(m_context);
    });
}

void GoodsEditDialog::btnSaveClick() {
    const QString sn = editor->save();
    // An empty number means the editor refused or failed to save, and the dialog stays open for
    // correction.
    if (sn.isEmpty())
        return;
    m_newSn = sn;
    if (closesAfterSave())
        accept();
}

// When escape closes a panel, the dialog stays open. Otherwise the editor returns to its form and
// clears its bill before the dialog itself closes.
void GoodsEditDialog::reject() {
    runCommand([&] {
        if (editor->escape())
            return;
        editor->close();
        QDialog::reject();
    });
}
