#pragma once

#include "platform/grid/GridColumn.h"
#include "platform/widgets/report/ReportTemplate.h"

class DataGrid;
class Prompt;
class Report;
class QWidget;

// The printed lists of the master-data windows (ghsxx, khxx, ygxxb, ckxxb).

// A text object in the default report font.
ReportObject reportText(const QString& content, const QRectF& rect, double size, bool bold = false,
                        HAlign align = HAlign::Left, int borders = 0);

// The page footer of the lists: text (with [Page] and [TotalPages]) centred across width.
ReportBand pageNumberFooter(const QString& text, double width);

// Loads report/<name>.xml into report when the installation has it, else sets builtIn.
// False (the error shown) when the file is there but does not load.
bool loadReportOrBuiltIn(Report& report, const QString& name, const ReportTemplate& builtIn,
                         Prompt& prompt);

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
