#pragma once

#include "dataaccess/BalanceBuilder.h"

#include <condition_variable>
#include <mutex>

// Holds the background build of the month-end balances at the first step that reaches a point
// (by default: its figures made, not written yet) until released; the steps after it go on.
// Counts every time a step reaches the point. At its end it releases the step, waits for the
// build and takes its hook away.
class BuildHold {
public:
    explicit BuildHold(MonthBalances::BuildPoint point = MonthBalances::BuildPoint::Made);
    ~BuildHold();
    BuildHold(const BuildHold&) = delete;
    BuildHold& operator=(const BuildHold&) = delete;

    // Whether a step is held (or was, once released).
    bool held();
    // Waits (5 s at most) until a step is held; for a test whose build was started already
    // (one that needs the window's events to start it polls held()).
    bool waitUntilHeld();
    void release();
    // How many times a step reached the point.
    int reached();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_reached = 0;
    bool m_released = false;
};
