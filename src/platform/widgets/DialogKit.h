#pragma once

#include <QKeySequence>
#include <QString>
#include <functional>
#include <initializer_list>

class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class NumberEdit;
class QPushButton;
class QTextEdit;
class QWidget;

// Small helpers the dialogs and windows share.

// A push button with its member name as objectName.
QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption);
// A line edit with its member name as objectName and a length limit (0: none).
QLineEdit* namedEdit(QWidget* parent, const QString& name, int maxLength = 0);
QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text = {});
// A number edit with its member name as objectName.
NumberEdit* namedNumberEdit(QWidget* parent, const QString& name);

// A row of buttons: those of left at the left edge, those of right at the right edge
// ({}, {btnOK, btnCancel} for the usual pair at the bottom of a dialog).
// The narrow "..." button beside a path field, and the row of the field with it.
QPushButton* browseButton(QWidget* parent, const QString& name);
QHBoxLayout* pathRow(QLineEdit* edit, QPushButton* browse);
// Asks for a folder, starting at the one in edit, and puts the choice into edit.
void chooseFolderInto(QWidget* window, QLineEdit* edit, const QString& caption);

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right);

// Runs action when key is pressed anywhere in the window (F5 saves, Esc closes, ...).
void bindKey(QWidget* window, const QKeySequence& key, std::function<void()> action);

// The fields that drop ! " % & ' , = ? @ [ \ ] ^ as they are typed or pasted, keeping the
// rest of the text (search boxes, note fields, new passwords).
void refuseSqlCharacters(QLineEdit* edit);
// The text without those characters.
QString withoutSqlCharacters(const QString& text);

// A note field that holds at most maxLength characters: what is typed or pasted beyond it is
// dropped where it went in, the rest of the text stays.
void limitLength(QTextEdit* edit, int maxLength);

// Gives the edit a placeholder text and the width that shows it whole.
void setPlaceholder(QLineEdit* edit, const QString& text);

// Enter in an edit moves the focus to the next field of the dialog.
void enterMovesOn(QLineEdit* edit);

// The height of a panel under a window's lists (a document's lines, ledger rows): fixedHeight
// up to a window 650 pixels high, then half of what the window has beyond 260 pixels, less
// margin.
int lowerPanelHeight(int windowHeight, int fixedHeight, int margin);

// The usual dialog frame: title bar with a close button, no help button, centred on the
// screen when shown.
void setDialogFrame(QDialog* dialog, const QString& objectName, const QString& caption);
