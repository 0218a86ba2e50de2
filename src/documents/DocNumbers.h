#pragma once

#include "documents/DocKind.h"

#include <QString>

// The one source of document numbers of the frame. A number is reserved for the operator the
// moment a new document gets it (jxc_djyl, see takeDocNo), so no other operator or program is
// given it; the lines under it are that document's alone. Every move of lines below touches
// only the current operator's lines (a_name = operatorName).

// The number of a new document of the kind for its date ("yyyy-MM-dd"; today's for kinds
// whose number is always today's): the operator's open reservation of that date (the lines a
// program left unsaved come back under it), else a newly reserved number. One transaction.
QString reserveDocNo(const DocKind& kind, const QString& date);

// The date field was left: the number for the date, with the operator's lines under the
// old number moved to it. One transaction.
QString renumberForDate(const DocKind& kind, const QString& oldNo, const QString& date);

// Before lines are written and at the save: the number itself while it is the operator's open
// reservation; otherwise (a number another operator holds, one a saved document carries, one
// of a set kept before numbers were reserved) a newly reserved number for the date, to which
// the operator's unsaved lines under the old number move. Joins the caller's transaction.
QString ensureOwnNumber(const DocKind& kind, const QString& number, const QString& date);

// Moves the operator's lines from one number to another.
void moveOwnLines(const DocKind& kind, const QString& from, const QString& to);
