#pragma once

#include <QString>

// The large account set of the benchmarks on a database server: its tables copied once from
// the set's SQLite file into a template database of the server (named after the file's size
// and time, so a set made again is copied again), and a fresh database made from that template
// for each run. Answers the server key of the run's database; raises DbError.
QString serverCopyOfSet(const QString& setFolder, const QString& maintenanceKey);
