#pragma once

#include <QString>

// The stamp of the newest upgrade step; a database stamped with it needs nothing.
inline const QString kSchemaStamp = QStringLiteral("2019-04-04");

// Brings the account set's database up to the current table definitions. Runs after every
// login. The date of the last applied step is kept in jxc_xtcs.cs_employdate; every step
// dated later is applied in date order: it adds the columns an older layout lacks and fills
// their defaults, re-creates a table that holds no rows yet, or fixes data. A step finds its
// work already done on a current layout, so running it again changes nothing. Then a table
// stored otherwise than its definition says (the stock ledger of an older version, kept in
// id order) is rewritten into its defined layout, its rows and ids kept. Last, pending
// documents of several operators that share a number get numbers of their own
// (repairSharedPendingNumbers, engine/AuditGuards.h). A set made before the settlement kept
// its record of the requisition lines it removed gets the record's table, with what its
// pending department returns show of earlier settlements (engine/SettledRequisitions.h).
// All steps run in one transaction; an error is raised and leaves the database as it was.
void upgradeDatabase();
