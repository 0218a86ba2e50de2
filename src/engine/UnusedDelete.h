#pragma once

#include "engine/NamedRows.h"

#include <QString>
#include <functional>

class Prompt;

// The delete of a row that may go only while nothing uses it (a warehouse without ledger rows,
// a role no operator holds, a region no partner names).
struct UnusedDelete {
    // Whether the row is in use. Asked before the question, and again in the delete's own
    // transaction: a use that another operator or program booked while the question stood
    // refuses the delete as one found before it.
    std::function<bool()> inUse = {};
    // Told when it is.
    QString inUseNotice = {};
    // A built-in row, refused with its notice after the first in-use test, before the question;
    // silently without one.
    bool builtIn = false;
    QString builtInNotice = {};
    // Asked before deleting; only Yes deletes.
    QString question;
    // Deletes the row, in the transaction.
    std::function<void()> remove;
    // When set, in place of inUse and inUseNotice: the notice of the use found (one that names
    // it, as the goods' document number), empty while the row is unused.
    std::function<QString()> useNotice = {};
};

// An in-use test of the row with the number `sn`: in use while any stored row names it
// (rowIsNamed).
std::function<bool()> namedBy(NamedRow kind, const QString& sn);

// Deletes the row as `d` says. True when deleted.
bool deleteUnlessInUse(const UnusedDelete& d, Prompt& prompt);
