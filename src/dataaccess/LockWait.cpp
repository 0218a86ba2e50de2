#include "dataaccess/LockWait.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LongWork.h"

#include <atomic>
#include <sqlite3.h>
#include <thread>

namespace {

// The window's thread, where the waits are shown, and what shows them (touched only there).
std::atomic<std::thread::id> g_showThread;
LockWait::Show g_show;
LockWait::Answer g_answer;

thread_local LockWait* t_current = nullptr;

// The sleep between two tries of a statement that waits for another connection's lock.
constexpr int kBusySleepMs = 5;

// Given to the working connection's busy handler, to tell it from the others.
char g_working;

// The busy handler of a connection to a file: SQLite calls it each time a statement finds the
// database locked by another connection, with the number of times it did so for that lock
// before; a non-zero answer tries again. The statement takes no step meanwhile, so the wait
// sleeps in short stretches; on the working connection it beats between them.
int busyWait(void* working, int tries) {
    if (LockWait* const wait = t_current; wait && (working || !wait->waits())) {
        if (!wait->goOn())
            return 0;
    } else {
        if (tries * kBusySleepMs >= busyTimeout())
            return 0;
        if (working)
            LongWork::beatWhileWaiting();
    }
    sqlite3_sleep(kBusySleepMs);
    return 1;
}

} // namespace

void LockWait::setShow(Show show, Answer answer) {
    g_show = std::move(show);
    g_answer = std::move(answer);
    g_showThread = std::this_thread::get_id();
}

LockWait::LockWait(const QString& connection, bool waits, Holder holder)
    : m_waits(waits), m_holder(holder),
      m_shows(waits && connection == kWorkConnection &&
              g_showThread.load() == std::this_thread::get_id() && g_show),
      m_previous(t_current) {
    m_waiting.start();
    t_current = this;
}

LockWait::~LockWait() {
    t_current = m_previous;
}

bool LockWait::goOn() {
    if (m_stopped || !m_waits)
        return false;
    if (!m_shows) {
        LongWork::beatWhileWaiting();
        return m_waiting.elapsed() < busyTimeout();
    }
    if (!m_shown && m_waiting.elapsed() >= kShowAfterMs) {
        m_shown = g_show(m_holder);
        m_sinceBeat.invalidate();
    }
    // From the first try on, about every beat: the window paints as it waits.
    if (m_sinceBeat.isValid() && m_sinceBeat.elapsed() < LongWork::kBeatMs)
        return true;
    m_sinceBeat.start();
    if (m_shown) {
        m_stopped = !m_shown->goOn();
        return !m_stopped;
    }
    if (LongWork::running())
        LongWork::beatWhileWaiting();
    else if (g_answer)
        g_answer();
    return true;
}

LockWait* LockWait::current() {
    return t_current;
}

void LockWait::setBusyHandler(const QString& connection, sqlite3* handle) {
    if (!handle)
        return;
    sqlite3_busy_handler(handle, busyWait, connection == kWorkConnection ? &g_working : nullptr);
}
