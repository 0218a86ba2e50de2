#pragma once

#include "platform/grid/GridColumn.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

// A model that may keep its rows in the database: a long result stays there, and the model
// holds only the rows a view draws (plus a bounded margin). DataGrid asks such a model, while
// it is paged, for what needs every row (counts, sums, averages, filters, sorts, finding or
// walking the rows) instead of loading them all; a short result is held whole and the grid
// works on it in memory as on any model.
//
// A model that implements it derives from QAbstractItemModel as well; DataGrid finds it with
// dynamic_cast.
class GridSource {
public:
    virtual ~GridSource() = default;

    // True while the model holds only part of its rows (the result was long when it ran).
    virtual bool isPaged() const = 0;

    // The filter groups (ANDed) and the sort the grid shows; they narrow and order the rows
    // while the model is paged and are kept for its next run. Setting other ones while paged
    // reads the rows again (a model reset).
    virtual void setGridFilters(const QList<GridFilter>& filters) = 0;
    // An empty field keeps the statement's own order.
    virtual void setGridSort(const QString& field, Qt::SortOrder order) = 0;

    // The footer items the grid will ask for, so they are computed with the row count.
    virtual void setWantedSummaries(const QList<QPair<QString, SummaryKind>>& items) = 0;
    // The value of a footer item over every row the filters keep: the row count, the sum of
    // a column (0 over no row) or its average (null over no value).
    virtual QVariant summary(const QString& field, SummaryKind kind) = 0;

    // The first row (in the order shown) whose field, as text, equals value without regard to
    // case; -1 when none.
    virtual int findRow(const QString& field, const QVariant& value) = 0;

    // Whether a row's values are held in memory now, so that a view reads it without a statement
    // (a row read whole, or on a page kept).
    virtual bool holdsRow(int row) const = 0;

    // Every row in the order shown, read by one statement from start to end; stops early when
    // visit returns false. The values are by model column. False when the rows cannot be read.
    virtual bool forEachRow(const std::function<bool(const QVariantList& values)>& visit) = 0;
};
