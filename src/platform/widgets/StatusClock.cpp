/*
 * Keeps every live clock in one static list: the constructor adds itself and the destructor
 * removes itself, so tickAll reaches each one. Each clock also runs its own one-second timer, and
 * tick changes the label only when the formatted time is different.
 */
#include "platform/widgets/StatusClock.h"

#include "platform/Clock.h"

#include <QList>
#include <QTimer>

namespace {

QList<StatusClock*>& clocks() {
    static QList<StatusClock*> shown;
    return shown;
}

} // namespace

StatusClock::StatusClock(QWidget* parent) : QLabel(parent) {
    clocks() << this;
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &StatusClock::tick);
    timer->start(1000);
    // Called once straight away, so the label shows the time without waiting a second for the
    // first timeout.
    tick();
}

StatusClock::~StatusClock() {
    clocks().removeOne(this);
}

void StatusClock::tick() {
    const QString now = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (text() != now)
        setText(now);
}

void StatusClock::tickAll() {
    for (StatusClock* clock : clocks())
        clock->tick();
}
