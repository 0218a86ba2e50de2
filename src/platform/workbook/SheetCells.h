#pragma once

#include "platform/workbook/ExcelDates.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookError.h"

#include <memory>
#include <vector>

// A place in a TextPool.
struct TextRef {
    quint32 offset = 0;
    quint32 length = 0;
};

// Texts kept end to end in one array of UTF-16 units.
class TextPool {
public:
    TextRef add(QStringView text);
    // Decodes UTF-8 text straight into the pool.
    TextRef addUtf8(QByteArrayView utf8);
    QStringView view(TextRef ref) const {
        return QStringView(m_chars.data() + ref.offset, qsizetype(ref.length));
    }

private:
    std::vector<char16_t> m_chars;
};

// Counts the cells and the text that one reading keeps against the limits.
class ReadBudget {
public:
    explicit ReadBudget(const WorkbookLimits& limits) : m_limits(limits) {}

    const WorkbookLimits& limits() const { return m_limits; }
    // Raise WorkbookError::tooManyCells() or tooMuchText() past the limits.
    void takeCell() {
        if (++m_cells > m_limits.cells)
            throw WorkbookError::tooManyCells(m_limits.cells);
    }
    void takeText(qint64 chars) {
        m_text += chars;
        if (m_text > m_limits.textChars)
            throw WorkbookError::tooMuchText();
    }

private:
    WorkbookLimits m_limits;
    qint64 m_cells = 0;
    qint64 m_text = 0;
};

// The shared-string table of a workbook: the texts its cells name by number. The sheets
// keep pointing into it rather than copying the texts.
class SharedStrings {
public:
    explicit SharedStrings(ReadBudget& budget)
        : m_budget(budget), m_pool(std::make_shared<TextPool>()) {}

    void append(QStringView text);
    void appendUtf8(QByteArrayView utf8);
    qsizetype size() const { return qsizetype(m_refs.size()); }

private:
    friend class SheetCells;
    ReadBudget& m_budget;
    std::shared_ptr<TextPool> m_pool;
    std::vector<TextRef> m_refs;
};

struct StoredCell {
    quint32 row; // 0 the header row
    quint16 column;
    CellKind kind;
    quint8 flags;  // texts and errors: WorkbookSheet::Store::inShared; dates and times: the
                   // NumberFormatKind
    quint64 value; // a double's bits, or a TextRef
};

// Cells in blocks of 4,096 (64 KB) that growing never moves: a sheet holds no more memory
// than its cells while it is read.
class CellList {
public:
    CellList() = default;
    CellList(const CellList& other);
    CellList& operator=(const CellList&) = delete;
    CellList(CellList&&) = default;
    CellList& operator=(CellList&&) = default;

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const StoredCell& operator[](size_t i) const { return m_blocks[i >> shift][i & mask]; }
    const StoredCell& back() const { return (*this)[m_size - 1]; }
    void push_back(const StoredCell& cell);
    // The first cell at or after (row, column) in a sorted list.
    size_t lowerBound(quint32 row, quint32 column) const;
    // Sorts by row and column; of two cells at one place the later one stays. Takes as much
    // memory again as the cells while it sorts.
    void sortKeepingLast();

private:
    static constexpr int shift = 12;
    static constexpr size_t mask = (size_t(1) << shift) - 1;

    std::vector<std::unique_ptr<StoredCell[]>> m_blocks;
    size_t m_size = 0;
};

struct WorkbookSheet::Store {
    using Cell = StoredCell;
    static constexpr quint8 inShared = 1;

    CellList cells; // by row, then column
    TextPool text;
    std::shared_ptr<const TextPool> shared;
    bool date1904 = false;
    int rows = 0; // below the header row

    const Cell* find(int row, int column) const;
    QVariant value(const Cell& cell) const;
};

// Collects the cells of one worksheet in the order a reader meets them and makes the sheet.
// Positions are 0-based; a position outside the largest worksheet raises WorkbookError.
// A later value at a position replaces an earlier one.
class SheetCells {
public:
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;
    // Sheets a workbook may list.
    static constexpr int maxSheets = 4096;

    SheetCells(ReadBudget& budget, bool date1904);

    // A number; under a date, time or duration format a DateTime cell when the number is
    // one that such a format can show.
    void setNumber(int row, int column, double value,
                   NumberFormatKind format = NumberFormatKind::Number);
    // Text or an error text; empty text is no cell.
    void setText(int row, int column, QStringView text, CellKind kind = CellKind::Text);
    void setUtf8Text(int row, int column, QByteArrayView utf8, CellKind kind = CellKind::Text);
    // Text of the shared-string table; raises WorkbookError for a number it does not hold.
    void setShared(int row, int column, const SharedStrings& strings, qint64 index);
    void setBoolean(int row, int column, bool value);

    WorkbookSheet toSheet(const QString& name);

private:
    void add(int row, int column, CellKind kind, quint8 flags, quint64 value);

    ReadBudget& m_budget;
    std::shared_ptr<WorkbookSheet::Store> m_store;
    bool m_sorted = true;
    int m_columns = 0;
};
