#pragma once

#include <QObject>
#include <atomic>
#include <chrono>
#include <thread>

// The window thread's longest hold through anything it runs (nested event loops, message
// boxes, long work's beats from inside its statements): a thread of the probe's posts an event
// to the window's thread every kIntervalMs, and the longest wait of one until that thread
// handled it is how long an event posted to the window waited at worst (no repaint, no
// answer). A mark splits the stretch in two (say, before and after a result box): a wait that
// spans the mark counts on both sides up to and from it.
class PostedEventProbe : public QObject {
public:
    static constexpr int kIntervalMs = 2;

    PostedEventProbe();
    ~PostedEventProbe() override;
    PostedEventProbe(const PostedEventProbe&) = delete;
    PostedEventProbe& operator=(const PostedEventProbe&) = delete;

    // Starts a new stretch (the waits measured so far forgotten, the mark cleared).
    void start();
    // Stops posting; the events posted so far are handled first.
    void stop();
    void mark();
    bool marked() const { return m_markNs >= 0; }
    // The longest wait in milliseconds, before the mark (or over the whole stretch without
    // one), and after it.
    double longestMs() const { return m_beforeNs / 1e6; }
    double longestAfterMarkMs() const { return m_afterNs / 1e6; }

protected:
    bool event(QEvent* event) override;

private:
    static qint64 nowNs();
    void post();

    std::thread m_poster;
    std::atomic<bool> m_posting{false};
    qint64 m_markNs = -1;
    qint64 m_beforeNs = 0;
    qint64 m_afterNs = 0;
    int m_generation = 0; // events of an earlier stretch are left out
};
