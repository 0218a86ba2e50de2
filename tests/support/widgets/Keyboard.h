#pragma once

#include <QString>
#include <functional>

class QAbstractButton;
class QComboBox;
class QWidget;

// A window test's keyboard: keys go to the widget that has the focus, as they do when a
// person types.

// The active window's focus widget. Where none has the focus for a moment (a window just
// closed), the one that gets it once the window system has told what it did, the window below
// (the modal dialog open, else the latest window the test activated) given the keyboard where
// no shown window has it, as a window manager gives it; nullptr when none gets it in kWaitMs.
QWidget* focused();
// Makes the widget's window the active one, as a click on it would, and waits (bounded) until
// the window system has made it so; fails the test, naming the window that is active instead,
// when it does not. True when active.
bool activate(QWidget* window);
// Gives the widget the focus as a person does who brings its window to the front and moves
// into the field: the window activated first, then the widget focused for the reason given,
// a click on it where the reason is the mouse. Waits (bounded) until the active window's focus
// is on the widget, and fails the test, naming what has the focus instead, when it is not;
// keys typed then go to the widget. True when it has the focus.
bool focusOn(QWidget* widget, Qt::FocusReason reason = Qt::OtherFocusReason);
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
