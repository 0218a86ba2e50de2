/*
 * Measures how long events posted to the probe's thread wait before they are handled. A thread of
 * its own posts time-stamped events every kIntervalMs, and event() keeps the longest wait, split
 * at the mark. Each stretch carries a generation, so events left from an earlier start() are
 * ignored. stop() joins the poster before delivering what is queued, and the destructor drops
 * anything left.
 */
#include "PostedEventProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace {

// The type is registered once per process, so these events are told apart from every other event
// type.
const QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct ProbeEvent : QEvent {
    ProbeEvent(qint64 posted, int of) : QEvent(kProbeEvent), postedNs(posted), generation(of) {}
    qint64 postedNs;
    int generation;
};

} // namespace

PostedEventProbe::PostedEventProbe() = default;

PostedEventProbe::~PostedEventProbe() {
    m_posting = false;
    if (m_poster.joinable())
        m_poster.join();
    QCoreApplication::removePostedEvents(this, kProbeEvent);
}

qint64 PostedEventProbe::nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PostedEventProbe::start() {
    stop();
    ++m_generation;
    m_markNs = -1;
    m_beforeNs = 0;
    m_afterNs = 0;
    m_posting = true;
    // The generation is copied into the thread, so its events carry the stretch they were posted
    // for.
    m_poster = std::thread([this, generation = m_generation] {
        while (m_posting) {
            QCoreApplication::postEvent(this, new ProbeEvent(nowNs(), generation));
            std::this_thread::sleep_for(std::chrono::milliseconds(kIntervalMs));
        }
    });
}

void PostedEventProbe::stop() {
    if (!m_posting && !m_poster.joinable())
        return;
    m_posting = false;
    if (m_poster.joinable())
        m_poster.join();
    // Delivers the queued events now, so the waits of the last few count before the results are
    // read.
    QCoreApplication::sendPostedEvents(this, kProbeEvent);
}

void PostedEventProbe::mark() {
    m_markNs = nowNs();
}

bool PostedEventProbe::event(QEvent* event) {
    if (event->type() != kProbeEvent)
        return QObject::event(event);
    const auto* probe = static_cast<const ProbeEvent*>(event);
    if (probe->generation != m_generation)
        return true;
    const qint64 handled = nowNs();
    if (m_markNs < 0 || handled < m_markNs) {
        m_beforeNs = std::max(m_beforeNs, handled - probe->postedNs);
    } else {
        // A wait that spans the mark counts up to the mark before it and from the mark after it:
        // posted at 10, marked at 15 and handled at 22 gives 5 before and 7 after.
        if (probe->postedNs < m_markNs)
            m_beforeNs = std::max(m_beforeNs, m_markNs - probe->postedNs);
        m_afterNs = std::max(m_afterNs, handled - std::max(probe->postedNs, m_markNs));
    }
    return true;
}
