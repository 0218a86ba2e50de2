#pragma once

#include <QMargins>

class QApplication;
class QWidget;

// Every window and dialog opens inside the available area of its screen (1366×768 and up):
// on each show, one larger than the area is made to fit it (no smaller than its layout's
// minimum) and one that would stand out of it, its title bar included, is moved into it.
void installWindowPlacement(QApplication& app);

// The same for one window, now: for a window that changes its own size once shown.
void fitOnScreen(QWidget* window);

// Moves the window, its frame included, to the middle of its screen's available area (a
// window centred on the desktop rather than on the window it belongs to).
void centreOnScreen(QWidget* window);

// The window manager's frame around the window: as the window system tells it once the
// window has been shown, else as another framed window has it, else a usual title bar and
// border.
QMargins windowFrameMargins(const QWidget* window);
