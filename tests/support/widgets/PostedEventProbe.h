#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <vector>

// Measures how long the window's thread leaves an event waiting: from start() to stop() an
// event is always posted to the probe, and each time it is handled the probe notes how long it
// waited and posts the next (handled at the thread's next look at its events).
class PostedEventProbe : public QObject {
public:
    void start();
    void stop();
    qint64 longestWaitMs() const { return m_longest; }
    int handled() const { return m_handled; }
    // How many of the events handled waited longer than `ms`.
    int waitedOver(qint64 ms) const;
    // Called each time the probe's event is handled (to look at the window meanwhile).
    std::function<void()> onHandled;

protected:
    bool event(QEvent* event) override;

private:
    void post();

    QElapsedTimer m_posted;
    qint64 m_longest = 0;
    std::vector<qint64> m_waits;
    int m_handled = 0;
    bool m_running = false;
};
