#pragma once

#include "documents/DocKind.h"

#include <QString>

class Prompt;

// The goods pickers collect the operator's choice as rows of the scratch table
// jxc_tempspxf (a_name = operatorName; rows of other operators are never read or touched)
// and copy them into the document's lines at the end.

// The collected rows, newest first, with their goods: from the scratch table, or from `rows`
// standing for it (alias a). Binds: those of `rows`, then the operator.
QString scratchListSql(const QString& rows = QStringLiteral("jxc_tempspxf a"));
int scratchCount();

qint64 addScratch(const DocKind& kind, const LineValues& line);
void updateScratch(const DocKind& kind, qint64 id, const LineValues& line);
LineValues readScratch(const DocKind& kind, qint64 id);
// Deletes one of the operator's rows.
void deleteScratch(qint64 id);

// True when the goods is collected already or (DocKind::pickerDuplicatesOnDocument) is on the
// target document (every operator's lines of its number): the picker's duplicate question.
bool alreadyPicked(const DocKind& kind, const QString& goods, const DocTarget& target);

// What one add of several goods remembers: the answers that hold for the rest of it ("" not
// asked, "1" No, "2" Yes).
struct PickState {
    QString duplicateAnswer;
    QString stockAnswer;
};

// Adds one goods directly (several goods selected, or a double click): the duplicate
// question (or the kind's refusal) and the kind's short-stock answer each at most once per
// add, then a scratch row at the default quantity and the proposed price. False when the
// goods was skipped.
bool pickGoods(const DocKind& kind, const QString& goods, double qty, const DocTarget& target,
               PickState& state, Prompt& prompt);

// The confirmation: the collected rows become lines of the target document in the order
// they were collected, under the operator's name, and the operator's scratch rows are
// emptied (goods the document has already stay out when the kind says so); a pending
// document's header is recomputed. One transaction. Answers the
// document's number (a fresh one when only other operators' lines held the unsaved one).
// A pending document goes through changePendingDocument: when it was audited, deleted or
// renumbered meanwhile, nothing is written, the operator is told, and the answer is ''.
QString copyScratchToDocument(const DocKind& kind, const DocTarget& target, Prompt& prompt);
