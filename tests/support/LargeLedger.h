#pragma once

#include <QDate>
#include <QString>

// A long stock ledger for the tests of long work: `goods` goods items (numbers "L0001" on) in
// the main warehouse, each with its stock row and `rows` ledger rows, one every 3 days from
// `first`, bought (10 at 5) on even rows and sold (4) on odd ones, with their running columns.
// Written straight into the tables, a row of every goods item per statement.
void writeLargeLedger(int goods, int rows, const QDate& first);

// One ledger row of goods item `goods` (named `name`) in the main warehouse at 5 a unit: bought
// ("cj") where `moved` is above zero, sold ("xs") below, with the running stock after it.
void writeLedgerRow(const QString& number, const QDate& date, const QString& goods,
                    const QString& name, double moved, double stockAfter);
