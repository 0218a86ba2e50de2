#pragma once

#include "dataaccess/LockWait.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

// What the window shows while a write waits for another program's lock (LockWait): a small
// box modal to the whole program that says what it waits for (text), with 停止等待 (Esc and the
// box's close do the same). While it lives the window's thread paints and handles posted events
// and the box's own input, no timers (the write waits inside a statement or a transaction's
// start, which nothing may reach).
class LockWaitBox : public QDialog, public LockWait::Shown {
public:
    explicit LockWaitBox(LockWait::Holder holder = LockWait::Holder::Writer);
    // Gives the keyboard back to the window that had it.
    ~LockWaitBox() override;

    bool goOn() override;

    // Stops waiting.
    void reject() override;

    // What the box says while it waits for `holder`: "其他操作员正在保存数据，请稍候…" for
    // another program's write, "其他程序正在读取帐套的数据，请稍候…" for its reading.
    static QString text(LockWait::Holder holder);

    QLabel* label;
    QPushButton* btnStop;

private:
    QPointer<QWidget> m_opener;
    bool m_stopped = false;
};

// Shows the program's waits for another program's lock in a LockWaitBox, the window painting
// from their first moment; at start-up.
void installLockWaitBox();
