#include "platform/Clock.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>

namespace {

// Background builds read the clock too: the setting is read and changed under a lock, and the
// real clock is read without one while nothing is set.
QMutex& settingLock() {
    static QMutex lock;
    return lock;
}

Clock::Setting& setting() {
    static Clock::Setting s;
    return s;
}

std::atomic<bool> clockSet{false};

// Puts `next` in place and returns the setting it replaces.
Clock::Setting exchangeSetting(const Clock::Setting& next) {
    const QMutexLocker locker(&settingLock());
    Clock::Setting previous = setting();
    setting() = next;
    clockSet = next.mode != Clock::Setting::Mode::Real;
    return previous;
}

Clock::Setting settingAt(const QDateTime& at, FixedClock::Mode mode) {
    Clock::Setting s;
    s.at = at;
    if (mode == FixedClock::Mode::Running) {
        s.mode = Clock::Setting::Mode::Running;
        s.setAtMsecs = QDateTime::currentMSecsSinceEpoch();
    } else {
        s.mode = Clock::Setting::Mode::Standing;
    }
    return s;
}

} // namespace

QDateTime Clock::now() {
    if (!clockSet)
        return QDateTime::currentDateTime();
    Setting s;
    {
        const QMutexLocker locker(&settingLock());
        s = setting();
    }
    switch (s.mode) {
    case Setting::Mode::Real:
        return QDateTime::currentDateTime();
    case Setting::Mode::Standing:
        return s.at;
    case Setting::Mode::Running:
        return s.at.addMSecs(QDateTime::currentMSecsSinceEpoch() - s.setAtMsecs);
    }
    return QDateTime::currentDateTime();
}

QDate Clock::today() {
    return now().date();
}

FixedClock::FixedClock(const QDateTime& at, Mode mode)
    : m_mode(mode), m_previous(exchangeSetting(settingAt(at, mode))) {}

FixedClock::~FixedClock() {
    exchangeSetting(m_previous);
}

void FixedClock::set(const QDateTime& at) {
    exchangeSetting(settingAt(at, m_mode));
}
