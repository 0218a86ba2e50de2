#pragma once

#include "dataaccess/DataAccess.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <functional>

// Whether the set's write lock can be taken on the connection at this moment: it is taken
// without waiting and given back at once, so that nothing waits on another program that holds
// it, and a lock found taken is no error for the log. True inside a transaction of the
// connection (which holds it); false when the connection is not open.
bool writeLockFreeNow(const QString& connection = kWorkConnection);

// Small writes the program makes by itself on opening a set (the login's log row, an operator's
// first skin row), which the operator must not wait for while another program or workstation
// holds the set's write lock (a settlement, a recomputation, a backup, a long save): written at
// once when the lock is free, else kept and written as soon as it frees. The kept writes are
// tried again, never waiting, every half second by the window thread's event loop and after
// each commit of the working connection; each is written whole, in one transaction, on the set
// it was made for, also after the working connection moved to another set. A write that fails
// for another reason than the lock is written to the error log and dropped. Window thread only.
namespace WritesWhenFree {

struct Statement {
    QString sql;
    QVariantList binds;
};

// Writes the statements on the working connection's set in one transaction, now or once the
// write lock frees. True when written at once.
bool write(const QList<Statement>& statements);
// Tries the kept writes now, without waiting. True when none is left.
bool flush();
// The number of writes kept.
int pending();

} // namespace WritesWhenFree

// A short write the program makes without the operator asking for it at that moment (the
// number of a new document, a log row), which must not hold the window while another program
// holds the set's write lock: made at once when the lock is free, else tried again in the
// window's thread every little while, between the operator's commands, until the lock frees.
// The write runs its own Transaction; a later try that fails on anything but a busy set gives
// the write up (the error log has what failed).
class WriteWhenFree : public QObject {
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

    // How long it waits between two tries.
    static constexpr int kRetryMs = 400;

private:
    bool tryNow();
    void retry();

    QString m_connection;
    Write m_write;
    std::function<bool()> m_mayTry;
    QTimer m_timer;
};
