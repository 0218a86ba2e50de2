/*
 * Blocks the first month-end build step that reaches the chosen point until release(), and only
 * counts later arrivals; one mutex guards the count and the release flag.
 */
#include "support/BuildHold.h"

#include <chrono>

BuildHold::BuildHold(MonthBalances::BuildPoint point) {
    MonthBalances::setBuildHook([this, point](MonthBalances::BuildPoint reached) {
        std::unique_lock lock(m_mutex);
        if (reached != point)
            return;
        // Only the first arrival wakes waitUntilHeld() and blocks; if release() came earlier, its
        // wait returns at once.
        if (++m_reached == 1) {
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
        }
    });
}

BuildHold::~BuildHold() {
    // Released before waiting for the build, or the held step would never finish.
    release();
    MonthBalances::waitUntilBuilt();
    MonthBalances::setBuildHook({});
}

bool BuildHold::held() {
    const std::lock_guard lock(m_mutex);
    return m_reached > 0;
}

bool BuildHold::waitUntilHeld() {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(5), [this] { return m_reached > 0; });
}

void BuildHold::release() {
    {
        const std::lock_guard lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

int BuildHold::reached() {
    const std::lock_guard lock(m_mutex);
    return m_reached;
}
