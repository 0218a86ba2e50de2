#pragma once

#include "documents/DocKind.h"

#include <QString>

class Prompt;

// The stocktake (库存盘点, PD: header jxc_kcpd, lines jxc_kcpdsp) as a kind of the document
// frame: for one warehouse, the counted quantity pd_sl of each goods item against its book
// quantity kc_sl, with the unit cost pd_dj and the profit or loss amount pd_zje. As lines of
// the frame: price is the cost, quantity the count, amount the difference amount, and the
// book quantity an extra column (carried through the picker's scratch rows in ts_je).

const DocKind& kcpdKind();

// The line column of the book quantity, an extra column of the kind's lines.
inline const QString kBookColumn = QStringLiteral("kc_sl");

// A line's profit or loss amount: cost × (counted − book), rounded as line amounts are
// (paraTotalDecimals with paraRoundTotals, else as it comes).
double countAmount(double cost, double counted, double book);

// The refusal of a stocktake of `number` dated `date` ("yyyy-MM-dd"), '' when it may be
// saved: a stocktake of any warehouse dated after the date (other than the document itself),
// or business of a counted goods item after the count day (countedGoodsHaveLaterBusiness).
QString stocktakeDateRefusal(const QString& number, const QString& date);

// Whether a goods item counted under `number` has had business in any warehouse dated after
// the count day `date` ("yyyy-MM-dd"): a ledger row of a document. Rows without a number (the
// opening row a new goods item gets, an average-cost edit, a stock sync) are no business. The
// save and the audit ask it alike.
bool countedGoodsHaveLaterBusiness(const QString& number, const QString& date);

// The counted and book totals of every line under a number, whoever wrote it.
struct CountTotals {
    double counted = 0; // pd_sl
    double book = 0;    // kc_sl
};
CountTotals countTotals(const QString& number);

// updatePdsl: a pending stocktake's header totals from its lines after they changed.
void updatePdsl(const QString& number);

// The book quantity and cost of goods in a warehouse as a new line takes them: kc_sl and
// kc_cbj of its stock row; found is false when the warehouse has no row of it.
struct BookStock {
    bool found = false;
    double qty = 0;
    double cost = 0;
};
BookStock bookStock(const QString& goods, const QString& warehouse);
