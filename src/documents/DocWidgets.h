#pragma once

#include "platform/grid/GridColumn.h"
#include "platform/widgets/WindowOnce.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class DataGrid;
class QComboBox;
class DmQuery;
class NumberEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolButton;
class QWidget;

// Small pieces the document windows and their dialogs build themselves from.

QToolButton* docToolButton(QWidget* parent, const QString& name, const QString& text);
QLabel* docLabel(QWidget* parent, const QString& text, const QString& name = {});

// Grid columns: text, amount and quantity columns (their formats follow the parameters,
// applied by applyColumnFormats), with the footers the document grids show.
GridColumn textColumn(const QString& field, const QString& caption, int width = 90);
GridColumn amountColumn(const QString& field, const QString& caption, int width = 80,
                        bool footerSum = false);
GridColumn qtyColumn(const QString& field, const QString& caption, int width = 70,
                     bool footerSum = false);
// The first column of a grid whose footer counts the rows: "记录数：" + count.
GridColumn countColumn(const QString& field, const QString& caption, int width = 100,
                       const QString& label = QStringLiteral("记录数："));
// A column whose footer shows only the label, for a count in the next column; and a column
// given a footer that counts the rows without a label.
GridColumn footerLabelColumn(const QString& field, const QString& caption, int width,
                             const QString& label = QStringLiteral("记录数："));
GridColumn countedColumn(GridColumn column);

// What the activation of a document window sets on every grid: the display formats of its
// amount and quantity columns and footers, price columns hidden without the price right,
// colour columns by paraColour and line-note columns by paraShowGoodsNote.
struct ColumnRoles {
    QStringList amounts; // hidden without the price right
    QStringList quantities;
    QStringList colours;
    QStringList notes;
    // Discount rates ("0.0000") and prices after the discount: shown only with the price
    // right and paraDiscount on.
    QStringList rates;
    QStringList discounted;
};
void applyColumnRoles(DataGrid& grid, const ColumnRoles& roles, bool canSeePrices);

// A floating panel that the operator drags by its images: pressing the left button on one
// of the handles and moving the mouse moves the panel inside its parent; moved runs after
// each drag.
void dragPanelBy(QWidget* panel, std::initializer_list<QWidget*> handles,
                 std::function<void()> moved);
// An image a panel is dragged by: a barcode, or a grip of dots.
QLabel* panelImage(QWidget* panel, const QString& name, bool barcode);

// Gives the split's second pane the height of the detail panels (the lines under a document
// list, the ledger rows under a summary: lowerPanelHeight with 245 and no margin) whenever
// the split is resized; the operator may still drag the handle in between.
void keepDetailPanelHeight(QSplitter* split, const QWidget* window);

// The warehouses the operator may choose, keyed by ck_sn: with warehouse binding only those
// bound to the operator (and no all-item), else every one after the all-item when one is
// named.
void fillOperatorWarehouses(QComboBox& combo, const QString& allItemText = {});

// A number edit of the document windows, with the amount decimals of the parameters as they
// stand; the windows give it its amount or quantity format (setAmountEditFormat,
// setQtyEditFormat of engine/widgets/FieldFormats.h) at each activation.
NumberEdit* amountEdit(QWidget* parent, const QString& name);

// A list with rows always has a focused one, as the commands on "the focused row" and the
// arrow keys start from it: the first row shown, when none is focused.
void focusFirstRow(DataGrid& grid);

// The shared query of the data module with that name.
DmQuery& dmQuery(const QString& name);
