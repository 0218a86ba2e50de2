#pragma once

#include <QList>
#include <QString>

class Prompt;

// The spread of a document's discount over its lines (paraBalanceMode "0", paid in full):
// the amount received or paid stays as the operator typed it, and the lines give up (or take
// on) the whole difference between their total and that amount.

// What a spread of a cut over line amounts comes to: each line's new amount, in the order
// given, and the part of the cut that no line could take (0 when the whole cut was placed).
struct DiscountSpread {
    QList<double> amounts;
    double unplaced = 0;
    bool placed() const { return unplaced == 0; }
};

// Spreads `cut` (what the lines give up; negative: what they take on) over the line amounts,
// counted in units of the last of `decimals` places. Each round cuts an equal share (what is
// left over the lines still taking part, rounded down) from every line that holds at least
// that share; a line below the share keeps its amount and takes no further part. What is
// left is spread again over the lines that took a share, and the last units, fewer than
// those lines, go one a line in line order. A raise goes to every line alike, its last
// units one a line. Without a line, or when the lines taking part cannot hold the share,
// the rest is `unplaced`.
DiscountSpread spreadCut(const QList<double>& amounts, double cut, int decimals);

// The columns of a document kind that a spread works on.
struct SpreadColumns {
    QString lines, amount, price, qty; // jxc_lsxssp, ls_zje, ls_dj, ls_sl
    QString takesPart;                 // what else a line needs to take part ("t_zp=''")
    QString header, due, paid;         // jxc_lsxsd, ls_yfje, ls_sfje
    QString paidName, dueName;         // 实收金额, 应收金额
};
const SpreadColumns& saleSpreadColumns();    // 商品销售
const SpreadColumns& receiptSpreadColumns(); // 采购入库

// The check of a save or an audit whose difference would be spread: true when there is
// nothing to spread (settlement mode 1, paraBalanceMode not "0", due and paid agree) or the
// spread fits; otherwise tells the operator how much of the difference the lines
// cannot take and answers false. Only reads.
bool spreadFits(const SpreadColumns& columns, const QString& docNo, int settleMode, double due,
                double paid, Prompt& prompt, const QString& owner = QString());

// Makes the lines of the document (the discount line left out) add up to `paid`: each line
// taking part (a quantity above 0 and takesPart) that changes gets its new amount and the
// unit price amount / quantity to 3 decimals; the others keep theirs. The header's due and
// paid become `paid`. When the spread does not fit, raises DbError with the refusal spreadFits
// tells before anything is written. One transaction (joining the caller's).
void spreadOverLines(const SpreadColumns& columns, const QString& docNo, double paid);
