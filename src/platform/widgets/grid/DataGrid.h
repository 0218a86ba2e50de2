#pragma once

#include "platform/grid/GridColumn.h"
#include "platform/grid/GridSource.h"
#include "platform/widgets/grid/GridProxy.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class FooterBar;
class PagedQueryModel;
class GridHeader;
class Prompt;
class QScrollBar;
class QTableView;

// The grid every list and document window shows: a table view over any item model, with
// described columns (caption, width, display format, band), a footer with counts, sums and
// averages, filters (filter row, quick search, advanced search), multi-select, sorting,
// column layouts (see GridLayoutStore) and export to .xlsx.
//
// Over a model that keeps a long result in the database (a paged GridSource, such as the
// shared queries), the grid never loads every row: the model reads the rows the view draws,
// and the count, footer, filters, sort, find and export run as statements over the whole
// result. Over any other model the grid filters, sorts and totals the rows in memory.
//
// Rows are addressed by their row number in the caller's model ("source row").
class DataGrid : public QWidget {
    Q_OBJECT
public:
    enum class SortMode {
        InGrid,  // a header click sorts the rows in the grid
        Requery, // a header click only raises sortRequested; the window requeries
        Off,
    };

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Columns in the order shown. Model columns that are not described stay hidden.
    void setColumns(const QList<GridColumn>& columns);
    // The columns as they stand, in the order shown, with the widths the user gave them.
    const QList<GridColumn>& columns() const { return m_columns; }
    const GridColumn* column(const QString& field) const;
    void setColumnVisible(const QString& field, bool visible);
    void setColumnWidth(const QString& field, int width);
    void setColumnFormat(const QString& field, const QString& format);
    void setFooterFormat(const QString& field, const QString& format);
    // The named fields first, in that order, then the others as they were.
    void setColumnOrder(const QStringList& fields);

    // The model is not owned; it may be reset or requeried at any time.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_model; }
    // The rows as shown (filtered and sorted), with display formats applied.
    GridProxy* shownModel() const { return m_proxy; }
    QTableView* view() const { return m_view; }
    GridHeader* header() const { return m_header; }

    // Loads every row the model has not fetched yet.
    void fetchAll();
    // Rows shown, after loading every row (and waiting for a count being taken aside).
    int rowCount();
    // Whether the grid shows any row, without loading or counting them all.
    bool hasRows() const;
    int sourceRow(int shownRow) const;
    int currentRow() const; // -1 without a current row
    bool setCurrentRow(int sourceRow);
    QList<int> selectedRows() const; // ascending
    QVariant value(int sourceRow, const QString& field) const;
    QVariant currentValue(const QString& field) const;
    // The first shown row whose field equals value (as text, without case); -1 when none.
    int findRow(const QString& field, const QVariant& value);
    bool locate(const QString& field, const QVariant& value);

    void setMultiSelect(bool multi);
    void setRowStyle(GridProxy::RowStyle style);

    // Footer
    void setFooterVisible(bool visible);
    bool isFooterVisible() const { return m_footerVisible; }
    // A value the caller computed (with SQL, say) for a column's footer item, in place of
    // the one computed over the rows; a null value returns the item to computing.
    void setFooterValue(const QString& field, const QVariant& value);
    // Totals of the whole query the caller computed (with SQL, say), by field, for the
    // count, sum and average items: used while no filter narrows the rows, so a long list
    // need not be loaded to show them; under a filter the grid computes over the rows it
    // shows. Forgotten when the model resets.
    void setQueryTotals(const QHash<QString, QVariant>& totals);
    QVariant footerValue(const QString& field);
    QString footerText(const QString& field);
    // What a record count's footer shows after its text while a long list is counted aside;
    // the totals waiting for the count stay empty.
    static inline const QString kCounting = QStringLiteral("正在统计…");

    // Filters: the filter group AND the filter row; in SQL over a paged model, else in
    // memory after every row has been loaded.
    void setFilter(const GridFilter& filter);
    const GridFilter& filter() const { return m_filter; }
    // One OR-group of contains-tests of text over the fields; empty text clears the filter.
    void setQuickSearch(const QStringList& fields, const QString& text);
    // One AND-group over the conditions given (conditions with empty text are left out).
    void setAdvancedSearch(const QList<GridCondition>& conditions);
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const;
    void setFilterRowText(const QString& field, const QString& text);
    QString filterRowText(const QString& field) const;
    void clearFilters();
    bool isFiltered() const;

    void setSortMode(SortMode mode);
    SortMode sortMode() const { return m_sortMode; }
    void sortBy(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSort();

    // Automatic widths share the grid's width among the columns, which then cannot be
    // dragged; switching them off keeps the widths shown.
    void setAutoColumnWidth(bool on);
    bool autoColumnWidth() const { return m_autoWidth; }

    // Every shown row in the order shown, its values by model column, without loading them
    // all at once from a paged model; stops when visit returns false.
    void forEachShownRow(const std::function<bool(const QVariantList& values)>& visit);

    // Writes the grid as shown (band and caption rows, the shown rows and columns, the
    // footer) to an .xlsx workbook, numbers as numbers. On failure, false with the reason.
    bool exportToXlsx(const QString& path, QString* error = nullptr);
    // Asks for the file (.xlsx) and exports; false when cancelled or failed (the failure is
    // told through the prompt).
    bool exportWithDialog(Prompt& prompt);

signals:
    void currentRowChanged(int sourceRow);
    void rowDoubleClicked(int sourceRow);
    void contextMenuRequested(const QPoint& globalPos);
    void sortRequested(const QString& field, Qt::SortOrder order);

private:
    // The model as a GridSource, and whether it is paged now.
    GridSource* source() const;
    bool paged() const;
    QList<GridFilter> filterGroups() const;
    void syncFilters();
    void syncProxyFilters();
    void syncSort();
    void syncSummaries();
    int columnIndex(const QString& field) const;
    GridColumn* findColumn(const QString& field);
    GridColumn* columnOfSection(int logical);
    void applyColumns();
    void onModelReset();
    // The row header, new: fixed rows of the font's height, shown as the old one was (hidden
    // at first).
    void makeRowHeader();
    // An emptied grid's row header gives back what it kept for each row it ever showed.
    void releaseRowHeader();
    void onSectionResized(int logical, int oldSize, int newSize);
    void onSectionMoved();
    void onSortIndicatorChanged(int logical, Qt::SortOrder order);
    void onFilterEdited(int logical, const QString& text);
    void applyRowFilter();
    bool needsAllRows() const;
    void scheduleFooter();
    // The count of a paged model is in (or the rows a preparation waited for): the footer
    // follows, and a focused grid that shows rows takes its first as current, as it does when
    // it gets the focus.
    void onCounted();
    void refreshFooter();
    QVariant computeFooter(const GridColumn& column, int sourceColumn) const;
    QString footerDisplay(const GridColumn& column, const QVariant& value) const;
    void syncScrollBar();

    QTableView* m_view;
    GridHeader* m_header;
    GridProxy* m_proxy;
    FooterBar* m_footer;
    QScrollBar* m_scrollBar;
    // The model when it may count a long result aside (a PagedQueryModel), else null.
    PagedQueryModel* countedAside() const;
    // Waits for the count such a model is taking aside; nothing otherwise.
    void waitForCount();

    QPointer<QAbstractItemModel> m_model;
    QMetaObject::Connection m_counted; // the model's count taken aside is in
    QList<GridColumn> m_columns;
    QHash<QString, QVariant> m_footerValues;   // lower-case field -> value
    QHash<QString, QVariant> m_queryTotals;    // lower-case field -> value
    QHash<QString, QVariant> m_footerComputed; // lower-case field -> value
    QHash<QString, QString> m_rowFilterTexts;  // lower-case field -> text
    GridFilter m_filter;
    QTimer m_footerTimer;
    SortMode m_sortMode = SortMode::InGrid;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_applying = false;
    bool m_autoWidth = false;
    bool m_footerVisible = false;
    bool m_footerDirty = true;
    bool m_rowHeaderUsed = false; // the row header held rows since it was made
};
