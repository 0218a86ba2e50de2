#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QDialog;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;
class QSize;
class QWidget;
class NumberEdit;

// Keys of the goods dialogs: F5 clicks the main button, Esc closes, Enter moves to the
// next field.
void setupDialogKeys(QDialog& dialog, QAbstractButton* f5Button);
// The same with F5 running a routine (a dialog whose F5 depends on the panel shown).
void setupDialogKeys(QDialog& dialog, std::function<void()> f5);

// btnExit of a goods dialog: closes the dialog, as Esc does.
QPushButton* newExitButton(QDialog* dialog, const QString& caption = QStringLiteral("退出(Esc)"));

// Number edits with the display formats of amounts and of quantities; the dialogs apply the
// formats again at each activation (setAmountEditFormat, setQtyEditFormat of
// engine/widgets/FieldFormats.h).
NumberEdit* newAmountBox(QWidget* parent, const QString& name);
NumberEdit* newQtyBox(QWidget* parent, const QString& name);

// namedEdit and namedLabel (platform/widgets/DialogKit.h) in the order the goods dialogs use.
QLineEdit* newLineEdit(QWidget* parent, const QString& name, int maxLength);
QLabel* newLabel(const QString& text, QWidget* parent, const QString& name = {});

// Image_Pic, the framed box a goods picture shows in.
QLabel* newPictureBox(QWidget* parent, const QSize& size);
// Shows image scaled into the box, keeping its proportions; a null image empties the box.
void showPicture(QLabel& box, const QImage& image);
