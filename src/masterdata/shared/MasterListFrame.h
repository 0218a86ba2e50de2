#pragma once

#include "platform/grid/GridColumn.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class DataGrid;
class Prompt;
class QAbstractItemModel;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// One command of a list window: a tool button or a popup-menu item, by its component name.
struct ListCommand {
    QString name;
    QString caption;
};

// What a master-list window shows: its tool bar, search row, grid and popup menu.
struct MasterListSpec {
    QList<ListCommand> toolbar;
    QString searchLabel; // the label of the search row; empty: no search row
    QString searchNote;  // the blue note after the search button
    QString gridName;    // the grid's layout name
    QList<GridColumn> columns;
    QList<ListCommand> menu;
    QString toggleItem; // the menu item that is a toggle (禁用)
};

// The body of the master-list windows (suppliers, customers, warehouses, employees, quotes,
// code lists, types and regions): a tool bar, an optional search row with the key box and its
// search button, the read-only grid and the right-button menu. The window owns the data and
// answers the commands; the frame only shows them.
class MasterListFrame : public QWidget {
    Q_OBJECT
public:
    MasterListFrame(const MasterListSpec& desc, QWidget* parent);

    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    QAction* menuItem(const QString& name) const { return m_items.value(name); }

    // The model is not owned; a shared query the window reopens as it likes. Like a dataset,
    // the list keeps a current row while it has rows: the first one unless another is chosen.
    void setModel(QAbstractItemModel* model);
    void setFilter(const GridFilter& filter);
    void ensureCurrentRow();
    bool hasRows();
    bool hasCurrentRow() const;
    QVariant currentValue(const QString& field) const;

    // The quick search of the key box as the grid's filter (in memory).
    void applyQuickSearch(const QStringList& fields);
    // Prints the rows shown (the grid's filter applied) through report/<name>.xml with the
    // dataset of that name; a list without a template file prints its grid's columns.
    void printList(const QString& name, const QString& title, Prompt& prompt);
    // Asks for a workbook and writes the grid as shown.
    void exportList(Prompt& prompt);

    DataGrid* cxGrid;
    QLineEdit* tkey = nullptr;
    QPushButton* btnSearch2 = nullptr;
    QLabel* searchNote = nullptr;
    QMenu* barPopupMenu;

signals:
    // A tool button, a menu item or the search button (name "btnSearch2") was clicked.
    void command(const QString& name);
    // The right button was released over the grid; the menu pops up after this.
    void popupAboutToShow();

private:
    QHash<QString, QPushButton*> m_buttons;
    QHash<QString, QAction*> m_items;
};

// Gives the grid a current row, the first shown, when it has rows but none is current.
void ensureCurrentRow(DataGrid& grid);
// Shows the model in the grid (the grid follows a reopened query by itself, so a model it
// already shows is not set again), then ensures a current row.
void showModel(DataGrid& grid, QAbstractItemModel* model);

// A grid column of a master list.
GridColumn listColumn(const QString& field, const QString& caption, int width = 90,
                      bool checkBox = false);
