#pragma once

#include <QString>

// The stamp of the newest dated step; a database stamped with it needs none of them.
inline const QString kSchemaStamp = QStringLiteral("2019-04-04");

// Brings the account set's database up to the current table definitions. Runs after every
// login. Whether anything is due is read first (upgradeDue), without the write lock: a set
// that needs nothing is left as it is, and the login does not wait while another program
// writes. What is due runs in one transaction; an error is raised and leaves the database as
// it was.
// 1. The dated steps after the stamp (jxc_xtcs.cs_employdate) and the recorded steps not yet in
//    jxc_sjjl are chosen, with whether each acts, before anything changes.
// 2. completeSchema (dataaccess/Schema.h) makes what the set lacks of the registry's tables,
//    columns and indexes, from the catalogue read once.
// 3. The chosen steps fill and move values in date order: the dated ones write their date
//    into the stamp, the recorded ones are recorded. A set that needs nothing is left as it
//    is: on a current set this costs the catalogue reads and one read of jxc_sjjl.
// docs/architecture.md ("Changing a table") says how a change to the tables follows it.
void upgradeDatabase();

// Whether upgradeDatabase has anything to do on the working connection's set; only reads.
bool upgradeDue();
