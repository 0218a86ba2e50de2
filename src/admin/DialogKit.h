#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Small helpers the administration windows share.

// A push button with its member name as objectName.
QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption);
// A line edit with its member name as objectName and a length limit (0: none).
QLineEdit* namedEdit(QWidget* parent, const QString& name, int maxLength = 0);
QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text = {});

// Runs action when key is pressed anywhere in the window (F5 saves, Esc closes, ...).
void bindKey(QWidget* window, const QKeySequence& key, std::function<void()> action);

// The fields that drop ! " % & ' , = ? @ [ \ ] ^ as they are typed (search boxes, new
// passwords).
void refuseSqlCharacters(QLineEdit* edit);
// The text without those characters.
QString withoutSqlCharacters(const QString& text);

// Enter in an edit moves the focus to the next field of the dialog.
void enterMovesOn(QLineEdit* edit);

// The usual dialog frame: title bar with a close button, no help button, centred on the
// screen when shown.
void setDialogFrame(QDialog* dialog, const QString& objectName, const QString& caption);
