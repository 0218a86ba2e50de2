#pragma once

#include "platform/workbook/Workbook.h"

#include <QMap>

// Collects the cells of one worksheet in the order a reader meets them and makes the sheet.
class SheetCells {
public:
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;

    // 0-based position; a null value or empty text is no cell. Raises WorkbookError for a
    // position outside the largest worksheet.
    void set(int row, int column, const QVariant& value);
    WorkbookSheet toSheet(const QString& name) const;

private:
    QMap<int, QMap<int, QVariant>> m_cells; // row -> column -> value
    int m_columns = 0;
};
