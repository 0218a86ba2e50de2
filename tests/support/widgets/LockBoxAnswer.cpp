/*
 * Answers the lock-wait box once, on the first look() that finds it as the active modal widget,
 * and afterwards only counts sightings once let go.
 */
#include "support/widgets/LockBoxAnswer.h"

#include "engine/widgets/LockWaitBox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

LockBoxAnswer::LockBoxAnswer(bool stop, std::function<void()> letGo)
    : m_stop(stop), m_letGo(std::move(letGo)) {}

void LockBoxAnswer::look() {
    // The cast gives null for any other modal widget or none, and look() then does nothing.
    auto* box = dynamic_cast<LockWaitBox*>(QApplication::activeModalWidget());
    if (!box)
        return;
    if (m_letGoDone)
        ++seenAfterLetGo;
    // A filled said marks the box as answered, so later calls only count.
    if (!said.isEmpty())
        return;
    said << box->label->text() << box->btnStop->text();
    if (m_stop) {
        QTest::mouseClick(box->btnStop, Qt::LeftButton);
    } else {
        m_letGo();
        m_letGoDone = true;
    }
}
