#pragma once

#include "documents/PendingDocs.h"

#include <QString>

class Prompt;

// The re-dating (修改开单日期) of one pending stocktake (PD), transfer (DB), loss (BS) or
// overflow (BY) document, chosen on the pending tab by its header row. Its number carries its
// date, so a new date gives it the next free number of that date, and every line of the
// document (whoever wrote it) moves with it.

// True for the prefixes the re-dating serves.
bool isRedatable(const QString& number);

// The number the dialog proposes for a new date ("yyyy-MM-dd"): the document's own number
// when the date is the one it had, else the greater of the next free numbers of the header
// and of the line table for that date.
QString proposeRedateNumber(const QString& number, const QString& originalDate,
                            const QString& date);

// Writes the new date, in one transaction: never into the settled period, and a stocktake
// may not move before another stocktake nor before business of its goods (the save's
// refusals, shown). The number is the next free one for the date when the date changed,
// taken again as it is written. Answers the document's number afterwards; '' when it was
// refused (refused is set) or is no longer pending under its number (the operator is told, as
// on every change of the pending tab).
QString redateDocument(const PendingDoc& doc, const QString& date, Prompt& prompt,
                       bool* refused = nullptr);
