#pragma once

#include "platform/grid/GridColumn.h"

#include <QColor>
#include <QHash>
#include <QIdentityProxyModel>

#include <functional>
#include <optional>

class GridRows;

// The model a DataGrid shows over the caller's model: display formats, captions, check
// boxes, row colours, and the in-memory filters (the grid's filter group AND the filter
// row's contains-tests) and sort. Columns map one to one onto the caller's columns.
//
// The rows of a model held in memory are filtered and sorted by a row map between the two; a
// model that filters and sorts in SQL is shown straight (setStraight), so that a list of a
// million rows costs the grid no map of them.
class GridProxy : public QIdentityProxyModel {
    Q_OBJECT
public:
    using RowStyle = std::function<std::optional<QColor>(const QAbstractItemModel&, int sourceRow)>;

    explicit GridProxy(QObject* parent = nullptr);

    // The caller's model; its rows are shown through the in-memory filters unless straight.
    void setSourceModel(QAbstractItemModel* model) override;
    // The same, shown straight or not from the start (one reset).
    void setCallerModel(QAbstractItemModel* model, bool straight);
    QAbstractItemModel* callerModel() const { return m_caller; }
    // Shows the caller's rows straight (its own filters and sort apply) or through the
    // in-memory ones; answers whether that changed (the proxy was reset).
    bool setStraight(bool straight);
    bool isStraight() const { return m_straight; }
    // The caller's row of a shown index, and the shown index of a caller's row (invalid when
    // filtered out).
    int sourceRow(const QModelIndex& shown) const;
    QModelIndex shownIndex(int sourceRow, int column) const;
    // Sorts the rows held in memory (-1: the caller's order); a straight list sorts in SQL.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setColumns(const QList<GridColumn>& columns);
    // The source column whose header text is field (without case); -1 when none.
    int sourceColumn(const QString& field) const;
    // The description of a source column; nullptr when the grid does not describe it.
    const GridColumn* columnAt(int sourceColumn) const;
    QString fieldAt(int sourceColumn) const;

    void setGridFilter(const GridFilter& filter);
    const GridFilter& gridFilter() const { return m_filter; }
    void setRowFilter(const QHash<QString, QString>& textsByField);

    void setRowStyle(RowStyle style);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // The rows whose value matches, as a view's keyboard search asks. Over a paged model only
    // the rows it holds are looked at: a key typed into a grid of a long result never reads
    // the rows it does not show.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;

    // The source value of a shown row, unformatted.
    QVariant rawValue(int row, int sourceColumn) const;
    // Shown text of a value in a column (its display format applied).
    static QString displayText(const GridColumn& column, const QVariant& value);
    static bool isNumber(const QVariant& value);
    static bool isChecked(const QVariant& value);

private:
    friend class GridRows;
    // The in-memory filters' verdict on a caller's row.
    bool accepts(int sourceRow) const;
    void chain();
    void remap();
    bool test(int sourceRow, int column, const GridCondition& condition) const;

    QList<GridColumn> m_columns;
    QHash<QString, int> m_sourceByField; // lower-case field -> source column
    QHash<int, int> m_describedBySource; // source column -> index in m_columns
    GridFilter m_filter;
    QHash<QString, QString> m_rowFilter;
    RowStyle m_rowStyle;
    QList<QMetaObject::Connection> m_sourceConnections;
    QAbstractItemModel* m_caller = nullptr;
    GridRows* m_rows;
    bool m_straight = false;
};
