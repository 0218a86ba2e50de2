/*
 * Holds the built-in report designs for the goods catalogue and runs its two prints.
 * printGoodsList binds the grid's shown model and two variables to the goods-list design.
 * printPriceLabels loads the caller's SQL into a named data-module query and binds it to a
 * two-column label design. Both go through loadReportOrBuiltIn under a report name, so the
 * built-in template is only used as a fallback, and both end in a preview rather than a direct
 * print.
 */
#include "masterdata/goods/GoodsPrints.h"

#include "dataaccess/DataModule.h"
#include "dataaccess/DmQuery.h"
#include "masterdata/shared/MasterListPrint.h"
#include "platform/Clock.h"
#include "platform/Prompt.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/Report.h"

#include <QDateTime>

namespace {

// The dataset name shared by every design and every setDataset call. Template expressions such as
// [frxDBDataset1."g_sn"] refer to it, so a stored report file must use the same name.
const QString kDataset = QStringLiteral("frxDBDataset1");

// Builds one grid column spec (field, caption, width) for masterListTemplate.
GridColumn column(const char* field, const char* caption, int width) {
    GridColumn c;
    c.field = QString::fromUtf8(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    return c;
}

} // namespace

ReportTemplate goodsListTemplate() {
    ReportTemplate t =
        masterListTemplate(QStringLiteral("配件基本信息"), kDataset,
                           {column("g_sn", "配件编号", 90), column("g_name", "配件名称", 150),
                            column("gc_name", "配件类别", 90), column("dw_name", "单位", 45),
                            column("gg_name", "产品规格", 90), column("g_sccs", "产品产地", 80),
                            column("g_bz", "备注", 120)});
    // If the master-list design has no title band, the date and class texts are simply not added.
    // Height 20 fits both texts, which start at 13 and are 6 high, so they end at 19.
    if (ReportBand* title = t.band(BandKind::Title)) {
        title->height = 20;
        title->objects.append(reportText(QStringLiteral("打印日期：[printTime]"),
                                         QRectF(0, 13, t.page.printableWidth(), 6), 9, false,
                                         HAlign::Right));
        title->objects.append(reportText(QStringLiteral("[goodsclass]"), QRectF(0, 13, 80, 6), 9,
                                         false, HAlign::Left));
    }
    return t;
}

void printGoodsList(DataGrid& grid, const QString& className, QWidget* parent, Prompt& prompt) {
    // An empty grid prints nothing and shows no message.
    if (grid.rowCount() == 0)
        return;
    Report report;
    // A false result stops the print; any message to the operator goes through prompt.
    if (!loadReportOrBuiltIn(report, QStringLiteral("spxx"), goodsListTemplate(), prompt))
        return;
    report.setVariable(QStringLiteral("goodsclass"), className);
    report.setVariable(QStringLiteral("printTime"),
                       Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Binds the grid's shown model, not a fresh query, so the print holds the rows the grid is
    // showing.
    report.setDataset(kDataset, *grid.shownModel());
    report.preview(parent, QStringLiteral("商品信息"));
}

ReportTemplate priceLabelTemplate() {
    ReportTemplate t;
    const double width = t.page.printableWidth();
    ReportBand data;
    data.kind = BandKind::MasterData;
    data.dataset = kDataset;
    // Two columns 95 wide use 190 of the page. Each label frame is 91 wide, leaving 4 between
    // neighbours. Each frame is 49 high from y 1, inside a band 52 high.
    data.columns = 2;
    data.columnWidth = 95;
    data.height = 52;
    const double w = 91;
    ReportObject frame;
    frame.kind = ObjectKind::Frame;
    frame.rect = QRectF(0, 1, w, 49);
    data.objects.append(frame);
    // Each field is its caption followed by a dataset expression, 7 high at size 10. An empty
    // expression leaves only the caption, as a blank to fill by hand.
    auto field = [&](const char* caption, const QString& expr, double x, double y, double fw) {
        data.objects.append(reportText(QString::fromUtf8(caption) + expr, QRectF(x, y, fw, 7), 10));
    };
    data.objects.append(reportText(QStringLiteral("[%1.\"company\"]").arg(kDataset),
                                   QRectF(2, 2, w - 4, 7), 11, true, HAlign::Center));
    data.objects.append(
        reportText(QStringLiteral("标价签"), QRectF(2, 9, w - 4, 8), 14, true, HAlign::Center));
    auto expr = [](const char* f) {
        return QStringLiteral("[%1.\"%2\"]").arg(kDataset, QString::fromUtf8(f));
    };
    field("品名：", expr("g_name"), 3, 18, w - 6);
    field("货号：", expr("g_sn"), 3, 25, 44);
    field("规格：", expr("gg_name"), 47, 25, 42);
    field("单位：", expr("dw_name"), 3, 32, 44);
    field("等级：", {}, 47, 32, 42);
    field("产地：", {}, 3, 39, 44);
    ReportObject price =
        reportText(QStringLiteral("单价：") + expr("g_sj"), QRectF(47, 39, 42, 8), 12, true);
    // The price object carries a two-decimal format, so 12.5 prints as 12.50.
    price.format = QStringLiteral("0.00");
    data.objects.append(price);
    t.bands = {data, pageNumberFooter(QStringLiteral("第 [Page] 页  共  [TotalPages]  页"), width)};
    t.sortBands();
    return t;
}

void printPriceLabels(const QString& sql, const QVariantList& binds, QWidget* parent,
                      Prompt& prompt) {
    // The query is looked up by name in the shared data module, so each call replaces its SQL and
    // bind values before opening it.
    DmQuery& rows = F_DataModule->query(QStringLiteral("Q_GoodsPrin"));
    rows.setSqlText(sql, binds);
    rows.open();
    Report report;
    if (!loadReportOrBuiltIn(report, QStringLiteral("goodsprice"), priceLabelTemplate(), prompt))
        return;
    report.setDataset(kDataset, rows);
    report.preview(parent, QStringLiteral("商品标价签"));
}
