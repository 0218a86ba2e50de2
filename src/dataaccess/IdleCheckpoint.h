#pragma once

#include <QString>

// Folds the write-ahead log back into the database file at idle moments, outside any
// operator's wait: a short while after the last commit on a connection (the timer runs only
// while the event loop waits for the operator), never while a transaction is open on it, and
// in the program's background thread (BackgroundWork) on a connection of its own, so that the
// window's thread does not wait for the disk. A log left long by one commit (a settlement, a
// recompute) is handed over at once, before the next commit would fold it back itself. The
// automatic checkpoint inside commits is left as a backstop for long runs without an idle
// moment; with these checkpoints it is seldom reached. The background cuts a long log file
// back, and the file is cut back to a small size whenever it starts over.
namespace IdleCheckpoint {

// Milliseconds without a commit after which the checkpoint runs.
constexpr int kIdleMs = 1500;

// Called after every outermost commit on a connection (a listener of Transaction's commits, on
// the committing thread): it follows the commits of the application's thread alone, whose
// connections its timer reaches, and ignores those of any other.
void noteCommit(const QString& connection);
// The three below run in the application's thread, and the checkpoints they hand over in the
// background thread (BackgroundWork) on its own connection to each file.
// Hands the checkpoint of every connection that committed since the last one to the
// background thread and returns at once (the timer).
void startPending();
// The same, and waits until the log is folded back, by these and any checkpoint handed over
// before (callers that know they are idle, such as the benchmarks between their measured runs,
// and that want the log in the file when it returns).
void runPending();
// Whether a checkpoint is waiting for an idle moment.
bool isPending();

} // namespace IdleCheckpoint
