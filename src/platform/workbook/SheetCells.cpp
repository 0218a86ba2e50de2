#include "platform/workbook/SheetCells.h"

#include "platform/workbook/WorkbookError.h"

void SheetCells::set(int row, int column, const QVariant& value) {
    if (row < 0 || row >= maxRows || column < 0 || column >= maxColumns)
        throw WorkbookError::damaged(
            QStringLiteral("cell outside the sheet: row %1, column %2").arg(row).arg(column));
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return;
    m_cells[row][column] = value;
    m_columns = qMax(m_columns, column + 1);
}

WorkbookSheet SheetCells::toSheet(const QString& name) const {
    WorkbookSheet sheet;
    sheet.name = name;
    if (m_cells.isEmpty())
        return sheet;
    const QMap<int, QVariant> first = m_cells.value(0);
    sheet.headers.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c) {
        const QString text = cellText(first.value(c));
        sheet.headers.append(text.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : text);
    }
    const int lastRow = m_cells.lastKey();
    sheet.rows.resize(lastRow); // rows 1..lastRow
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.key() == 0)
            continue;
        QVariantList& row = sheet.rows[it.key() - 1];
        row.resize(it.value().lastKey() + 1);
        for (auto cell = it.value().cbegin(); cell != it.value().cend(); ++cell)
            row[cell.key()] = cell.value();
    }
    return sheet;
}
