#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One worksheet of a workbook as the imports read it: the first row gives the column
// names, the rows below it are the data.
struct WorkbookSheet {
    QString name;
    // One name per column: the text of the first row, or "F<n>" (1-based) where the first
    // row has no text in that column.
    QStringList headers;
    // The rows below the first one, down to the last row that holds a value. A cell is a
    // QString, a double, or null when empty; a row may be shorter than the headers.
    QList<QVariantList> rows;

    int columnCount() const { return int(headers.size()); }
    int rowCount() const { return int(rows.size()); }
    // Null outside the sheet.
    QVariant cell(int row, int column) const;
    // cellText() of cell().
    QString text(int row, int column) const;
};

// The worksheets of a workbook in workbook order. A workbook with a worksheet has at least
// one sheet; an empty worksheet reads with no headers and no rows.
using Workbook = QList<WorkbookSheet>;

// Reads the workbook at path: .xls (in any letter case) as an Excel 97-2003 workbook, every
// other extension as an .xlsx workbook. Text cells are read as text, numbers as doubles,
// dates (cells with a date format) as "yyyy-MM-dd" text (with " HH:mm:ss" when they carry a
// time), booleans as "TRUE" or "FALSE". Raises WorkbookError when the file is missing,
// damaged, or not a workbook.
Workbook readWorkbook(const QString& path);

// A cell as text: text as it stands, numbers in general decimal form ("12.5", "100"),
// an empty cell as the empty text.
QString cellText(const QVariant& cell);
