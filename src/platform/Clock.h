#pragma once

#include <QDate>
#include <QDateTime>

// The program's clock. Every date and time the program writes into its data or shows is read
// here, never from QDate::currentDate or QDateTime::currentDateTime, so that a test can set it
// (FixedClock). Elapsed times (QElapsedTimer, time-outs) are not read here.
namespace Clock {

QDateTime now();
QDate today();

// How the clock is set: not at all (the real clock), standing at a time, or running on from it.
struct Setting {
    enum class Mode { Real, Standing, Running };
    Mode mode = Mode::Real;
    QDateTime at;
    // The real clock's time, in ms since the epoch, when a running clock was set.
    qint64 setAtMsecs = 0;
};

} // namespace Clock

// Sets the program's clock while it lives and puts back the setting before it when it goes:
// standing at the time set, or running on from it as the real clock runs.
class FixedClock {
public:
    enum class Mode { Standing, Running };
    explicit FixedClock(const QDateTime& at, Mode mode = Mode::Standing);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    // Moves the clock to `at`; a running clock runs on from there.
    void set(const QDateTime& at);

private:
    Mode m_mode;
    Clock::Setting m_previous;
};
