#pragma once

#include <QLabel>

// A status bar's date and time, "yyyy-MM-dd HH:mm:ss" of the program's clock, moved on each
// second by a timer of its own. Where the window's thread answers from inside work that runs no
// timer (long work's statements, a wait for another program's lock), that work's beats move it
// on (tickAll).
class StatusClock : public QLabel {
public:
    explicit StatusClock(QWidget* parent);
    ~StatusClock() override;
    StatusClock(const StatusClock&) = delete;
    StatusClock& operator=(const StatusClock&) = delete;

    // Shows the time now.
    void tick();
    // Every clock's tick. Only in the window's thread.
    static void tickAll();
};
