// DataGrid's export to .xlsx.
#include "platform/widgets/grid/GridExport.h"

#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/grid/GridHeader.h"

#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

namespace {

// Characters that make up a run of digit placeholders; excelNumberFormat treats every other
// character as a literal or a separator.
bool isPlaceholder(QChar ch) {
    return ch == QLatin1Char('0') || ch == QLatin1Char('#') || ch == QLatin1Char('.') ||
           ch == QLatin1Char(',');
}

// "#,0.00" -> "#,##0.00"; "#0.00" stays.
QString excelDigits(const QString& run) {
    // Only the whole part is rewritten; the fraction, from the first '.' onward, is kept as it is.
    const qsizetype point = run.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? run : run.left(point);
    const QString fraction = point < 0 ? QString() : run.mid(point);
    // A comma anywhere in the whole part becomes one thousands group: "#,#" strips to "##", which
    // has no '0', so it gives "#,###".
    if (whole.contains(QLatin1Char(','))) {
        whole.remove(QLatin1Char(','));
        whole = QStringLiteral("#,##") +
                (whole.contains(QLatin1Char('0')) ? QStringLiteral("0") : QStringLiteral("#"));
    }
    return whole + fraction;
}

// Writes one worksheet from the grid's shown columns and rows, and keeps one workbook format for
// each distinct display pattern.
class Exporter {
public:
    Exporter(DataGrid& grid, lxw_workbook* book) : m_grid(grid), m_book(book) {}

    lxw_format* numberFormat(const QString& pattern) {
        if (pattern.isEmpty())
            return nullptr;
        // Formats are cached by pattern, so each pattern adds only one format to the workbook; an
        // empty pattern gives nullptr, the default format.
        if (lxw_format* f = m_formats.value(pattern))
            return f;
        lxw_format* f = workbook_add_format(m_book);
        format_set_num_format(f, excelNumberFormat(pattern).toUtf8().constData());
        m_formats.insert(pattern, f);
        return f;
    }

    void write();

private:
    DataGrid& m_grid;
    lxw_workbook* m_book;
    QHash<QString, lxw_format*> m_formats;
};

// The sheet is written top to bottom: the optional band row, the caption row, the data rows, then
// the footer row; row only ever increases, as the constant_memory mode set in exportToXlsx
// requires.
void Exporter::write() {
    GridProxy* shown = m_grid.shownModel();
    const GridHeader* header = m_grid.header();
    lxw_worksheet* sheet = workbook_add_worksheet(m_book, nullptr);
    lxw_format* bold = workbook_add_format(m_book);
    format_set_bold(bold);
    lxw_format* centred = workbook_add_format(m_book);
    format_set_bold(centred);
    format_set_align(centred, LXW_ALIGN_CENTER);

    struct Column {
        GridColumn desc;
        int source;
    };
    // Columns are taken in header visual order, skipping hidden sections and sections with no
    // GridColumn; the index in columns is the sheet column, and source is the logical section that
    // values are read from.
    QList<Column> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const GridColumn* described = shown->columnAt(logical);
        if (described && !header->isSectionHidden(logical))
            columns.append({*described, logical});
    }

    lxw_row_t row = 0;
    if (header->hasBands()) {
        // Runs of adjacent columns with equal band text are merged: bands A, A, B give one merged
        // cell over sheet columns 0–1 and a single cell at column 2.
        for (int c = 0; c < columns.size();) {
            int last = c;
            while (last + 1 < columns.size() && columns[last + 1].desc.band == columns[c].desc.band)
                ++last;
            const QByteArray band = columns[c].desc.band.toUtf8();
            if (last > c)
                worksheet_merge_range(sheet, row, lxw_col_t(c), row, lxw_col_t(last),
                                      band.constData(), centred);
            else
                worksheet_write_string(sheet, row, lxw_col_t(c), band.constData(), centred);
            c = last + 1;
        }
        ++row;
    }
    for (int c = 0; c < columns.size(); ++c) {
        worksheet_write_string(sheet, row, lxw_col_t(c),
                               columns[c].desc.caption.toUtf8().constData(), bold);
        // The grid width in pixels is divided by 7 to give Excel character units, so 140 px
        // becomes 20.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), columns[c].desc.width / 7.0,
                             nullptr);
    }
    ++row;

    m_grid.forEachShownRow([&](const QVariantList& values) {
        for (int c = 0; c < columns.size(); ++c) {
            const GridColumn& column = columns[c].desc;
            const QVariant value = values.value(columns[c].source);
            // A null value leaves its cell blank.
            if (value.isNull())
                continue;
            if (column.checkBox) {
                worksheet_write_boolean(sheet, row, lxw_col_t(c), GridProxy::isChecked(value),
                                        nullptr);
                continue;
            }
            bool number = GridProxy::isNumber(value);
            if (!number && !column.format.isEmpty())
                value.toString().trimmed().toDouble(&number);
            if (number)
                worksheet_write_number(sheet, row, lxw_col_t(c), value.toDouble(),
                                       numberFormat(column.format));
            else
                worksheet_write_string(sheet, row, lxw_col_t(c),
                                       value.toString().toUtf8().constData(), nullptr);
        }
        ++row;
        return true;
    });

    // The footer goes on the row directly after the last data row.
    if (m_grid.isFooterVisible()) {
        for (int c = 0; c < columns.size(); ++c) {
            const GridColumn& column = columns[c].desc;
            if (column.footer.kind == SummaryKind::None)
                continue;
            // Text footers take a null value, so they always fall through to footerText as a bold
            // string; a numeric footer is written as a number only when the column has no footer
            // text.
            const QVariant value = column.footer.kind == SummaryKind::Text
                                       ? QVariant()
                                       : m_grid.footerValue(column.field);
            if (column.footer.text.isEmpty() && GridProxy::isNumber(value))
                worksheet_write_number(sheet, row, lxw_col_t(c), value.toDouble(),
                                       numberFormat(column.footer.format));
            else
                worksheet_write_string(sheet, row, lxw_col_t(c),
                                       m_grid.footerText(column.field).toUtf8().constData(), bold);
        }
    }
}

} // namespace

// Walks the pattern once, turning digit runs into Excel form through excelDigits, copying
// separators as they are, and wrapping every other stretch of text in double quotes. For example,
// "0.00 kg" gives the run "0.00", then the space is copied, then "kg" is flushed at the end as a
// quoted literal: 0.00 "kg".
QString excelNumberFormat(const QString& pattern) {
    QString out;
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty())
            out += QLatin1Char('"') + literal + QLatin1Char('"');
        literal.clear();
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar ch = pattern.at(i);
        if (isPlaceholder(ch)) {
            flushLiteral();
            qsizetype end = i;
            while (end < pattern.size() && isPlaceholder(pattern.at(end)))
                ++end;
            out += excelDigits(pattern.mid(i, end - i));
            i = end;
        } else if (ch == QLatin1Char(';')) {
            flushLiteral();
            out += ch;
            ++i;
        } else if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            // Quoted text joins the pending literal without a flush, and an unclosed quote takes
            // the rest of the pattern; both ' and " are accepted, but the output always uses ".
            const qsizetype close = pattern.indexOf(ch, i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close;
            literal += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (ch == QLatin1Char('-') || ch == QLatin1Char('+') || ch == QLatin1Char(' ') ||
                   ch == QLatin1Char('(') || ch == QLatin1Char(')')) {
            flushLiteral();
            out += ch;
            ++i;
        } else {
            literal += ch;
            ++i;
        }
    }
    flushLiteral();
    return out;
}

// Creating the workbook only opens it; the file is written in workbook_close, so its result
// decides success, and error then gets the library's message instead of the path.
bool DataGrid::exportToXlsx(const QString& path, QString* error) {
    // Rows go to a temporary file as they are written, so a long grid is not held twice.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book) {
        if (error)
            *error = path;
        return false;
    }
    Exporter exporter(*this, book);
    exporter.write();
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}
