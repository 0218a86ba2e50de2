#include "dataaccess/WorkMeter.h"

#include <algorithm>

void WorkMeter::stage(int from, int to) {
    m_from = from;
    m_to = to;
    moveTo(from);
}

void WorkMeter::tell(qint64 done, qint64 total) {
    if (total <= 0)
        return;
    const int from = m_from.load();
    const int to = m_to.load();
    const qint64 part = std::clamp<qint64>(done, 0, total) * (to - from) / total;
    moveTo(from + static_cast<int>(part));
}

void WorkMeter::moveTo(int at) {
    // Never backwards: a step told again from its start (a copy begun anew) stays where it was.
    int was = m_percent.load();
    while (at > was && !m_percent.compare_exchange_weak(was, at)) {
    }
    if (at > was)
        moved(at);
}
