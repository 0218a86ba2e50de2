#pragma once

#include "dataaccess/LongWork.h"
#include "engine/widgets/WorkProgress.h"

#include <QElapsedTimer>
#include <algorithm>

// The window thread's longest hold during long work run as its window runs it: the work's
// beats (LongWork) handle the window's events as the progress window's do; the longest stretch
// without one (from the start to the first beat, between two, from the last to the end) is how
// long an event posted to the window waits at worst.
class WindowHold {
public:
    WindowHold()
        : m_scope([this](bool insideStatement) {
              note();
              answerWhileWorking(insideStatement);
              m_since.start();
          }) {
        m_since.start();
    }
    // The longest hold in milliseconds, the stretch up to now included.
    double longestMs() {
        note();
        return m_longest;
    }

private:
    void note() { m_longest = std::max(m_longest, m_since.nsecsElapsed() / 1e6); }

    QElapsedTimer m_since;
    double m_longest = 0;
    LongWork::Scope m_scope;
};
