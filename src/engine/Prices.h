#pragma once

#include <QString>
#include <QVariantList>

// Prices and costs that the document windows propose on their lines. Prices and costs are
// rounded to amountDecimals by the system's rule.

// The customer's price level (kt_sn) when price levels are on and the customer has one,
// else "1000" (no level).
QString customerType(const QString& customerSn);

// The proposed sales price of a goods item for a customer, as text; never empty:
// - a price level other than "1000" gives the level's price g_sj1 .. g_sj5;
// - otherwise, with paraSalesPriceDefault "1", the customer's quote or last price (jxc_khbj);
// - the preset sales price g_sj where nothing else is found, and "0" without one.
// A level outside "1000" to "1005" raises DbError (the goods have no such price column).
QString customerPrice(const QString& customerSn, const QString& goodsSn);

// The average unit cost of goods in a warehouse at a date "yyyy-MM-dd": the ledger's moving
// average after the last row at or before the date (or of the first row after it), else
// the stock row's cost, else the goods' average cost, else 0. With paraFixedCost the ledger
// is skipped.
double costPriceAt(const QString& goodsSn, const QString& warehouseSn, const QString& date);
// costPriceAt as an SQL expression of `goods` (a column, such as a list's goods number), for a
// list of goods in one warehouse at one date; its binds appended in order.
QString costPriceAtSql(const QString& goods, const QString& warehouseSn, const QString& date,
                       QVariantList& binds);
// The same, always from the ledger first.
double ledgerCostAt(const QString& goodsSn, const QString& warehouseSn, const QString& date);

// The quantity in stock as text; "0" when the pair has no stock row.
QString stockQty(const QString& warehouseSn, const QString& goodsSn);
