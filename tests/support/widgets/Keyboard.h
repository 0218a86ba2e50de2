#pragma once

#include <QString>
#include <functional>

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
