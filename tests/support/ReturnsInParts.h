#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <random>

// A sale taken beyond the stock on hand, returned by customer returns in parts on its day (the
// random histories post them through their own routines and check them here).

// The stock of the goods item in the warehouse where a row dated `date` (without a time) stands
// in the ledger: the quantity after the last row dated on or before it, 0 without one.
double stockAtPlace(const QString& goods, const QString& warehouse, const QString& date);

// The quantities of returns that together bring back `sold`, of which `beyond` went out beyond
// the stock: the first brings the stock up from below zero to a few of the smallest quantities
// above it, a later one now and then returns the smallest quantity alone (stock a hundredth
// above zero, brought up again at the average), the last what remains. At most `parts` of them.
QList<double> returnParts(double sold, double beyond, int parts, int qtyDecimals,
                          std::mt19937& rng);

// '' when the sale `saleNo` of the goods item in the warehouse and the returns `returnNos`,
// next to each other in its ledger, moved the stock as a sale and returns at the average do;
// else the first fault. The sale keeps the average it went out at where it leaves the stock at
// or below zero; each return comes in at that average (its row's and lines' unit cost) and
// keeps it, whatever stock it brings up; each row moves the value by what it books (what
// stock at exactly zero holds aside); after the last the stock is back at its quantity before
// the sale, holding what it held less what the sale took plus what the returns brought back.
QString returnedInPartsFault(const QString& saleNo, const QStringList& returnNos,
                             const QString& goods, const QString& warehouse);
