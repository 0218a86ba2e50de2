#pragma once

#include <QString>
#include <QStringList>

class DataGrid;
class DateEdit;

// What the report window tests do with the keyboard and read from grids.

// Types a date into a date field from its first section.
void typeDate(DateEdit* edit, const QString& date);
// A column's values as texts, in the order the grid shows its rows.
QStringList gridColumn(DataGrid* grid, const QString& field);
