/*
 * Checks the report engine, where prepareReport turns a template and ReportData into pages of
 * placed items plus a list of problems, and renderReportPage draws one page to an image. Tests
 * build templates band by band with the shared helpers, fill in variables and datasets, then check
 * item boxes in millimetres, substituted texts, barcode symbols and page breaks. The first test
 * also counts dark pixels in the rendered image to see that each kind of object is drawn inside
 * its box. Barcode encoding is also checked on its own through encodeBarcode.
 */
#include "ReportTestSupport.h"

#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportRenderer.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Collects the texts of text-kind items of one band in page order, skipping barcodes and shapes,
// so counts and comparisons see only text objects.
QStringList textsOf(const PreparedPage& page, BandKind band) {
    QStringList out;
    for (const PreparedItem& it : page.items)
        if (it.band == band && it.object.kind == ObjectKind::Text)
            out << it.object.text;
    return out;
}

// Returns the first text item across all pages in page order whose text starts with the prefix, or
// null if there is none. The pointer points into r and is valid only while r lives.
const PreparedItem* findText(const PreparedReport& r, const QString& startsWith) {
    for (const PreparedPage& page : r.pages)
        for (const PreparedItem& it : page.items)
            if (it.object.text.startsWith(startsWith))
                return &it;
    return nullptr;
}

// Share of dark pixels inside a box of a rendered page.
double ink(const QImage& image, const QRectF& mm, double dpi) {
    // The millimetre box becomes the smallest pixel rect that holds it, clipped to the image. A
    // box wholly off the page is empty and yields 0 instead of a division by zero.
    const QRect r = mmToPx(mm, dpi).toAlignedRect().intersected(image.rect());
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    return r.isEmpty() ? 0 : double(dark) / (r.width() * r.height());
}

} // namespace

TEST(ReportEngine, EveryObjectKindIsPlacedAndDrawnInItsBox) {
    ReportTemplate t;
    // Every box shifts by the margins; for example the picture at 50,30 is placed at 60,45.
    t.page.marginLeft = 10;
    t.page.marginTop = 15;
    ReportBand& title = t.addBand(BandKind::Title);
    title.height = 100;
    // [comName] is replaced by the variable's value. The Code 128 barcode's [code] is substituted
    // the same way and encodes ABC-123.
    ReportObject big = text({0, 0, 100, 20}, QStringLiteral("[comName]销售单"));
    big.font.size = 28;
    big.font.bold = true;
    ReportObject line = shape(ObjectKind::Line, {0, 25, 100, 0});
    line.lineWidth = 2;
    ReportObject frame = shape(ObjectKind::Frame, {0, 30, 40, 20});
    frame.lineWidth = 2;
    ReportObject picture = shape(ObjectKind::Picture, {50, 30, 40, 20});
    picture.image = smallPng();
    // Lets the image stretch over its whole box, which the near-full ink check inside the
    // picture's box expects.
    picture.keepAspect = false;
    title.objects << big << line << frame << picture
                  << barcode({0, 60, 60, 25}, QStringLiteral("6901234567892"), BarcodeKind::Ean13)
                  << barcode({70, 60, 60, 25}, QStringLiteral("[code]"), BarcodeKind::Code128);
    ReportData d;
    d.setVariable(QStringLiteral("comName"), QStringLiteral("华夏贸易"));
    d.setVariable(QStringLiteral("code"), QStringLiteral("ABC-123"));

    const PreparedReport r = prepareReport(t, d);
    ASSERT_EQ(r.pages.size(), 1);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(QLatin1Char('\n')).toStdString();
    const QList<PreparedItem>& items = r.pages[0].items;
    // One item per object, in the order the objects were added to the band, so indices 0 to 5
    // match that order.
    ASSERT_EQ(items.size(), 6);
    // Boxes are the template's, moved by the margins.
    EXPECT_EQ(items[0].rect, QRectF(10, 15, 100, 20));
    EXPECT_EQ(items[0].object.text, QStringLiteral("华夏贸易销售单"));
    EXPECT_EQ(items[3].rect, QRectF(60, 45, 40, 20));
    EXPECT_FALSE(items[3].image.isNull());
    EXPECT_TRUE(items[4].symbol.ok());
    EXPECT_GT(items[4].symbol.bars.size(), 20);
    EXPECT_EQ(items[5].object.text, QStringLiteral("ABC-123"));
    EXPECT_TRUE(items[5].symbol.ok());

    const double dpi = 100;
    const QImage page = renderReportPage(r, 0, dpi);
    // 210 mm at 100 dpi is 210 / 25.4 * 100 ≈ 826.8, which rounds to 827 pixels.
    EXPECT_EQ(page.width(), qRound(mmToPx(210, dpi)));
    EXPECT_GT(ink(page, items[0].rect, dpi), 0.05);                        // text
    // The line sits at 25 + 15 = 40 mm down the page, and this 1 mm strip is centred on it.
    EXPECT_GT(ink(page, QRectF(10, 39.5, 100, 1), dpi), 0.5);              // line
    // A 0.5 mm strip centred on the frame's left side at x 10, running 46 to 64 so it stays clear
    // of the corners at 45 and 65.
    EXPECT_GT(ink(page, QRectF(9.75, 46, 0.5, 18), dpi), 0.5);             // frame's left side
    // Well inside the frame the page must be almost blank, so the frame is drawn as an outline,
    // not filled.
    EXPECT_LT(ink(page, QRectF(15, 50, 30, 10), dpi), 0.01);               // frame's inside
    EXPECT_GT(ink(page, items[3].rect.adjusted(1, 1, -1, -1), dpi), 0.95); // picture
    // The lowest 8 mm of each barcode box is left out, so only the bar area is measured.
    EXPECT_GT(ink(page, items[4].rect.adjusted(0, 0, 0, -8), dpi), 0.3);   // bars
    EXPECT_GT(ink(page, items[5].rect.adjusted(0, 0, 0, -8), dpi), 0.3);
    // Everything right of x 150 must be blank; the widest object ends at 10 + 70 + 60 = 140.
    EXPECT_LT(ink(page, QRectF(150, 15, 50, 200), dpi), 0.001); // nothing else
}

TEST(ReportEngine, TwoHundredRowsBreakIntoPagesWithHeadersOnEachAndTheSummaryOnce) {
    const PreparedReport r = prepareReport(documentTemplate(), salesData(201));
    ASSERT_GT(r.pages.size(), 3);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(QLatin1Char('\n')).toStdString();
    const int pages = static_cast<int>(r.pages.size());

    int rows = 0;
    int summaries = 0;
    QStringList names;
    for (int p = 0; p < pages; ++p) {
        const PreparedPage& page = r.pages[p];
        // The title's three texts appear on the first page only.
        EXPECT_EQ(textsOf(page, BandKind::Title).size(), p == 0 ? 3 : 0);
        EXPECT_EQ(textsOf(page, BandKind::PageHeader).first(), QStringLiteral("商品编号"));
        // Every page's footer carries its own number and the final page count, for example page 2
        // of 5.
        EXPECT_EQ(textsOf(page, BandKind::PageFooter),
                  QStringList{QStringLiteral("第%1页 共%2页").arg(p + 1).arg(pages)});
        // On each page, the lowest master-data bottom must not pass the top of the footer, and the
        // footer top plus 8 mm must fit within 297 − 10 mm.
        double bottom = 0;
        double footerTop = 1e9;
        for (const PreparedItem& it : page.items) {
            if (it.band == BandKind::MasterData) {
                bottom = std::max(bottom, it.rect.bottom());
                // Items at x 50 are the name column, collected in page order to check the first
                // and last row.
                if (it.rect.left() == 50) // the name column
                    names << it.object.text;
            }
            if (it.band == BandKind::PageFooter)
                footerTop = std::min(footerTop, it.rect.top());
            if (it.band == BandKind::Summary && it.object.text.startsWith(QStringLiteral("合计")))
                ++summaries;
        }
        EXPECT_LE(bottom, footerTop + 1e-6);
        EXPECT_LE(footerTop + 8, 297 - 10 + 1e-6);
        // Each master row yields four texts, so dividing the page's count by 4 gives its rows.
        rows += static_cast<int>(textsOf(page, BandKind::MasterData).size()) / 4;
    }
    EXPECT_EQ(rows, 201);
    EXPECT_EQ(names.first(), QStringLiteral("商品1"));
    EXPECT_EQ(names.last(), QStringLiteral("商品201"));
    EXPECT_EQ(summaries, 1);
    // 1 + ... + 201 = 201 * 202 / 2 = 20301, and 20301 * 10.5 = 213160.5, shown with thousands
    // grouping and two decimals.
    EXPECT_EQ(textsOf(r.pages.last(), BandKind::Summary).first(),
              QStringLiteral("合计：213,160.50")); // 10.5 * (1 + ... + 201)
    EXPECT_EQ(findText(r, QStringLiteral("华夏"))->object.text,
              QStringLiteral("华夏贸易商品销售单"));
}

TEST(ReportEngine, GroupsFrameRunsOfRowsAndSumOverTheirGroup) {
    ReportTemplate t;
    ReportBand& gh = t.addBand(BandKind::GroupHeader);
    // A group runs while the condition's value stays the same from row to row, so the kinds 甲, 甲,
    // 乙 give two groups.
    gh.condition = QStringLiteral("[d.\"kind\"]");
    gh.height = 6;
    gh.objects << text({0, 0, 50, 6}, QStringLiteral("类别：[d.\"kind\"]"));
    ReportBand& m = t.addBand(BandKind::MasterData);
    m.dataset = QStringLiteral("d");
    m.height = 6;
    // [Line] keeps counting across groups: the third row, the first of the second group, gives 3.4
    // and not 1.4.
    m.objects << text({0, 0, 50, 6}, QStringLiteral("[Line].[d.\"n\"]"));
    ReportBand& gf = t.addBand(BandKind::GroupFooter);
    gf.height = 6;
    // In a group footer, SUM and COUNT cover only that group: 1 + 2 = 3 over 2 rows, then 4 over
    // 1. In the summary, SUM covers every row: 7.
    gf.objects << text({0, 0, 50, 6}, QStringLiteral("小计[SUM(d.\"n\")] 共[COUNT(d)]行"));
    ReportBand& s = t.addBand(BandKind::Summary);
    s.objects << text({0, 0, 50, 6}, QStringLiteral("总计[SUM(d.\"n\")]"));

    ReportTable table;
    table.columns = {QStringLiteral("kind"), QStringLiteral("n")};
    table.rows = {{QStringLiteral("甲"), 1}, {QStringLiteral("甲"), 2}, {QStringLiteral("乙"), 4}};
    ReportData d;
    d.setDataset(QStringLiteral("D"), table); // names match without case

    const PreparedReport r = prepareReport(t, d);
    QStringList all;
    for (const PreparedItem& it : r.pages[0].items)
        all << it.object.text;
    EXPECT_EQ(all, (QStringList{QStringLiteral("类别：甲"), QStringLiteral("1.1"),
                                QStringLiteral("2.2"), QStringLiteral("小计3 共2行"),
                                QStringLiteral("类别：乙"), QStringLiteral("3.4"),
                                QStringLiteral("小计4 共1行"), QStringLiteral("总计7")}));
}

TEST(ReportEngine, LabelsRunInColumnsAcrossThePage) {
    ReportTemplate t;
    ReportBand& m = t.addBand(BandKind::MasterData);
    m.dataset = QStringLiteral("labels");
    m.height = 30;
    // Four columns 47.5 mm wide: each row takes the next column and wraps to a new line after
    // four. The expected points follow 10 mm margins: x = 10 + 47.5c + 2, y = 10 + 30r + 2, so
    // label 5 (c 0, r 1) sits at 12, 42.
    m.columns = 4;
    m.columnWidth = 47.5;
    m.objects << barcode({2, 2, 40, 20}, QStringLiteral("[labels.\"tm_code\"]"),
                         BarcodeKind::Code39);
    ReportTable table;
    table.columns = {QStringLiteral("tm_code")};
    for (int i = 0; i < 6; ++i)
        table.rows << QVariantList{QStringLiteral("69%1").arg(i)};
    ReportData d;
    d.setDataset(QStringLiteral("labels"), table);

    const PreparedReport r = prepareReport(t, d);
    const QList<PreparedItem>& items = r.pages[0].items;
    ASSERT_EQ(items.size(), 6);
    const QPointF expected[] = {{12, 12}, {59.5, 12}, {107, 12}, {154.5, 12}, {12, 42}, {59.5, 42}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(items[i].rect.topLeft(), expected[i]) << i;
        EXPECT_TRUE(items[i].symbol.ok());
    }
}

TEST(ReportEngine, BarcodesRefuseValuesTheirSymbologyCannotEncode) {
    // An empty expected error matches any message, since every string contains the empty string.
    // For those cases the bars check ties success to a non-empty bar list.
    struct Case {
        BarcodeKind kind;
        const char* value;
        bool ok;
        const char* error;
    } cases[] = {
        {BarcodeKind::Ean13, "6901234567892", true, ""},
        {BarcodeKind::Ean13, "690123456789", true, ""},
        {BarcodeKind::Ean13, "6901234567890", false, "校验位不正确"},
        {BarcodeKind::Ean13, "69012345", false, "应为12或13位数字"},
        {BarcodeKind::Ean13, "69012345678A", false, "应为12或13位数字"},
        {BarcodeKind::Ean8, "96385074", true, ""},
        {BarcodeKind::Ean8, "9638507", true, ""},
        {BarcodeKind::Ean8, "96385075", false, "校验位不正确"},
        {BarcodeKind::UpcA, "036000291452", true, ""},
        {BarcodeKind::UpcA, "03600029145", true, ""},
        {BarcodeKind::UpcA, "036000291453", false, "校验位不正确"},
        {BarcodeKind::Code39, "ABC-12 $/+%.", true, ""},
        {BarcodeKind::Code39, "abc", false, "不能编码字符“a”"},
        {BarcodeKind::Code39, "商品", false, "不能编码字符“商”"},
        {BarcodeKind::Code128, "Abc-123", true, ""},
        {BarcodeKind::Code128, "编号1", false, "不能编码字符“编”"},
        {BarcodeKind::Code128, "", false, "内容为空"},
    };
    // Values one digit short of full length are accepted, while full-length ones must carry the
    // right check digit. Code 39 and Code 128 reject characters outside their sets and name the
    // first such character.
    for (const Case& c : cases) {
        const BarcodeSymbol s = encodeBarcode(c.kind, QString::fromUtf8(c.value), true);
        EXPECT_EQ(s.ok(), c.ok) << c.value << " " << s.error.toStdString();
        EXPECT_TRUE(s.error.contains(QString::fromUtf8(c.error))) << s.error.toStdString();
        EXPECT_EQ(s.bars.isEmpty(), !c.ok) << c.value;
    }

    // In a report the bad value is reported and drawn as a marked box, never as bars.
    ReportTemplate t;
    t.addBand(BandKind::Title).objects
        << barcode({0, 0, 50, 20}, QStringLiteral("6901234567890"), BarcodeKind::Ean13);
    // The bad check digit becomes exactly one problem naming the symbology, and the item keeps an
    // error and no bars.
    const PreparedReport r = prepareReport(t, ReportData());
    ASSERT_EQ(r.problems.size(), 1);
    EXPECT_TRUE(r.problems[0].contains(QStringLiteral("EAN-13")));
    EXPECT_FALSE(r.pages[0].items[0].error.isEmpty());
    EXPECT_TRUE(r.pages[0].items[0].symbol.bars.isEmpty());
}

TEST(ReportEngine, DatasetsComeFromModelsAndMissingNamesAreReported) {
    QStandardItemModel model(2, 2);
    // The header labels become the dataset's field names, and each model row becomes one master
    // row.
    model.setHorizontalHeaderLabels({QStringLiteral("g_name"), QStringLiteral("g_sj")});
    model.setData(model.index(0, 0), QStringLiteral("铅笔"));
    model.setData(model.index(0, 1), 1.5);
    model.setData(model.index(1, 0), QStringLiteral("橡皮"));
    model.setData(model.index(1, 1), 0.5);

    ReportTemplate t;
    ReportBand& m = t.addBand(BandKind::MasterData);
    m.dataset = QStringLiteral("goods");
    // A field can be written with or without quotes. The format has a positive and a negative
    // section, with grouping and two decimals, so 1.5 shows as ￥1.50.
    ReportObject price = text({0, 0, 80, 6}, QStringLiteral("[goods.\"g_name\"]：[goods.g_sj]"));
    price.format = QStringLiteral("￥,0.00;-￥,0.00");
    // An unknown variable and an unknown field each yield empty text. Each is reported once, even
    // though both rows hit them.
    m.objects << price << text({80, 0, 50, 6}, QStringLiteral("[nothing][goods.\"none\"]"));
    ReportData d;
    d.setDataset(QStringLiteral("goods"), model);

    const PreparedReport r = prepareReport(t, d);
    EXPECT_EQ(textsOf(r.pages[0], BandKind::MasterData),
              (QStringList{QStringLiteral("铅笔：￥1.50"), QString(),
                           QStringLiteral("橡皮：￥0.50"), QString()}));
    EXPECT_EQ(r.problems, (QStringList{QStringLiteral("未定义的变量：[nothing]"),
                                       QStringLiteral("数据集“goods”中没有字段“none”")}));

    // With no datasets left, the band's dataset name has no data behind it, and that is the first
    // problem reported.
    d.clearDatasets();
    EXPECT_EQ(prepareReport(t, d).problems.first(), QStringLiteral("数据集“goods”没有绑定数据"));
}
