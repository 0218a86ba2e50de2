/*
 * Turns a prepared report into output: PDF, printer pages, JPEG images, HTML and an XLSX sheet.
 * PDF and printing paint each page through paintReportPage, and JPEG files come from
 * renderReportPage. HTML is written by hand: absolutely positioned divs for texts, img elements
 * for pictures, and one SVG layer per page for lines, frames and barcodes. XLSX puts the texts
 * into a grid of cells derived from their positions. Each export returns false and fills `error`
 * with a message naming the file on failure; the print functions warn through Prompt instead.
 */
#include "platform/widgets/report/ReportExport.h"

#include "platform/Prompt.h"
#include "platform/widgets/report/ReportRenderer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTextStream>

#include <xlsxwriter.h>

#include <cmath>
#include <set>

namespace {

// Formats a CSS length with two decimals, e.g. 12.5 gives "12.50mm".
QString mm(double v) {
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

// Gives SVG user units, which equal mm because each page's viewBox spans the page in mm.
QString num(double v) {
    return QString::number(v, 'f', 3);
}

// QSaveFile replaces the target only on commit, so a failed write leaves any existing file
// unchanged.
bool saveText(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) < 0 || !f.commit()) {
        error = QStringLiteral("不能写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

// Embeds the image as base64 PNG, so the HTML file needs no side files.
QString pngDataUrl(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// The div is a flex box: justify-content and align-items position the span horizontally and
// vertically, and text-align aligns the lines of wrapped text. Border widths stay in points, and
// the text and font name are HTML-escaped.
QString htmlText(const PreparedItem& it) {
    const ReportObject& o = it.object;
    QString style =
        QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
            .arg(mm(it.rect.x()), mm(it.rect.y()), mm(it.rect.width()), mm(it.rect.height()));
    style += QStringLiteral("font-family:'%1';font-size:%2pt;")
                 .arg(o.font.family.toHtmlEscaped(), QString::number(o.font.size));
    if (o.font.bold)
        style += QStringLiteral("font-weight:bold;");
    if (o.font.italic)
        style += QStringLiteral("font-style:italic;");
    if (o.font.underline)
        style += QStringLiteral("text-decoration:underline;");
    style += QStringLiteral("justify-content:%1;text-align:%2;align-items:%3;")
                 .arg(o.hAlign == HAlign::Left     ? QStringLiteral("flex-start")
                      : o.hAlign == HAlign::Center ? QStringLiteral("center")
                                                   : QStringLiteral("flex-end"),
                      o.hAlign == HAlign::Left     ? QStringLiteral("left")
                      : o.hAlign == HAlign::Center ? QStringLiteral("center")
                                                   : QStringLiteral("right"),
                      o.vAlign == VAlign::Top      ? QStringLiteral("flex-start")
                      : o.vAlign == VAlign::Center ? QStringLiteral("center")
                                                   : QStringLiteral("flex-end"));
    style += o.wordWrap ? QStringLiteral("white-space:pre-wrap;word-break:break-all;")
                        : QStringLiteral("white-space:pre;");
    const QString border = QStringLiteral("%1pt solid #000;").arg(o.lineWidth);
    if (o.borders & BorderLeft)
        style += QStringLiteral("border-left:") + border;
    if (o.borders & BorderTop)
        style += QStringLiteral("border-top:") + border;
    if (o.borders & BorderRight)
        style += QStringLiteral("border-right:") + border;
    if (o.borders & BorderBottom)
        style += QStringLiteral("border-bottom:") + border;
    return QStringLiteral("<div class=\"t\" style=\"%1\"><span>%2</span></div>\n")
        .arg(style, o.text.toHtmlEscaped());
}

// Line widths are in points and become mm: 1 pt * 25.4 / 72 = 0.353 mm. Texts and pictures give an
// empty string here, since the HTML export draws them itself.
QString svgItem(const PreparedItem& it) {
    const QRectF& r = it.rect;
    const double stroke = it.object.lineWidth * 25.4 / 72;
    switch (it.object.kind) {
    case ObjectKind::Line:
        return QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"#000\" "
                              "stroke-width=\"%5\"/>\n")
            .arg(num(r.left()), num(r.top()), num(r.right()), num(r.bottom()), num(stroke));
    case ObjectKind::Frame:
        return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"none\" "
                              "stroke=\"#000\" stroke-width=\"%5\"/>\n")
            .arg(num(r.left()), num(r.top()), num(r.width()), num(r.height()), num(stroke));
    // Bars and labels come in the symbol's own units and are stretched to fill the item. For
    // example, a symbol 100 units wide in a 50 mm box gives sx = 0.5. A symbol that failed or has
    // no size is drawn as a red outline instead.
    case ObjectKind::Barcode: {
        const BarcodeSymbol& s = it.symbol;
        if (!s.ok() || s.width <= 0 || s.height <= 0)
            return QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                                  "fill=\"none\" stroke=\"red\" stroke-width=\"0.2\"/>\n")
                .arg(num(r.left()), num(r.top()), num(r.width()), num(r.height()));
        const double sx = r.width() / s.width;
        const double sy = r.height() / s.height;
        QString out;
        for (const QRectF& b : s.bars)
            out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>")
                       .arg(num(r.left() + b.left() * sx), num(r.top() + b.top() * sy),
                            num(b.width() * sx), num(b.height() * sy));
        for (const BarcodeSymbol::Label& l : s.labels)
            out += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"%3\" "
                                  "text-anchor=\"%4\">%5</text>")
                       .arg(num(r.left() + l.anchor.x() * sx), num(r.top() + l.anchor.y() * sy),
                            num(l.size * sy),
                            l.halign == 1   ? QStringLiteral("start")
                            : l.halign == 2 ? QStringLiteral("end")
                                            : QStringLiteral("middle"),
                            l.text.toHtmlEscaped());
        return out + QLatin1Char('\n');
    }
    default:
        return {};
    }
}

// Column edges and row keys of the sheet that the report's texts fall on.
struct Grid {
    std::vector<double> columns; // left edges in mm
    int column(double x) const {
        int best = 0;
        for (int i = 0; i < static_cast<int>(columns.size()); ++i)
            if (columns[i] <= x + 0.5)
                best = i;
        return best;
    }
};

} // namespace

// The margins are zero because the items' rectangles already include the report's own margins.
// FuzzyMatch lets a size close to a standard paper size take that size.
QPageLayout reportPageLayout(const ReportPageSetup& page) {
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size,
                       page.orientation == PageOrientation::Portrait ? QPageLayout::Portrait
                                                                     : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// The writer lives in an inner block so it is destroyed, and the file finished, before the file is
// checked. A missing or empty file is treated as a failed write, in addition to a painter that
// cannot begin.
bool exportReportPdf(const PreparedReport& r, const QString& path, QString& error) {
    {
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("进销存管理系统"));
        writer.setPageLayout(reportPageLayout(r.page));
        QPainter p;
        if (!p.begin(&writer)) {
            error = QStringLiteral("不能写入文件：%1").arg(QDir::toNativeSeparators(path));
            return false;
        }
        for (int i = 0; i < r.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            paintReportPage(p, r.pages.at(i), writer.resolution());
        }
        p.end();
    }
    if (!QFileInfo(path).exists() || QFileInfo(path).size() == 0) {
        error = QStringLiteral("不能写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

// Each page becomes a fixed-size div. Texts and pictures are placed by absolute position in mm,
// and all other kinds are gathered into one SVG whose viewBox is in mm. The print rules drop the
// grey backdrop and break after each page.
bool exportReportHtml(const PreparedReport& r, const QString& path, QString& error) {
    const double w = r.page.pageWidth();
    const double h = r.page.pageHeight();
    QString html;
    QTextStream out(&html);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"
        << QFileInfo(path).completeBaseName().toHtmlEscaped() << "</title>\n<style>\n"
        << "body{background:#888;margin:0;padding:8px}\n"
        << ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden;"
        << "width:" << mm(w) << ";height:" << mm(h) << "}\n"
        << ".page svg{position:absolute;left:0;top:0}\n"
        << ".t{position:absolute;display:flex;box-sizing:border-box;overflow:hidden;"
        << "padding:0 0.5mm;color:#000}\n"
        << ".p{position:absolute;object-fit:contain}\n"
        << "@media print{body{background:none;padding:0}.page{margin:0;"
        << "page-break-after:always}}\n</style></head><body>\n";
    for (const PreparedPage& page : r.pages) {
        out << "<div class=\"page\">\n";
        QString svg;
        for (const PreparedItem& it : page.items) {
            switch (it.object.kind) {
            case ObjectKind::Text:
                out << htmlText(it);
                break;
            case ObjectKind::Picture:
                // Pictures that failed to load are left out. keepAspect keeps the class's
                // object-fit:contain; otherwise the picture is stretched to its box.
                if (!it.image.isNull())
                    out << QStringLiteral("<img class=\"p\" style=\"left:%1;top:%2;width:%3;"
                                          "height:%4;%5\" src=\"%6\">\n")
                               .arg(mm(it.rect.x()), mm(it.rect.y()), mm(it.rect.width()),
                                    mm(it.rect.height()),
                                    it.object.keepAspect ? QString()
                                                         : QStringLiteral("object-fit:fill;"),
                                    pngDataUrl(it.image));
                break;
            default:
                svg += svgItem(it);
            }
        }
        if (!svg.isEmpty())
            out << "<svg width=\"" << mm(w) << "\" height=\"" << mm(h) << "\" viewBox=\"0 0 "
                << num(w) << ' ' << num(h) << "\">\n"
                << svg << "</svg>\n";
        out << "</div>\n";
    }
    out << "</body></html>\n";
    out.flush();
    return saveText(path, html.toUtf8(), error);
}

// A single page goes to `path`. More pages are numbered in the same folder, e.g. out.jpg with 3
// pages gives out_1.jpg to out_3.jpg, and a name without a suffix gets jpg. The export stops at
// the first page that cannot be saved; `written` lists the files saved so far.
bool exportReportJpeg(const PreparedReport& r, const QString& path, QString& error,
                      QStringList* written, double dpi) {
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
    for (int i = 0; i < r.pages.size(); ++i) {
        const QString file = r.pages.size() == 1
                                 ? path
                                 : info.dir().filePath(QStringLiteral("%1_%2.%3")
                                                           .arg(info.completeBaseName())
                                                           .arg(i + 1)
                                                           .arg(suffix));
        if (!renderReportPage(r, i, dpi).save(file, "JPEG", 90)) {
            error = QStringLiteral("不能写入文件：%1").arg(QDir::toNativeSeparators(file));
            return false;
        }
        if (written)
            written->append(file);
    }
    return true;
}

// Left edges are rounded to 0.5 mm and kept in ascending order, and an edge less than 1 mm from
// the last kept one is dropped. For example, 10.0, 10.5 and 12.0 give the columns 10.0 and 12.0.
// The columns are shared by all pages.
bool exportReportXlsx(const PreparedReport& r, const QString& path, QString& error) {
    // Columns: the left edges of the texts, edges closer than 1 mm taken as one.
    std::set<double> lefts;
    for (const PreparedPage& page : r.pages)
        for (const PreparedItem& it : page.items)
            if (it.object.kind == ObjectKind::Text)
                lefts.insert(std::round(it.rect.left() * 2) / 2);
    Grid grid;
    for (double x : lefts)
        if (grid.columns.empty() || x - grid.columns.back() >= 1.0)
            grid.columns.push_back(x);
    const int columnCount = static_cast<int>(grid.columns.size());

    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) {
        error = QStringLiteral("不能写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    if (r.page.orientation == PageOrientation::Landscape)
        worksheet_set_landscape(sheet);

    QMap<QString, lxw_format*> formats;
    // Caches one workbook format per combination of font, horizontal alignment, borders and
    // wrapping, so identical styles share a format. Every cell is centred vertically, and borders
    // are always thin.
    const auto formatFor = [&](const ReportObject& o) {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                                .arg(o.font.family)
                                .arg(o.font.size)
                                .arg(o.font.bold)
                                .arg(o.font.italic)
                                .arg(o.font.underline)
                                .arg(static_cast<int>(o.hAlign))
                                .arg(o.borders)
                                .arg(o.wordWrap);
        if (lxw_format* f = formats.value(key))
            return f;
        lxw_format* f = workbook_add_format(book);
        format_set_font_name(f, o.font.family.toUtf8().constData());
        format_set_font_size(f, o.font.size);
        if (o.font.bold)
            format_set_bold(f);
        if (o.font.italic)
            format_set_italic(f);
        if (o.font.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        format_set_align(f, o.hAlign == HAlign::Left     ? LXW_ALIGN_LEFT
                            : o.hAlign == HAlign::Center ? LXW_ALIGN_CENTER
                                                         : LXW_ALIGN_RIGHT);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (o.wordWrap)
            format_set_text_wrap(f);
        if (o.borders & BorderLeft)
            format_set_left(f, LXW_BORDER_THIN);
        if (o.borders & BorderTop)
            format_set_top(f, LXW_BORDER_THIN);
        if (o.borders & BorderRight)
            format_set_right(f, LXW_BORDER_THIN);
        if (o.borders & BorderBottom)
            format_set_bottom(f, LXW_BORDER_THIN);
        formats.insert(key, f);
        return f;
    };

    // Column widths in characters of the default font (about 1.9 mm each).
    std::vector<double> widths(columnCount, 10);
    for (int c = 0; c + 1 < columnCount; ++c)
        widths[c] = (grid.columns[c + 1] - grid.columns[c]) / 1.9;

    int rowBase = 0;
    for (const PreparedPage& page : r.pages) {
        // Rows: the distinct tops of this page's texts.
        std::set<double> tops;
        for (const PreparedItem& it : page.items)
            if (it.object.kind == ObjectKind::Text)
                tops.insert(std::round(it.rect.top() * 2) / 2);
        const std::vector<double> rows(tops.begin(), tops.end());
        std::vector<double> heights(rows.size(), 0);
        std::set<std::pair<int, int>> used;
        // A text whose cell is taken moves right to the next free column, and is dropped if none
        // is free. It then spans every following free column whose edge lies more than 0.5 mm
        // inside its right side. For example, a text from 10 to 60 mm over edges 10, 30, 50 and 70
        // spans columns 0 to 2.
        for (const PreparedItem& it : page.items) {
            if (it.object.kind != ObjectKind::Text)
                continue;
            const double top = std::round(it.rect.top() * 2) / 2;
            const int row =
                static_cast<int>(std::find(rows.begin(), rows.end(), top) - rows.begin());
            int col = grid.column(it.rect.left());
            while (used.count({row, col}) && col + 1 < columnCount)
                ++col;
            if (used.count({row, col}))
                continue;
            int last = col;
            while (last + 1 < columnCount && grid.columns[last + 1] < it.rect.right() - 0.5 &&
                   !used.count({row, last + 1}))
                ++last;
            for (int c = col; c <= last; ++c)
                used.insert({row, c});
            if (last == columnCount - 1 && col == last)
                widths[col] = std::max(widths[col], it.rect.width() / 1.9);
            heights[row] = std::max(heights[row], it.rect.height());
            lxw_format* f = formatFor(it.object);
            const auto sheetRow = static_cast<lxw_row_t>(rowBase + row);
            const auto first = static_cast<lxw_col_t>(col);
            // A spanned text first merges its cells with an empty value, then writes its value
            // into the first cell, keeping the merge's format.
            if (last > col)
                worksheet_merge_range(sheet, sheetRow, first, sheetRow,
                                      static_cast<lxw_col_t>(last), "", f);
            // Items that are one unformatted number are written as numbers, so the sheet can
            // calculate with them.
            if (it.numeric)
                worksheet_write_number(sheet, sheetRow, first, it.number, f);
            else
                worksheet_write_string(sheet, sheetRow, first, it.object.text.toUtf8().constData(),
                                       f);
        }
        // Row heights go from mm to points: 5 mm * 72 / 25.4 = 14.17 pt.
        for (std::size_t i = 0; i < rows.size(); ++i)
            worksheet_set_row(sheet, static_cast<lxw_row_t>(rowBase + static_cast<int>(i)),
                              heights[i] * 72 / 25.4, nullptr);
        // Pages are stacked down the one sheet, with a blank row after each.
        rowBase += static_cast<int>(rows.size()) + 1;
    }
    for (int c = 0; c < columnCount; ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c],
                             nullptr);
    // workbook_close writes the file; until then nothing is on disk.
    if (workbook_close(book) != LXW_NO_ERROR) {
        error = QStringLiteral("不能写入文件：%1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

// Full-page mode makes the painter's origin the paper's corner, matching the report's coordinates.
// A page range applies only when chosen with a start above 0; an end of 0 means the last page.
// Both ends are clamped, e.g. 3–20 on 10 pages prints 3 to 10.
bool printReport(const PreparedReport& r, QPrinter& printer, QString& error) {
    printer.setFullPage(true);
    printer.setPageLayout(reportPageLayout(r.page));
    int first = 1;
    int last = static_cast<int>(r.pages.size());
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(first, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    QPainter p;
    if (!p.begin(&printer)) {
        error = QStringLiteral("打印机不能开始打印，请检查打印机！");
        return false;
    }
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        paintReportPage(p, r.pages.at(page - 1), printer.resolution());
    }
    return p.end();
}

// Returns true only when the dialog is accepted; the dialog stores the chosen settings in
// `printer`.
bool chooseReportPrinter(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The dialog opens with every page selected and lets the user pick only pages that exist.
bool printReportWithDialog(const PreparedReport& r, QWidget* parent, Prompt& prompt) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(reportPageLayout(r.page));
    printer.setFromTo(1, static_cast<int>(r.pages.size()));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, static_cast<int>(r.pages.size()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString error;
    if (!printReport(r, printer, error)) {
        prompt.warn(error);
        return false;
    }
    return true;
}

// Prints straight to the default printer with its default settings, and refuses when the system
// has no printer at all.
bool printReportDirect(const PreparedReport& r, Prompt& prompt) {
    if (QPrinterInfo::defaultPrinter().isNull() && QPrinterInfo::availablePrinters().isEmpty()) {
        prompt.warn(QStringLiteral("没有可用的打印机，请先安装打印机！"));
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    QString error;
    if (!printReport(r, printer, error)) {
        prompt.warn(error);
        return false;
    }
    return true;
}
