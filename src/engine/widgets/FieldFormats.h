#pragma once

#include "engine/DisplayFormats.h"

#include <QStringList>

class DataGrid;
class NumberEdit;

// The display formats of engine/DisplayFormats.h put on the windows' controls. A window
// applies them when it is activated. With decimals outside 0 to 6 an edit still takes the
// decimals and their length, and every control the display formats in force.

// An amount or quantity edit: its decimals, the length of the number and the format it
// shows while not being edited.
void setAmountEditFormat(NumberEdit& edit);
void setQtyEditFormat(NumberEdit& edit);

// A grid column's cells, and the first footer summary item of the column.
void setAmountColumnFormat(DataGrid& grid, const QString& field);
void setAmountSummaryFormat(DataGrid& grid, const QString& field);
void setQtyColumnFormat(DataGrid& grid, const QString& field);
void setQtySummaryFormat(DataGrid& grid, const QString& field);

// Cells and first footer item of each column named: amounts, or quantities.
void setAmountColumnsWithFooters(DataGrid& grid, const QStringList& fields);
void setQtyColumnsWithFooters(DataGrid& grid, const QStringList& fields);
