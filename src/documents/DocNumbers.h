#pragma once

#include "documents/DocKind.h"

#include <QString>

// The one source of document numbers of the frame. A number is reserved for the operator the
// moment a new document gets it (jxc_djyl, see takeDocNo), so no other operator or program is
// given it; the lines under it are that document's alone. Every move of lines below touches
// only the current operator's lines (a_name = operatorName).

// The number a document window shows for its document's date ("yyyy-MM-dd"), as it opens, the
// date is left or the kind switched: the number it shows itself when that is of the date and
// the operator's open reservation, else the operator's open reservation of the date (the lines a
// program left unsaved come back under it) or a newly reserved number, with the operator's
// unsaved lines under the shown number moved to it. For a new document (none shown) of a kind
// that clears them, the operator's lines left under the number are deleted. One transaction.
QString takeWindowNumber(const DocKind& kind, const QString& shown, const QString& date);

// Before lines are written and at the save: the number itself while it is the operator's open
// reservation; otherwise (a number another operator holds, one a saved document carries, one
// of a set kept before numbers were reserved) a newly reserved number for the date, to which
// the operator's unsaved lines under the old number move. Joins the caller's transaction.
QString ensureOwnNumber(const DocKind& kind, const QString& number, const QString& date);

// Moves the operator's lines from one number to another.
void moveOwnLines(const DocKind& kind, const QString& from, const QString& to);
