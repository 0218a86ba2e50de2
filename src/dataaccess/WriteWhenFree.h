#pragma once

#include "dataaccess/DataAccess.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

// A short write the program makes without the operator asking for it at that moment (the
// number of a new document, a log row), which must not hold the window while another program
// holds the set's write lock: made at once when the lock is free, else tried again in the
// window's thread every little while, between the operator's commands, until the lock frees.
// The write runs its own Transaction; a later try that fails on anything but a busy set gives
// the write up (the error log has what failed).
class WriteWhenFree : public QObject {
    Q_OBJECT
public:
    using Write = std::function<void()>;

    explicit WriteWhenFree(QObject* parent = nullptr, const QString& connection = kWorkConnection);

    // Asked before each later try: false puts the try off (the window is hidden, or a dialog
    // of an operator's command is open over it).
    void setMayTry(std::function<bool()> mayTry) { m_mayTry = std::move(mayTry); }

    // Replaces a write still waiting and tries it at once: true when it was made now. A failure
    // other than a busy set is raised to the caller.
    bool run(Write write);
    // Forgets a write still waiting.
    void cancel();
    bool waiting() const { return static_cast<bool>(m_write); }

    // How long it waits between two tries.
    static constexpr int kRetryMs = 400;

signals:
    // A write that waited was made.
    void written();

private:
    bool tryNow();
    void retry();

    QString m_connection;
    Write m_write;
    std::function<bool()> m_mayTry;
    QTimer m_timer;
};
