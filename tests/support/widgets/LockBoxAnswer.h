#pragma once

#include <QStringList>
#include <functional>

// Looks, at each event a PostedEventProbe handled (its onHandled), for the box a write shows
// while it waits for another program's lock (LockWaitBox): at the box's first showing it notes
// what the box says (its text and its button) and answers it, either by 停止等待 or by letting
// the other program's write go (`letGo`: its commit or its end); it counts the times the box is
// seen again once let go.
class LockBoxAnswer {
public:
    LockBoxAnswer(bool stop, std::function<void()> letGo);

    void look();

    QStringList said;
    int seenAfterLetGo = 0;

private:
    bool m_stop;
    std::function<void()> m_letGo;
    bool m_letGoDone = false;
};
