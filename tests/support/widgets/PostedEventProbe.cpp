/*
 * Keeps one probe event queued while running: each handled event records the time since it was
 * posted, calls onHandled, and posts the next. stop() clears the flag and drops the queued event.
 */
#include "support/widgets/PostedEventProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>

namespace {

// A user event type of its own lets event() tell the probe's events from any others.
const QEvent::Type kProbeEvent = QEvent::Type(QEvent::User + 1);

} // namespace

void PostedEventProbe::start() {
    m_longest = 0;
    m_handled = 0;
    m_waits.clear();
    m_running = true;
    post();
}

void PostedEventProbe::stop() {
    m_running = false;
    QCoreApplication::removePostedEvents(this, kProbeEvent);
}

bool PostedEventProbe::event(QEvent* event) {
    if (event->type() != kProbeEvent)
        return QObject::event(event);
    // An event handled after stop() is swallowed without a repost, which ends the chain.
    if (m_running) {
        m_waits.push_back(m_posted.elapsed());
        m_longest = std::max(m_longest, m_waits.back());
        ++m_handled;
        if (onHandled)
            onHandled();
        // post() restarts the timer, so each wait covers the time queued, not onHandled's run.
        post();
    }
    return true;
}

int PostedEventProbe::waitedOver(qint64 ms) const {
    return int(std::count_if(m_waits.cbegin(), m_waits.cend(), [ms](qint64 w) { return w > ms; }));
}

void PostedEventProbe::post() {
    m_posted.start();
    QCoreApplication::postEvent(this, new QEvent(kProbeEvent));
}
