/*
 * Builds and previews the printed master lists. printMasterList uses an installed template file
 * when there is one, and otherwise masterListTemplate laid out from the grid's visible columns. It
 * feeds the rows the grid shows as the dataset named after the report, with check-box values
 * replaced by a tick. reportText and pageNumberFooter are the pieces of the built-in layout.
 */
#include "masterdata/shared/MasterListPrint.h"

#include "platform/Prompt.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/Report.h"

#include <QFileInfo>

ReportObject reportText(const QString& content, const QRectF& rect, double size, bool bold,
                        HAlign align, int borders) {
    ReportObject o;
    o.kind = ObjectKind::Text;
    o.text = content;
    o.rect = rect;
    o.font.family = ReportTemplate::defaultFontFamily();
    o.font.size = size;
    o.font.bold = bold;
    o.hAlign = align;
    o.borders = borders;
    return o;
}

ReportBand pageNumberFooter(const QString& text, double width) {
    ReportBand footer;
    footer.kind = BandKind::PageFooter;
    footer.height = 8;
    // The text starts 1 unit below the top of the band and fills the remaining 7 of its 8.
    footer.objects = {reportText(text, QRectF(0, 1, width, 7), 9, false, HAlign::Center)};
    return footer;
}

bool loadReportOrBuiltIn(Report& report, const QString& name, const ReportTemplate& builtIn,
                         Prompt& prompt) {
    // A missing file is not an error: the built-in template is used and true returned. Only a file
    // that is present but fails to load warns and returns false.
    if (!QFileInfo::exists(reportTemplatePath(name))) {
        report.setTemplate(builtIn);
        return true;
    }
    if (report.load(name))
        return true;
    prompt.warn(report.errorText());
    return false;
}

ReportTemplate masterListTemplate(const QString& title, const QString& dataset,
                                  const QList<GridColumn>& columns) {
    QList<GridColumn> shown;
    int total = 0;
    for (const GridColumn& c : columns)
        if (c.visible) {
            shown.append(c);
            // Widths under 20 count as 20, so narrow columns still get room on the page.
            total += qMax(20, c.width);
        }
    ReportTemplate t;
    // More than seven visible columns print landscape (eight columns: landscape, seven: portrait);
    // the printable width is read after the orientation is set.
    t.page.orientation = shown.size() > 7 ? PageOrientation::Landscape : PageOrientation::Portrait;
    const double width = t.page.printableWidth();

    ReportBand titleBand;
    titleBand.kind = BandKind::Title;
    titleBand.height = 14;
    titleBand.objects = {reportText(title, QRectF(0, 0, width, 12), 16, true, HAlign::Center)};

    ReportBand header;
    header.kind = BandKind::PageHeader;
    header.height = 8;
    ReportBand data;
    data.kind = BandKind::MasterData;
    data.height = 7;
    data.dataset = dataset;
    double x = 0;
    for (const GridColumn& c : shown) {
        // Shares the width in proportion to the counted widths. With printable width 180 and
        // column widths 100 and 10, they count as 100 and 20, total 120, giving 150 and 30.
        const double w = width * qMax(20, c.width) / qMax(1, total);
        header.objects.append(
            reportText(c.caption, QRectF(x, 0, w, 8), 10, true, HAlign::Center, BorderAll));
        // Each cell refers to its field as dataset."field"; columns with a format are
        // right-aligned, the others left-aligned.
        ReportObject cell =
            reportText(QStringLiteral("[%1.\"%2\"]").arg(dataset, c.field), QRectF(x, 0, w, 7), 9,
                       false, c.format.isEmpty() ? HAlign::Left : HAlign::Right, BorderAll);
        cell.format = c.format;
        data.objects.append(cell);
        x += w;
    }

    ReportBand summary;
    summary.kind = BandKind::Summary;
    summary.height = 8;
    summary.objects = {
        reportText(QStringLiteral("记录数：[COUNT(%1)]").arg(dataset), QRectF(0, 1, width, 7), 10)};
    t.bands = {titleBand, header, data, summary,
               pageNumberFooter(QStringLiteral("第[Page]页 共[TotalPages]页"), width)};
    t.sortBands();
    return t;
}

void printMasterList(const QString& name, const QString& title, DataGrid& grid, QWidget* parent,
                     Prompt& prompt) {
    // An empty grid previews nothing and shows no message.
    if (grid.rowCount() == 0)
        return;
    Report report;
    // The built-in template is built on every call, even when a template file then replaces it.
    if (!loadReportOrBuiltIn(report, name, masterListTemplate(title, name, grid.columns()), prompt))
        return;
    // Check-box columns print as a tick.
    ReportTable rows = ReportTable::fromModel(*grid.shownModel());
    for (const GridColumn& c : grid.columns()) {
        const int at = rows.columnIndex(c.field);
        if (!c.checkBox || at < 0)
            continue;
        for (QVariantList& row : rows.rows)
            row[at] = row.at(at).toInt() != 0 ? QStringLiteral("√") : QString();
    }
    // The dataset name is the report name, the same name masterListTemplate was given.
    report.setDataset(name, rows);
    report.preview(parent, title);
}
