#pragma once

#include "platform/grid/GridColumn.h"

#include <QColor>
#include <QHash>
#include <QSortFilterProxyModel>

#include <functional>
#include <optional>

// The model a DataGrid shows over the caller's model: display formats, captions, check
// boxes, row colours, and the in-memory filters (the grid's filter group AND the filter
// row's contains-tests). Columns map one to one onto the source's columns.
class GridProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using RowStyle = std::function<std::optional<QColor>(const QAbstractItemModel&, int sourceRow)>;

    explicit GridProxy(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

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

    // The source value of a shown row, unformatted.
    QVariant rawValue(int row, int sourceColumn) const;
    // Shown text of a value in a column (its display format applied).
    static QString displayText(const GridColumn& column, const QVariant& value);
    static bool isNumber(const QVariant& value);
    static bool isChecked(const QVariant& value);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    void remap();
    bool test(int sourceRow, int column, const GridCondition& condition) const;

    QList<GridColumn> m_columns;
    QHash<QString, int> m_sourceByField; // lower-case field -> source column
    QHash<int, int> m_describedBySource; // source column -> index in m_columns
    GridFilter m_filter;
    QHash<QString, QString> m_rowFilter;
    RowStyle m_rowStyle;
    QList<QMetaObject::Connection> m_sourceConnections;
};
