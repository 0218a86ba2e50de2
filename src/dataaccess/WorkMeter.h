#pragma once

#include <QtGlobal>
#include <atomic>

// How far long work is, in percent: told by the work from whatever thread runs it (a copy
// running aside, a server's tool) and read by the window at its beats. The work goes in
// stages, each covering a part of the whole, inside which it tells how far it is.
class WorkMeter {
public:
    WorkMeter() = default;
    virtual ~WorkMeter() = default;
    WorkMeter(const WorkMeter&) = delete;
    WorkMeter& operator=(const WorkMeter&) = delete;

    // The part of the whole the next step covers, from and to in percent (between steps).
    void stage(int from, int to);
    // How far the step is: done of total (any thread; a total of 0 or less tells nothing).
    void tell(qint64 done, qint64 total);

    int percent() const { return m_percent.load(); }

protected:
    // The percent just moved on to `percent`, on the thread that told it.
    virtual void moved(int percent) { Q_UNUSED(percent); }

private:
    void moveTo(int at);

    std::atomic<int> m_from{0};
    std::atomic<int> m_to{100};
    std::atomic<int> m_percent{0};
};

// Tells a meter, when there is one.
inline void tellMeter(WorkMeter* meter, qint64 done, qint64 total) {
    if (meter)
        meter->tell(done, total);
}
inline void stageMeter(WorkMeter* meter, int from, int to) {
    if (meter)
        meter->stage(from, to);
}
