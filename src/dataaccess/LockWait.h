#pragma once

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <memory>

struct sqlite3;

// A transaction of the window's thread that waits, as it begins, for the write lock another
// connection holds (another program's save, the background build's month), or a restore that
// waits for another program's reading of the set's tables: the window keeps painting from the
// wait's first moment, and once the wait has lasted kShowAfterMs it says what it waits for and
// lets the operator stop waiting; it waits for as long as the lock is held, until then. The
// window's side is set at start-up (setShow); without it, or on another connection or thread,
// the wait ends at the busy time-out, as any other.
//
// On a file the wait is the working connection's busy handler (setBusyHandler); on a server the
// lock is asked for in short turns that cannot fail (a lock not had within the turn is no error,
// so nothing of the wait reaches the program's log or the server's), the wait looked at between
// them.
//
// A wait that does not wait (a write kept for later, KeptWrites) gives up at the first try, on
// any connection, shown to no one. Nothing reaches the connection from inside a statement: what
// is shown paints and handles posted events only, and nothing the program starts by itself runs
// on the connection while a wait is current (Transaction.h, idleBetweenCommands).
class LockWait {
public:
    static constexpr int kShowAfterMs = 400;

    // What holds the lock waited for: another program's write (its transaction), or another
    // program's reading of the set's tables (an open reading transaction: its backup of the set,
    // a long report), which a server restore's drop of the tables waits for.
    enum class Holder { Writer, Reader };

    // What the window shows while the wait lasts: made once the wait has lasted kShowAfterMs,
    // asked about every LongWork::kBeatMs whether to go on, destroyed as the wait ends.
    class Shown {
    public:
        virtual ~Shown() = default;
        // Paints and handles posted events and the operator's input to what is shown, nothing
        // else that may reach the database (no timers); false once the operator chose to stop
        // waiting. Never throws.
        virtual bool goOn() = 0;
    };
    using Show = std::function<std::unique_ptr<Shown>(Holder holder)>;
    // What the window does before that, about every LongWork::kBeatMs from the wait's first
    // moment: it paints and handles posted events, nothing else (no input, no timers). Never
    // throws.
    using Answer = std::function<void()>;

    // Set at start-up in the window's thread, which it makes the thread whose waits are shown;
    // an empty `show` shows nothing again.
    static void setShow(Show show, Answer answer = {});

    // A wait of `connection` for the lock `holder` holds (the write lock as a transaction begins
    // on it); the waits of a file's statements inside the scope are its own (the busy handler
    // asks current()). Without `waits`, the first try that finds the lock held ends it.
    explicit LockWait(const QString& connection, bool waits = true, Holder holder = Holder::Writer);
    ~LockWait();
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    // Whether the window is told of this wait (the working connection in the window's thread,
    // with a Show set): it then lasts until the lock comes or the operator stops it.
    bool shown() const { return m_shows; }
    // False for a wait that gives up at the first try.
    bool waits() const { return m_waits; }
    Holder holder() const { return m_holder; }
    // After a try that found the lock held: true to try again, false to give up (the operator
    // stopped, or, not shown, the busy time-out has passed). Beats meanwhile: what is shown once
    // it shows, before that long work's beat (LongWork::beatWhileWaiting) or else the window's
    // answer.
    bool goOn();

    // The wait of this thread in its scope, if any.
    static LockWait* current();

    // The busy handler of a connection to a file just opened, or whose busy time-out changed:
    // the working connection of the window's thread waits through current() where a wait is in
    // scope and else beats long work while it waits; every other connection waits for the busy
    // time-out, unless a wait in scope does not wait.
    static void setBusyHandler(const QString& connection, sqlite3* handle);

private:
    bool m_waits;
    Holder m_holder;
    bool m_shows;
    bool m_stopped = false;
    QElapsedTimer m_waiting;
    QElapsedTimer m_sinceBeat;
    std::unique_ptr<Shown> m_shown;
    LockWait* m_previous;
};
