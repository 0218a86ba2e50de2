#pragma once

#include "platform/grid/GridColumn.h"
#include "platform/report/ReportTemplate.h"

class DataGrid;
class Prompt;
class QWidget;

// The printed lists of the master-data windows (ghsxx, khxx, ygxxb, ckxxb).

// A plain list report over a dataset: the title, a header row with the captions of the
// visible columns, one row per record, the record count and page numbers.
ReportTemplate masterListTemplate(const QString& title, const QString& dataset,
                                  const QList<GridColumn>& columns);

// Previews the rows the grid shows (its filter applied) through report/<name>.xml with the
// dataset <name>; without that file, through masterListTemplate over the grid's columns.
// Check-box columns print as "√" or nothing.
// A list without rows prints nothing.
void printMasterList(const QString& name, const QString& title, DataGrid& grid, QWidget* parent,
                     Prompt& prompt);
