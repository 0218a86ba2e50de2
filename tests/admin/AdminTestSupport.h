#pragma once

#include "admin/RoleLogic.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Every row of every table of the working database (or of the connection named), as text,
// by table: what a restore or a clearing must give back or keep.
QMap<QString, QStringList> dumpDatabase(const QString& connection = QStringLiteral("ADOConn"));

// The tables whose rows differ between two dumps, each with its first differing row.
QStringList dumpDifferences(const QMap<QString, QStringList>& a,
                            const QMap<QString, QStringList>& b);

// Adds one row of default values to every table of the account set.
void addOneRowEverywhere();

// A right tree with only that node of that group ticked.
RightTicks onlyTick(int group, int node);
