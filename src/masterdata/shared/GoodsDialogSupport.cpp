/*
 * Builds the widgets and key handling that the goods dialogs share. setupDialogKeys binds F5 to a
 * button click or a routine, turns off auto-default on the dialog's push buttons, and installs a
 * filter on the dialog that turns Enter into a move to the next field. The factory helpers wrap
 * the DialogKit constructors. They add right alignment and the amount or quantity format to number
 * edits, and make a fixed, framed box for pictures, which showPicture fills with a scaled image.
 */
#include "masterdata/shared/GoodsDialogSupport.h"

#include "engine/widgets/CommandGuard.h"
#include "engine/widgets/FieldFormats.h"
#include "platform/widgets/DialogKit.h"
#include "platform/widgets/NumberEdit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeView>

namespace {

// Enter moves to the next field, except where the field uses the key itself.
class EnterMovesOn : public QObject {
public:
    using QObject::QObject;

protected:
    // Every event other than a Return or Enter key press is passed through untouched by returning
    // false.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        // The focused widget is asked of the dialog, because watched is the dialog itself;
        // anything that is not a dialog gives null, and the key passes through.
        QWidget* focus = qobject_cast<QDialog*>(watched)
                             ? static_cast<QDialog*>(watched)->focusWidget()
                             : nullptr;
        // Buttons, item views and multi-line editors keep Enter for their own click, activation or
        // new line.
        if (!focus || qobject_cast<QAbstractButton*>(focus) ||
            qobject_cast<QAbstractItemView*>(focus) || qobject_cast<QTextEdit*>(focus) ||
            qobject_cast<QPlainTextEdit*>(focus))
            return false;
        // A combo box whose drop-down list is open uses Enter to pick the item, so it is left
        // alone.
        if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->view()->isVisible())
            return false;
        // Walks the tab chain from the focus and skips widgets that take no Tab focus, are hidden
        // or disabled, or sit in another window. It stops on coming back round to the focus, so a
        // dialog with no other candidate keeps its focus.
        for (QWidget* next = focus->nextInFocusChain(); next && next != focus;
             next = next->nextInFocusChain())
            if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled() &&
                next->window() == focus->window()) {
                next->setFocus(Qt::TabFocusReason);
                break;
            }
        // The key is consumed even when no next field was found, so Enter never reaches the
        // dialog's own handling.
        return true;
    }
};

} // namespace

// A null, disabled or hidden button makes F5 do nothing, not click.
void setupDialogKeys(QDialog& dialog, QAbstractButton* f5Button) {
    setupDialogKeys(dialog, [f5Button] {
        if (f5Button && f5Button->isEnabled() && f5Button->isVisible())
            f5Button->click();
    });
}

void setupDialogKeys(QDialog& dialog, std::function<void()> f5Routine) {
    bindKey(&dialog, QKeySequence(Qt::Key_F5), commandSlot(std::move(f5Routine)));
    // Enter never closes a dialog through a default button.
    for (auto* b : dialog.findChildren<QAbstractButton*>())
        if (auto* push = qobject_cast<QPushButton*>(b))
            push->setAutoDefault(false);
    // Only the buttons that exist at the time of the call lose auto-default, so call this after
    // every button is built. The filter is a child of the dialog and is deleted with it.
    dialog.installEventFilter(new EnterMovesOn(&dialog));
}

QPushButton* newExitButton(QDialog* dialog, const QString& caption) {
    QPushButton* exit = namedButton(dialog, QStringLiteral("btnExit"), caption);
    // The button rejects the dialog, so closing by the button gives the same result as Esc.
    QObject::connect(exit, &QPushButton::clicked, dialog, commandSlot(dialog, &QDialog::reject));
    return exit;
}

namespace {

NumberEdit* numberBox(QWidget* parent, const QString& name) {
    NumberEdit* box = namedNumberEdit(parent, name);
    box->setAlignment(Qt::AlignRight);
    return box;
}

} // namespace

NumberEdit* newAmountBox(QWidget* parent, const QString& name) {
    NumberEdit* box = numberBox(parent, name);
    setAmountEditFormat(*box);
    return box;
}

NumberEdit* newQtyBox(QWidget* parent, const QString& name) {
    NumberEdit* box = numberBox(parent, name);
    setQtyEditFormat(*box);
    return box;
}

QLineEdit* newLineEdit(QWidget* parent, const QString& name, int maxLength) {
    return namedEdit(parent, name, maxLength);
}

QLabel* newLabel(const QString& text, QWidget* parent, const QString& name) {
    return namedLabel(parent, name, text);
}

// Every picture box gets the object name Image_Pic, whatever dialog it is in.
QLabel* newPictureBox(QWidget* parent, const QSize& size) {
    QLabel* box = namedLabel(parent, QStringLiteral("Image_Pic"));
    box->setFixedSize(size);
    box->setAlignment(Qt::AlignCenter);
    box->setFrameShape(QFrame::Box);
    return box;
}

void showPicture(QLabel& box, const QImage& image) {
    if (image.isNull()) {
        box.clear();
        return;
    }
    // The image is scaled to the box's current size, which newPictureBox fixes, with aspect ratio
    // kept, so it may not fill the box on one side.
    box.setPixmap(QPixmap::fromImage(
        image.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
