#pragma once

#include <QString>
#include <QVariant>

namespace posting {
class PreparedStatements;
}

// Posting of the opening balances of stock (库存商品期初建帐). An opening balance is a stock
// row with an opening quantity and cost price and one opening row ('qc', no document number,
// "期初建账", dated the day it was entered) in the stock ledger. After each change the ledger
// of the goods in the warehouse is re-costed by the one re-costing walk, and the goods'
// average cost g_pjjj becomes the stock-weighted mean of its cost in every warehouse (the
// given fallback when it holds none in total). Quantities and costs come rounded; the caller
// runs each in its transaction and has made its checks (no stock row yet, no business yet).

// One goods set up in a warehouse without a stock row of it: the stock row, the goods total
// raised, the goods' preset and last purchase prices set to the cost, the opening row.
void postOpeningBalance(posting::PreparedStatements& st, const QString& goods,
                        const QString& warehouse, double qty, double cost);

// The stock row of `oldQty`, its opening row (made, dated today, when it has none) and the
// goods total follow the new quantity and cost; the walk runs from the opening row's date.
void repostOpeningBalance(posting::PreparedStatements& st, const QString& goods,
                          const QString& warehouse, double oldQty, double qty, double cost);

// The stock row of `qty` and its opening row go and the goods total drops by `qty`; the
// average falls back to `average` when no stock is left.
void removeOpeningBalance(posting::PreparedStatements& st, const QString& goods,
                          const QString& warehouse, const QVariant& qty, const QVariant& average);
