#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// What a cell of a workbook holds. Both readers give the same kinds: a formula cell is read
// as its last result.
enum class CellKind : quint8 {
    Empty,
    Number,
    Text,
    Boolean,  // reads "TRUE" or "FALSE"
    Error,    // reads as its error text: "#N/A", "#VALUE!", "#DIV/0!", ...
    DateTime, // a number under a date, time or duration format; reads as its text
};

// One worksheet of a workbook as the imports read it: the first row gives the column
// names, the rows below it are the data. Cells are kept compactly (a sheet of a million
// cells takes some 16 MB and its texts); copies share them.
class WorkbookSheet {
public:
    WorkbookSheet();

    QString name;
    // One name per column: the text of the first row, or "F<n>" (1-based) where the first
    // row has no text in that column.
    QStringList headers;

    int columnCount() const { return int(headers.size()); }
    // The rows below the first one, down to the last row that holds a value.
    int rowCount() const;
    // Rows and columns are 0-based, row 0 the first row below the headers; outside the
    // sheet a cell is empty.
    CellKind kind(int row, int column) const;
    // A number as a double; text, a boolean, an error, a date or time as its text (dates
    // "yyyy-MM-dd", with " HH:mm:ss" when they carry a time; times "HH:mm:ss"; durations
    // in hours, "36:30:00"); null when empty.
    QVariant cell(int row, int column) const;
    // cellText() of cell().
    QString text(int row, int column) const;
    // The cells of a row up to its last value.
    QVariantList row(int row) const;
    // The first row at or after `from` that holds a value in any column, rowCount() when
    // none does: a walk over the rows that hold values passes over any number of empty ones
    // at once.
    int nextRowWithValue(int from) const;
    // Appends a row below the last one: QString cells as text, numbers as numbers, null
    // (or empty text) as an empty cell. For sheets made in memory.
    void appendRow(const QVariantList& cells);

    struct Store;

private:
    friend class SheetCells;
    std::shared_ptr<const Store> m_store;
};

// The worksheets of a workbook in workbook order. A workbook with a worksheet has at least
// one sheet; an empty worksheet reads with no headers and no rows.
using Workbook = QList<WorkbookSheet>;

// What readWorkbook takes at most. Beyond it the reading stops with a WorkbookError of kind
// TooLarge, whatever the file says of its own size.
struct WorkbookLimits {
    qint64 cells = 4'000'000;             // in all sheets together
    qint64 textChars = qint64(32) << 20;  // UTF-16 units of all texts together
    qint64 partBytes = qint64(256) << 20; // one part of an .xlsx workbook, inflated
};

// Reads the workbook at path: .xls (in any letter case) as an Excel 97-2003 or Excel 5.0/95
// workbook, every other extension as an .xlsx workbook; a file whose first bytes are those
// of the other format is read as that format. Reads as a stream: memory holds the
// cells and texts, not the file. Raises WorkbookError when the file is missing, damaged,
// not a workbook, over the limits, or more than the memory holds.
Workbook readWorkbook(const QString& path, const WorkbookLimits& limits = {});

// A cell as text: text as it stands, numbers in general decimal form ("12.5", "100"),
// an empty cell as the empty text.
QString cellText(const QVariant& cell);
