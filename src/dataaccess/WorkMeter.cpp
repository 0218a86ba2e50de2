#include "dataaccess/WorkMeter.h"

#include <algorithm>

void WorkMeter::stage(int from, int to) {
    m_from = from;
    m_to = to;
    m_percent = std::max(m_percent.load(), from);
}

void WorkMeter::tell(qint64 done, qint64 total) {
    if (total <= 0)
        return;
    const int from = m_from.load();
    const int to = m_to.load();
    const qint64 part = std::clamp<qint64>(done, 0, total) * (to - from) / total;
    // Never backwards: a step told again from its start (a copy begun anew) stays where it was.
    const int at = from + static_cast<int>(part);
    int was = m_percent.load();
    while (at > was && !m_percent.compare_exchange_weak(was, at)) {
    }
}
