#pragma once

#include "dataaccess/Transaction.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

class QObject;
class QSqlRecord;
struct SetIdentity;

// Writes the program makes by itself, which the operator must not wait for while another program
// or workstation holds the set's write lock (a settlement, a recomputation, a backup, a long
// save): the login's log row, an operator's first skin row, the tip of the day's marks and
// choice, a document window's number, the scratch rows of a report's opening summary.
//
// Each goes through a Transaction that does not wait for the lock (Transaction::Wait::Not): it is
// written at once when the lock is free and nothing of the program's is under way on the
// working connection (no transaction open or beginning, no beat of long work), else kept. The
// kept writes are tried again only from the window thread's event loop while
// idleBetweenCommands holds (never from inside a statement or a wait for the lock), every
// kRetryMs and after each commit of the working connection, in the order they were made. Each is
// written whole, in a transaction of its own, only into the data it was made for: the set of the
// same identity and stamp (SetIdentity.h). A kept write whose set was restored or cleared
// meanwhile, or whose file or server key now holds another set, is dropped with a line in the
// error log; so is one whose write fails, whatever the error, and the next ones are tried. A
// clearing of the program's own drops so what it kept for the tables the clearing emptied, and
// keeps for the cleared data what writes only tables it left (cleared).
//
// Order with the program's other writes: a write has a key, the row or setting it writes
// ("<table>.<column>" for a column of a single-row table, "<table>.<row>", "<table>"; empty for a
// row only appended, such as a log row). A later write of a key replaces what is kept of it; a
// write of the program's own that commits drops what is kept of its key (drop); a read of a
// setting sees what is kept of it (seeKept).
//
// Window thread only.
namespace KeptWrites {

// How long it waits between two tries of what is kept.
inline constexpr int kRetryMs = 400;

struct Statement {
    QString sql;
    QVariantList binds;
};

// Writes the statements into the working connection's set in one transaction, now or once the
// lock frees; a write that fails for another reason than the lock is written to the error log
// and dropped. `value`, where the statements set a column of a single-row table (key
// "<table>.<column>"), is what a read of that column sees while the write is kept. True when
// written now.
bool write(const QString& key, const QList<Statement>& statements, const QVariant& value = {});

// A window's write, made on the working connection while the window lives.
struct WindowWrite {
    // Runs inside the transaction.
    std::function<void()> write;
    // Runs after the commit: what the window shows of it.
    std::function<void()> then = {};
    // Asked before each later try: false puts it off (the window hidden, a dialog of one of the
    // operator's commands open over it).
    std::function<bool()> mayRun = {};
    Transaction::Cache cache = Transaction::Cache::Writing;
};

// Runs the window's write now or once the lock frees, replacing what `owner` keeps under the key.
// Kept while `owner` lives and the working connection stays on the set. True when written now;
// a failure other than the lock is raised to the caller then, and written to the error log
// later.
bool run(QObject& owner, const QString& key, WindowWrite write);

// Forgets what `owner` keeps under the key.
void drop(const QObject& owner, const QString& key);
// Forgets what is kept for the working connection's set under the key and the keys within it
// ("jxc_xtcs" drops "jxc_xtcs.cs_mryt"): called once a write of the program's own of the same
// row or setting has committed, which supersedes it.
void drop(const QString& key);

// Puts into a row of the table just read on the working connection the values that the writes
// kept for its set give its columns.
void seeKept(QSqlRecord& row, const QString& table);

// The working connection's set was cleared: the tables `emptied` were made anew, and its data
// given the stamp of `now` (they had `before`'s). What is kept for the data as they were and
// writes one of those tables is dropped and named in the error log, a window's write too (what
// its window showed went with them); what writes only tables the clearing kept goes into the
// cleared data.
void cleared(const QStringList& emptied, const SetIdentity& before, const SetIdentity& now);

// Tries what is kept now, as a write made now is tried. True when nothing is left.
bool flush();
// The program's exit: flush, and what is still kept (another program holds the lock) is named
// in the error log, with its values, and forgotten.
void flushAtExit();

} // namespace KeptWrites
