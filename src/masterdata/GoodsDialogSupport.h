#pragma once

#include <QString>

#include <functional>

class QAbstractButton;
class QDialog;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QWidget;

// Keys of the goods dialogs: F5 clicks the main button, Esc closes, Enter moves to the
// next field.
void setupDialogKeys(QDialog& dialog, QAbstractButton* f5Button);
// The same with F5 running a routine (a dialog whose F5 depends on the panel shown).
void setupDialogKeys(QDialog& dialog, std::function<void()> f5);

// Number boxes with the decimals of the display formats (amounts, quantities).
QDoubleSpinBox* newAmountBox(QWidget* parent, const QString& name);
QDoubleSpinBox* newQtyBox(QWidget* parent, const QString& name);
// Re-applies the current parameters' decimals (at each activation).
void applyAmountFormat(QDoubleSpinBox& box);
void applyQtyFormat(QDoubleSpinBox& box);

// A line edit with an object name and a length limit.
QLineEdit* newLineEdit(QWidget* parent, const QString& name, int maxLength);
// A label with an object name.
QLabel* newLabel(const QString& text, QWidget* parent, const QString& name = {});
