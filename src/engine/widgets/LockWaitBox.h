#pragma once

#include "dataaccess/LockWait.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

// What the window shows while a write waits for another program's lock (LockWait): a small
// box modal to the whole program, "其他操作员正在保存数据，请稍候…", with 停止等待 (Esc and the
// box's close do the same). While it lives the window's thread paints and handles posted events
// and the box's own input, no timers (the write waits inside a statement or a transaction's
// start, which nothing may reach).
class LockWaitBox : public QDialog, public LockWait::Shown {
public:
    LockWaitBox();
    // Gives the keyboard back to the window that had it.
    ~LockWaitBox() override;

    bool goOn() override;

    // Stops waiting.
    void reject() override;

    QLabel* label;
    QPushButton* btnStop;

private:
    QPointer<QWidget> m_opener;
    bool m_stopped = false;
};

// Shows the program's waits for another program's lock in a LockWaitBox, the window painting
// from their first moment; at start-up.
void installLockWaitBox();
