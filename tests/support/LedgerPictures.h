#pragma once

#include <QString>
#include <QStringList>

// Pictures of an account set that posting tests compare before and after.

// "qty cost" of the goods' stock row in the warehouse, "none" without one.
QString stockPicture(const QString& goods, const QString& warehouse);
// "flag qty amount | stock average" of the goods' ledger rows in the warehouse, in walk
// order.
QStringList ledgerPicture(const QString& goods, const QString& warehouse);
// Every row of every table but the log, as "table:cell|cell|...".
QStringList databasePicture();
// The rows of one picture missing from the other ("- row" before, "+ row" after).
QStringList pictureChanges(const QStringList& before, const QStringList& after);
