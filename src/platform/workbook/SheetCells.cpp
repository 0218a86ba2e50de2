#include "platform/workbook/SheetCells.h"

#include <algorithm>
#include <cstring>

namespace {

quint64 textBits(TextRef ref) {
    return (quint64(ref.offset) << 32) | ref.length;
}

TextRef textOf(quint64 bits) {
    return {quint32(bits >> 32), quint32(bits & 0xFFFFFFFFu)};
}

quint64 doubleBits(double value) {
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double doubleOf(quint64 bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

using Cell = WorkbookSheet::Store::Cell;

bool before(const Cell& a, const Cell& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

QString formattedText(double value, NumberFormatKind format, bool date1904) {
    switch (format) {
    case NumberFormatKind::Date:
        return excelDateText(value, date1904);
    case NumberFormatKind::Time:
        return excelTimeText(value);
    case NumberFormatKind::Duration:
        return excelDurationText(value);
    case NumberFormatKind::Number:
        break;
    }
    return {};
}

} // namespace

TextRef TextPool::add(QStringView text) {
    const TextRef ref{quint32(m_chars.size()), quint32(text.size())};
    m_chars.insert(m_chars.end(), text.utf16(), text.utf16() + text.size());
    return ref;
}

void SharedStrings::append(QStringView text) {
    m_budget.takeText(text.size());
    m_refs.push_back(m_pool->add(text));
}

const Cell* WorkbookSheet::Store::find(int row, int column) const {
    if (row < 0 || column < 0)
        return nullptr;
    const Cell key{quint32(row), quint16(qMin(column, 0xFFFF)), CellKind::Empty, 0, 0};
    const auto it = std::lower_bound(cells.begin(), cells.end(), key, before);
    if (it == cells.end() || it->row != key.row || int(it->column) != column)
        return nullptr;
    return &*it;
}

QVariant WorkbookSheet::Store::value(const Cell& cell) const {
    switch (cell.kind) {
    case CellKind::Number:
        return doubleOf(cell.value);
    case CellKind::Text:
    case CellKind::Error: {
        const TextPool& pool = (cell.flags & inShared) ? *shared : text;
        return pool.view(textOf(cell.value)).toString();
    }
    case CellKind::Boolean:
        return cell.value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::DateTime:
        return formattedText(doubleOf(cell.value), NumberFormatKind(cell.flags), date1904);
    case CellKind::Empty:
        break;
    }
    return {};
}

SheetCells::SheetCells(ReadBudget& budget, bool date1904)
    : m_budget(budget), m_store(std::make_shared<WorkbookSheet::Store>()) {
    m_store->date1904 = date1904;
}

void SheetCells::add(int row, int column, CellKind kind, quint8 flags, quint64 value) {
    if (row < 0 || row >= maxRows || column < 0 || column >= maxColumns)
        throw WorkbookError::damaged(
            QStringLiteral("cell outside the sheet: row %1, column %2").arg(row).arg(column));
    m_budget.takeCell();
    std::vector<Cell>& cells = m_store->cells;
    const Cell cell{quint32(row), quint16(column), kind, flags, value};
    if (m_sorted && !cells.empty() && !before(cells.back(), cell))
        m_sorted = false;
    cells.push_back(cell);
    m_columns = qMax(m_columns, column + 1);
}

void SheetCells::setNumber(int row, int column, double value, NumberFormatKind format) {
    if (format != NumberFormatKind::Number &&
        !formattedText(value, format, m_store->date1904).isEmpty())
        add(row, column, CellKind::DateTime, quint8(format), doubleBits(value));
    else
        add(row, column, CellKind::Number, 0, doubleBits(value));
}

void SheetCells::setText(int row, int column, QStringView text, CellKind kind) {
    if (text.isEmpty())
        return;
    m_budget.takeText(text.size());
    add(row, column, kind, 0, textBits(m_store->text.add(text)));
}

void SheetCells::setShared(int row, int column, const SharedStrings& strings, qint64 index) {
    if (index < 0 || index >= strings.size())
        throw WorkbookError::damaged(QStringLiteral("shared string %1 missing").arg(index));
    const TextRef ref = strings.m_refs[size_t(index)];
    if (ref.length == 0)
        return;
    if (m_store->shared != strings.m_pool)
        m_store->shared = strings.m_pool;
    add(row, column, CellKind::Text, WorkbookSheet::Store::inShared, textBits(ref));
}

void SheetCells::setBoolean(int row, int column, bool value) {
    add(row, column, CellKind::Boolean, 0, value ? 1 : 0);
}

WorkbookSheet SheetCells::toSheet(const QString& name) {
    WorkbookSheet::Store& store = *m_store;
    std::vector<Cell>& cells = store.cells;
    if (!m_sorted) {
        // Stable, so that of two values at one place the later one stays.
        std::stable_sort(cells.begin(), cells.end(), before);
        auto out = cells.begin();
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            if (it + 1 != cells.end() && !before(*it, *(it + 1)))
                continue;
            *out++ = *it;
        }
        cells.erase(out, cells.end());
    }
    store.rows = cells.empty() ? 0 : int(cells.back().row);

    WorkbookSheet sheet;
    sheet.name = name;
    sheet.headers.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c) {
        const Cell* cell = store.find(0, c);
        const QString text = cell ? cellText(store.value(*cell)) : QString();
        sheet.headers.append(text.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : text);
    }
    sheet.m_store = std::move(m_store);
    m_store = std::make_shared<WorkbookSheet::Store>();
    return sheet;
}
