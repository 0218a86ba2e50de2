#pragma once

#include <QList>
#include <QString>

class Prompt;

// The balancing of a sale's received or a receipt's paid amount against its due (paid in
// full): paraBalanceMode "1" puts the difference on the document's discount line (goods
// "00000000"); "0" spreads it over the lines, the amount received or paid staying as the
// operator typed it and the lines giving up (or taking on) the whole difference between their
// total and that amount. One routine serves the sale and the receipt, told apart by their
// columns.

// What a spread of a cut over line amounts comes to: each line's new amount, in the order
// given, and the part of the cut that no line could take (0 when the whole cut was placed).
// A spread of amounts it cannot count exactly (outOfRange: see spreadCut) leaves the amounts
// as they were and places nothing.
struct DiscountSpread {
    QList<double> amounts;
    double unplaced = 0;
    bool outOfRange = false;
    bool placed() const { return !outOfRange && unplaced == 0; }
};

// Spreads `cut` (what the lines give up; negative: what they take on) over the line amounts,
// counted in units of the last of `decimals` places. Each round cuts an equal share (what is
// left over the lines still holding an amount, rounded down) from every such line; a line
// holding less than the share gives up all it holds, down to 0, and what it could not give
// stays for the next round over the lines that still hold an amount. The last units, fewer
// than those lines, go one a line in line order. A line at or below 0 gives up nothing. A
// raise goes to every line alike, its last units one a line. The cut is placed whole unless
// it exceeds what the lines hold; then (and without a line) the excess is `unplaced`.
// The units are counted exactly (engine/AmountChecks): a cut or an amount that is no finite
// number, lines whose amounts come to more than kMaxAmountUnits units taken together, a cut
// beyond that, or a raise that would take a line beyond it, give a spread outOfRange.
DiscountSpread spreadCut(const QList<double>& amounts, double cut, int decimals);

// The columns of a document kind that its balancing works on.
struct SpreadColumns {
    QString lines, amount, price, qty; // jxc_lsxssp, ls_zje, ls_dj, ls_sl
    QString takesPart;                 // what else a line needs to take part ("t_zp=''")
    QString header, due, paid;         // jxc_lsxsd, ls_yfje, ls_sfje
    QString paidName, dueName;         // 实收金额, 应收金额
    // The further columns of a new discount line and their fixed values (SQL literals).
    QString discountColumns, discountValues;
};
const SpreadColumns& saleSpreadColumns();    // 商品销售
const SpreadColumns& receiptSpreadColumns(); // 采购入库

// The check of a save or an audit that balances paid against due: an amount paid that is no
// number, beyond the range of amounts or negative is refused (typedAmountRefusal), whatever
// the mode; otherwise true when there is nothing to spread (settlement mode 1,
// paraBalanceMode not "0", due and paid agree) or the spread fits, else it tells the operator
// how much the cut exceeds what the lines hold (or that the lines' amounts are beyond the
// range) and answers false. `owner` limits the lines to one operator's, the lines of an
// unsaved document. Only reads.
bool balanceFits(const SpreadColumns& columns, const QString& docNo, int settleMode, double due,
                 double paid, Prompt& prompt, const QString& owner = QString());

// balanceFits of the pending document whose header row is `headerId`, with its number and its
// due, for the amount typed in its audit dialog as the audit stores it (storedTotal): the
// dialog's check before it audits, so that it stays open on a refusal. True when the header
// is gone (the audit then posts nothing). Only reads.
bool auditBalanceFits(const SpreadColumns& columns, qint64 headerId, int settleMode,
                      double typedPaid, Prompt& prompt);

// Makes the lines of the document add up to the amount paid, as paraBalanceMode says: "1"
// puts paid - due on the document's discount line (updated, or inserted with price, quantity
// and cost 0 under operatorName), the header unchanged; "0" spreads what the lines (the
// discount line left out) exceed `paid` by (spreadCut): each line taking part (a quantity
// above 0 and takesPart) that changes gets its new amount and the unit price amount /
// quantity to 3 decimals, the others keep theirs, and the header's due and paid become
// `paid`; any other value changes nothing. A `paid` balanceFits refuses (no number, beyond
// the range, negative), or a spread that does not fit, raises DbError with the refusal
// balanceFits tells, before anything is written. One transaction (joining the caller's).
void balanceDiscount(const SpreadColumns& columns, const QString& docNo, double paid, double due);
