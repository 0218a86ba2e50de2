#pragma once

#include <functional>
#include <string>

class DocumentWindow;
class QString;
class QWidget;

// Bounded waits for what a window does aside (a number taken once the lock frees, a page or a
// count read on a thread of its own, a window the window system activates): the test handles
// the window's events until the condition holds, and fails naming what it waited for when it
// does not within kWaitMs. The bound is one a loaded machine keeps; a test that passes waits
// only as long as the window takes.

inline constexpr int kWaitMs = 20000;

// Waits until `done` holds; fails the test with "waited … for <what>" otherwise. True when it
// holds.
bool waitUntil(const std::function<bool()>& done, const std::string& what);

// The number of the document the window's entry tab holds, once the window shows one: a new
// document's number is taken aside (at once, or once another connection lets go of the write
// lock), after the window opens, saves, or changes the document's type. Empty (and the test
// failed) when none shows in time.
QString shownNumber(const DocumentWindow& window);

// Waits until no grid of the window is reading or counting its rows aside (a list the window
// reads as it opens, or on a tab the operator chose), then until the window has handled what
// they handed back (the labels they filled laid out). False (and the test failed) when one is
// still reading after kWaitMs.
bool waitForReadingsAside(QWidget* window);
