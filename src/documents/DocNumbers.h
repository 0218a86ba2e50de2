#pragma once

#include "documents/DocKind.h"

#include <QString>

// The one source of document numbers of the frame. A number is reserved for the operator the
// moment a new document gets it (jxc_djyl, see takeDocNo), so no other operator or program is
// given it; the lines under it are that document's alone. Every move of lines below touches
// only the current operator's lines (a_name = operatorName).

// The operator's number for the date ("yyyy-MM-dd") of the document under `oldNo`: the number
// itself when it is of that date and the operator's open reservation, else the operator's open
// reservation of that date (the lines a program left unsaved come back under it) or a newly
// reserved number, with the operator's unsaved lines under the old number moved to it. A new
// document (no old number) gets the date's open reservation or a new number. One transaction.
QString renumberForDate(const DocKind& kind, const QString& oldNo, const QString& date);

// The number a document window shows for its document's date (as it opens, the date left, the
// kind switched): renumberForDate of the number it shows (none for a new document), and for a
// new document of a kind that clears them, the operator's lines left under the number deleted.
// One transaction.
QString takeWindowNumber(const DocKind& kind, const QString& shown, const QString& date);

// Before lines are written and at the save: the number itself while it is the operator's open
// reservation; otherwise (a number another operator holds, one a saved document carries, one
// of a set kept before numbers were reserved) a newly reserved number for the date, to which
// the operator's unsaved lines under the old number move. Joins the caller's transaction.
QString ensureOwnNumber(const DocKind& kind, const QString& number, const QString& date);

// Moves the operator's lines from one number to another.
void moveOwnLines(const DocKind& kind, const QString& from, const QString& to);
