#pragma once

#include <QString>
#include <functional>

// A thread of the program's own for the database work the program starts by itself (folding
// the log back into the file, building the month-end balances), so that it never holds the
// window's thread. It keeps a connection of its own to each database file it works on, made
// with the program's settings and SQL functions, and runs its tasks one after the other at a
// lower priority than the window. Only database files: a server set does such work itself.
// Every function here may run on a thread aside, the background thread's tasks included, but
// waitIdle() and stop(), which wait for the tasks: never from a task.
namespace BackgroundWork {

using Task = std::function<void(const QString& connection)>;

// Runs `task` in the background thread, given the name of the thread's connection to the
// database file `path` (opened on first use). A task whose file cannot be opened, or that stop()
// dropped, is given an empty name instead, so that it can let go of what it holds.
void post(const QString& path, Task task);
// Runs `task` in the thread after `ms` milliseconds, unless stop() comes first.
void postLater(const QString& path, int ms, Task task);
// Whether a task runs or waits (those posted for later included).
bool busy();
// Waits until no task runs or waits.
void waitIdle();

// True in a task of the file `path` once stop(path) was called: it returns as soon as it can.
bool stopping(const QString& path);
// Drops the tasks of the file `path`, interrupts a statement of one running, waits for it to
// return and closes the thread's connection to the file; before the file is closed, replaced
// or restored. Tasks posted afterwards run again.
void stop(const QString& path);

} // namespace BackgroundWork
