#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class QComboBox;
class QWidget;

// A window test's keyboard: keys go to the widget that has the focus, as they do when a
// person types.

// The active window's focus widget (nullptr when none).
QWidget* focused();
// Makes the window the active one, as a click on it would, and waits until it is.
void activate(QWidget* window);
// Types the text into the focused widget, one key after another (Chinese characters as the
// input method commits them).
void type(const QString& text);
// One key (Enter, Tab, Esc, F5 ...) into the focused widget.
void press(int key, int modifiers = 0);
// Selects all the focused field holds (Ctrl+A), as before retyping it.
void selectAll();
// Clicks into the field, selects what it holds and types the text over it (an empty text
// clears it), as a person retypes a field.
void typeInto(QWidget* field, const QString& text);
// Tabs to the check box and presses the space bar when its tick is not already as wanted.
void tick(QAbstractButton* box, bool on);
// Tabs into the combo box and steps to the item with the arrow keys.
void choose(QComboBox* combo, int index);
// Waits until the widget has the focus (a dialog closed gives it back to its window); true
// when it has.
bool waitForFocus(QWidget* widget);

// Runs action on the next modal dialog that opens while the caller's call runs (a button
// that opens a dialog with exec()), once that dialog is active; closes the dialog when the
// action left it open, so that a failing test does not hang; then the window that opened it
// is active again, as the window manager makes it.
void whenModal(std::function<void(QWidget* dialog)> action);
// Fails the test for every whenModal whose dialog never opened, and forgets them.
void expectNoDialogAwaited();
