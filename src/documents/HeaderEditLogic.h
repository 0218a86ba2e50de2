#pragma once

#include "documents/DocKind.h"

#include <QString>
#include <optional>

class Prompt;

// The header edit of a pending document: its date, party, warehouse and handler. A new date
// gives it a number of that date, and every line of the document (whoever wrote it) moves
// with it.

// The number proposed for a new date: the greater of the next free numbers of the header and
// of the line table for that date; the document's own number when the date is unchanged.
QString proposeHeaderEditNumber(const DocKind& kind, const QString& number,
                                const QString& originalDate, const QString& date);

// Writes the change after the kind's check, in one transaction. A date inside the settled
// period is refused first, and the dialog stays open. A kind whose header edit
// keeps the place (headerEditKeepsPlace) keeps its warehouse and party whatever the input
// says; the note (the kind's note column) is written when one is given. Answers the document's
// number afterwards, or '' when nothing was written; `verdict` tells whether the dialog
// stays open after a refusal.
QString saveHeaderEdit(const DocKind& kind, const HeaderEditInput& input, Prompt& prompt,
                       HeaderEditVerdict* verdict = nullptr,
                       const std::optional<QString>& note = std::nullopt);

// The check of a header edit that moves a document out of a warehouse: every goods of its
// lines (the discount line left out unless discountLineCounts) must have a stock row in the
// new warehouse, else "当前仓库中不存在商品：“…”，不能更换仓库！" and the dialog stays open;
// then, for a stock type (negativeStockMessage: "XS", "CT" ...; '' for none), the
// negative-stock refusal or question, after which a refusal or No gives `afterShortStock`:
// the dialog closes, or stays open with what was typed in it.
HeaderEditVerdict
checkHeaderEditWarehouse(const QString& lineTable, const HeaderEditInput& input,
                         bool discountLineCounts, const QString& stockType, Prompt& prompt,
                         HeaderEditVerdict afterShortStock = HeaderEditVerdict::Close);
