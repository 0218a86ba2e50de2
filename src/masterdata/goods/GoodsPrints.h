#pragma once

#include "platform/widgets/report/ReportTemplate.h"

#include <QString>
#include <QVariantList>

class DataGrid;
class Prompt;
class QWidget;

// The catalogue's prints. Each uses report/<name>.xml when the installation has it, else
// the built-in design below; the rows come as dataset "frxDBDataset1".

// spxx: the goods list as the grid shows it (its filter applied), with the variable
// goodsclass (the current class name).
ReportTemplate goodsListTemplate();
void printGoodsList(DataGrid& grid, const QString& className, QWidget* parent, Prompt& prompt);

// goodsprice: price labels, two per row on A4, with the company's short name.
ReportTemplate priceLabelTemplate();
void printPriceLabels(const QString& sql, const QVariantList& binds, QWidget* parent,
                      Prompt& prompt);
