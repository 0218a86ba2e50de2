#pragma once

#include "documents/DocKind.h"

#include <QString>

// The one source of document numbers of the frame. Numbers are reserved from the saved
// headers only, so two operators may hold unsaved lines under one number; every move of
// lines below touches only the current operator's lines (a_name = operatorName).

// The number a new document of the kind gets for its date ("yyyy-MM-dd"): the next after
// the saved headers of that date (of today for kinds whose number is always today's).
QString reserveDocNo(const DocKind& kind, const QString& date);

// The date field was left: the number for the date, with the operator's lines under the
// old number moved to it. One transaction.
QString renumberForDate(const DocKind& kind, const QString& oldNo, const QString& date);

// Before lines are written and at the save: when only other operators' lines carry the
// number, a fresh number for the date that also avoids every unsaved line (the operator's
// own lines, should any be there, move with it). Otherwise the number itself. Joins the
// caller's transaction.
QString ensureOwnNumber(const DocKind& kind, const QString& number, const QString& date);

// Moves the operator's lines from one number to another.
void moveOwnLines(const DocKind& kind, const QString& from, const QString& to);
