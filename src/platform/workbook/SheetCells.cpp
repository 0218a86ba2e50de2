/*
 * Collects a worksheet's cells into a WorkbookSheet::Store and reads them back as values.
 * SheetCells::add checks each position and charges the ReadBudget, then appends a StoredCell to a
 * CellList. The cell's 64-bit value holds either a double's bits or a TextRef into the sheet's own
 * TextPool or into the shared-string pool. Cells may arrive in any order, and toSheet sorts them
 * once if needed, so find and lowerBound can be binary searches. Dates are kept as numbers with
 * their format kind and become text each time value() reads them.
 */
#include "platform/workbook/SheetCells.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

quint64 textBits(TextRef ref) {
    // Offset in the high 32 bits, length in the low 32; textOf splits them again.
    return (quint64(ref.offset) << 32) | ref.length;
}

TextRef textOf(quint64 bits) {
    return {quint32(bits >> 32), quint32(bits & 0xFFFFFFFFu)};
}

quint64 doubleBits(double value) {
    quint64 bits = 0;
    // Copying the bytes keeps the double's exact bits in the 64-bit cell value.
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

// Empty both for a plain number and for a number the format cannot show; setNumber relies on this
// to pick the cell kind.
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

TextRef TextPool::addUtf8(QByteArrayView utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const size_t at = m_chars.size();
    // requiredSpace is an upper bound; after decoding, the vector shrinks to the units actually
    // written.
    m_chars.resize(at + size_t(decoder.requiredSpace(utf8.size())));
    QChar* start = reinterpret_cast<QChar*>(m_chars.data() + at);
    const size_t length = size_t(decoder.appendToBuffer(start, utf8) - start);
    m_chars.resize(at + length);
    return {quint32(at), quint32(length)};
}

// A shared string is counted with its place in the table, so that a table of empty
// strings is bounded too.
constexpr qint64 placeInTable = 4;

void SharedStrings::appendUtf8(QByteArrayView utf8) {
    const TextRef ref = m_pool->addUtf8(utf8);
    // Charged in UTF-16 units after decoding, plus the place in the table, so even an empty string
    // costs 4.
    m_budget.takeText(ref.length + placeInTable);
    m_refs.push_back(ref);
}

void SharedStrings::append(QStringView text) {
    m_budget.takeText(text.size() + placeInTable);
    m_refs.push_back(m_pool->add(text));
}

CellList::CellList(const CellList& other) : m_size(other.m_size) {
    for (size_t b = 0; b < other.m_blocks.size(); ++b) {
        m_blocks.push_back(std::make_unique_for_overwrite<StoredCell[]>(mask + 1));
        // Only the used part of the last block is copied: with 5000 cells, block 0 gives 4096 and
        // block 1 gives 904.
        const size_t count = qMin(mask + 1, m_size - (b << shift));
        std::copy_n(other.m_blocks[b].get(), count, m_blocks.back().get());
    }
}

void CellList::push_back(const StoredCell& cell) {
    // A block is added only when every slot is full: cell 4096 goes to block 1, slot 0.
    if ((m_size >> shift) == m_blocks.size())
        m_blocks.push_back(std::make_unique_for_overwrite<StoredCell[]>(mask + 1));
    m_blocks[m_size >> shift][m_size & mask] = cell;
    ++m_size;
}

size_t CellList::lowerBound(quint32 row, quint32 column) const {
    size_t low = 0;
    size_t high = m_size;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        const StoredCell& c = (*this)[mid];
        // Needs the list sorted by row, then column; the result is the first cell not before (row,
        // column), or size() when none is.
        if (c.row < row || (c.row == row && c.column < column))
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void CellList::sortKeepingLast() {
    std::vector<StoredCell> all;
    all.reserve(m_size);
    for (size_t i = 0; i < m_size; ++i)
        all.push_back((*this)[i]);
    // The stable sort keeps cells at one position in the order they were added, so the last of
    // each run is the latest value.
    std::stable_sort(all.begin(), all.end(), before);
    m_size = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (i + 1 == all.size() || before(all[i], all[i + 1])) {
            m_blocks[m_size >> shift][m_size & mask] = all[i];
            ++m_size;
        }
    // Frees the blocks past the kept cells, rounding up, so 4097 cells keep 2 blocks.
    m_blocks.resize((m_size + mask) >> shift);
}

const Cell* WorkbookSheet::Store::find(int row, int column) const {
    if (row < 0 || column < 0)
        return nullptr;
    const size_t at = cells.lowerBound(quint32(row), quint32(column));
    // lowerBound may land on a later cell, so the position must match exactly.
    if (at == cells.size() || cells[at].row != quint32(row) || int(cells[at].column) != column)
        return nullptr;
    return &cells[at];
}

QVariant WorkbookSheet::Store::value(const Cell& cell) const {
    switch (cell.kind) {
    case CellKind::Number:
        return doubleOf(cell.value);
    case CellKind::Text:
    case CellKind::Error: {
        // Cells from setShared carry inShared and point into the shared pool; all others point
        // into the sheet's own pool.
        const TextPool& pool = (cell.flags & inShared) ? *shared : text;
        return pool.view(textOf(cell.value)).toString();
    }
    case CellKind::Boolean:
        return cell.value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellKind::DateTime:
        // The flags hold the NumberFormatKind that setNumber recorded.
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
    // Charged before storing, so a cell past the limit is never added.
    m_budget.takeCell();
    CellList& cells = m_store->cells;
    const Cell cell{quint32(row), quint16(column), kind, flags, value};
    // Once a cell is not strictly after the last one, even at the same position, toSheet must sort
    // and drop duplicates.
    if (m_sorted && !cells.empty() && !before(cells.back(), cell))
        m_sorted = false;
    cells.push_back(cell);
    // The widest column reached decides how many headers toSheet makes.
    m_columns = qMax(m_columns, column + 1);
}

void SheetCells::setNumber(int row, int column, double value, NumberFormatKind format) {
    // A negative or too large serial under a date format stays a Number cell, because its text
    // would be empty.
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

void SheetCells::setUtf8Text(int row, int column, QByteArrayView utf8, CellKind kind) {
    if (utf8.isEmpty())
        return;
    const TextRef ref = m_store->text.addUtf8(utf8);
    m_budget.takeText(ref.length);
    add(row, column, kind, 0, textBits(ref));
}

void SheetCells::setShared(int row, int column, const SharedStrings& strings, qint64 index) {
    if (index < 0 || index >= strings.size())
        throw WorkbookError::damaged(QStringLiteral("shared string %1 missing").arg(index));
    const TextRef ref = strings.m_refs[size_t(index)];
    // The table was charged when it was built, so a shared string costs only its cell here.
    if (ref.length == 0)
        return;
    // A store points at one shared pool, the one of the table passed last.
    if (m_store->shared != strings.m_pool)
        m_store->shared = strings.m_pool;
    add(row, column, CellKind::Text, WorkbookSheet::Store::inShared, textBits(ref));
}

void SheetCells::setBoolean(int row, int column, bool value) {
    add(row, column, CellKind::Boolean, 0, value ? 1 : 0);
}

WorkbookSheet SheetCells::toSheet(const QString& name) {
    WorkbookSheet::Store& store = *m_store;
    CellList& cells = store.cells;
    if (!m_sorted)
        cells.sortKeepingLast();
    // Row 0 is the header, so the last cell's row is the count of data rows: a last cell in row 10
    // gives 10.
    store.rows = cells.empty() ? 0 : int(cells.back().row);

    WorkbookSheet sheet;
    sheet.name = name;
    sheet.headers.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c) {
        const Cell* cell = store.find(0, c);
        const QString text = cell ? cellText(store.value(*cell)) : QString();
        // A column without header text is named by its 1-based number: "F1", "F2" and so on.
        sheet.headers.append(text.isEmpty() ? QStringLiteral("F%1").arg(c + 1) : text);
    }
    sheet.m_store = std::move(m_store);
    // The sheet takes the filled store, and an empty one replaces it here.
    m_store = std::make_shared<WorkbookSheet::Store>();
    return sheet;
}
