#pragma once

#include "dataaccess/CachePolicy.h"

#include <QString>
#include <functional>
#include <optional>
#include <thread>

// Long work the operator starts (the settlement, the stock tools, the recomputes, the imports):
// while a LongWork::Scope lives, its beat is called about every kBeatMs, from the loops of the
// work (LongWork::beat) and, on a database file, from inside the working connection's statements
// while they run or wait for another connection's lock (LockWait), so that the window can answer
// and paint between them. The beat is told whether it comes from inside a statement: the window
// must then run nothing that reaches the database (no timers), only paint and handle posted
// events. A beat never throws. While the outermost scope lives, the working connection keeps
// long work's page cache (CachePolicy.h).
namespace LongWork {

inline constexpr int kBeatMs = 40;

// Called with true from inside a running statement.
using Beat = std::function<void(bool insideStatement)>;

class Scope {
public:
    explicit Scope(Beat beat);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Beat m_previous;
    std::thread::id m_previousThread;
    std::optional<CacheFor> m_cache; // the outermost scope's
};

// From a loop of long work: calls the scope's beat when kBeatMs have passed since the last. May
// run on a thread aside, where it does nothing.
void beat();
// The same from a wait for another connection's lock (LockWait), or before a statement on a
// server (whose statements do not beat from inside), with nothing running that may be reached: a
// beat as from inside a statement.
void beatWhileWaiting();
// Whether long work runs now (a scope lives): work the program would start by itself (an
// automatic backup) waits meanwhile, and so do what a thread aside hands back and the writes
// kept for another program's lock (KeptWrites.h). Only in the window's thread.
bool running();
// Whether the scope's beat runs now: the window answers from inside the work, maybe from inside
// one of its statements. Only in the window's thread.
bool answering();
// A connection just opened: the working connection opened again while a scope lives (a restore
// puts it on the copy it checks, or on another set) beats from inside its statements as the
// one before it did.
void connectionOpened(const QString& connection);

// Runs `work`, a wait without steps to beat from (a commit, an index built, a file copied), in a
// thread of its own while the scope's thread beats as from inside a statement (it paints and
// handles posted events, nothing reaching the database) until it ends. Where no scope lives, or
// on another thread than the scope's, it runs here. What `work` throws is thrown here; it must
// not reach a connection through Qt (a connection belongs to its thread), only its handle.
void runAside(const std::function<void()>& work);

// Runs a statement without values or result whose wait has no step of its own (a commit, an
// index made or dropped): on a file while a scope lives, through runAside; elsewhere as
// execSqlOn. A failure throws the database's error as execSqlOn does. May run on a thread
// aside, for a connection of that thread: there it runs as execSqlOn.
void execAside(const QString& connection, const QString& sql);

} // namespace LongWork
