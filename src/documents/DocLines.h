#pragma once

#include "documents/DocKind.h"
#include "engine/LineAmounts.h"

#include <QString>
#include <QVariantList>

class Prompt;

// The lines of a document: the operator's lines of the unsaved document on the entry tab,
// and every line of a pending document. Every routine that writes runs in one transaction.

// The discount line's goods: it balances due and paid and never counts as goods.
inline const QString kDiscountGoods = QStringLiteral("00000000");

// The goods columns the line grids show beside a line (the goods g).
inline const QString kGoodsColumns =
    QStringLiteral("g.g_jm,g.dw_name,g.gg_name,g.color_name,g.g_sccs,g.g_kc,g.g_bz");
// Those columns with the kind's goods name and its computed columns.
QString lineGoodsColumns(const DocKind& kind);

// The entry grid: the operator's lines under a number, with their goods, in entry order.
// Binds: number, operator.
QString entryLinesSql(const DocKind& kind);
// A pending document's lines (every operator's). Binds: number.
QString documentLinesSql(const DocKind& kind);

int ownLineCount(const DocKind& kind, const QString& number);
// The amount due of the unsaved document: the sum of the operator's line amounts, the
// discount line left out.
double ownLinesDue(const DocKind& kind, const QString& number);

LineValues readLine(const DocKind& kind, qint64 id);
qint64 insertLine(const DocKind& kind, const QString& number, const LineValues& line);
// A new line of the unsaved document (barcode field, new goods): when only other operators'
// lines carry the target's number, the document first moves to a fresh number
// (ensureOwnNumber); then the line goes in under the operator's name. One transaction.
struct AddedLine {
    QString number; // the document's number afterwards
    qint64 lineId = 0;
};
AddedLine addOwnLine(const DocKind& kind, const DocTarget& target, const LineValues& line);
// Rewrites price, quantity, amount, note and extras of a line; `stampOperator` also makes
// the current operator its writer (a change on the pending tab).
void updateLine(const DocKind& kind, qint64 id, const LineValues& line, bool stampOperator);
// The delete button of the entry tab: the line, and with it what the kind's policy says.
void deleteEntryLine(const DocKind& kind, const QString& number, qint64 id);
// The operator's lines under the number (closing with No, a stocktake's leftovers).
void deleteOwnLines(const DocKind& kind, const QString& number);

// One scan of the barcode field.
struct BarcodeResult {
    enum Outcome {
        Nothing,  // empty text
        NotFound, // the notice was shown; the text stays
        Refused,  // the stock test said no
        Raised,   // the last line of the goods grew by one
        Added,    // a new line of quantity 1
    } outcome = Nothing;
    QString number; // the document's number afterwards (a fresh one when others held it)
    qint64 lineId = 0;
};
BarcodeResult addByBarcode(const DocKind& kind, const DocTarget& target, const QString& code,
                           Prompt& prompt);

// Changes of a line of the pending document the tab chose (target: its header row and
// number), through changePendingDocument: nothing is written, and the operator is told, when
// the document was audited, deleted or renumbered meanwhile. Each recomputes the header (the
// kind's hook), and deleting the last line deletes the document.
enum class PendingLineDelete { Kept, DocumentDeleted, Refused };
PendingLineDelete deletePendingLine(const DocKind& kind, const DocTarget& target, qint64 lineId,
                                    Prompt& prompt);
// False when refused.
bool updatePendingLine(const DocKind& kind, const DocTarget& target, qint64 lineId,
                       const LineValues& line, Prompt& prompt);
