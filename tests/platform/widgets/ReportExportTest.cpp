/*
 * Checks exporting one prepared two-page report to PDF, HTML, JPEG and XLSX files. The fixture
 * prepares the shared document template on 60 sample rows, with a barcode and a line added to its
 * title, and asserts that the result spans exactly two pages so the tests can count pages. Files
 * go into a temporary directory and are read back as raw bytes, text, images or zip entries. error
 * is the out-parameter each export fills when it fails.
 */
#include "ReportTestSupport.h"

#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportExport.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/ZipArchive.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reporttest;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A missing archive or entry yields empty bytes, so the contains checks fail instead of the test
// crashing.
QByteArray zipEntry(const QString& zipPath, const QString& entry) {
    return ZipArchive(readAll(zipPath)).read(entry).value_or(QByteArray());
}

class ReportExport : public ::testing::Test {
protected:
    void SetUp() override {
        ReportTemplate t = documentTemplate();
        t.band(BandKind::Title)->objects
            << barcode({150, 0, 40, 10}, QStringLiteral("6901234567892"), BarcodeKind::Ean13)
            << shape(ObjectKind::Line, {0, 19, 190, 0});
        report = prepareReport(t, salesData(60)); // two pages
        // An assertion failing in SetUp ends the current test before its body runs.
        ASSERT_EQ(report.pages.size(), 2);
    }
    QString file(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    PreparedReport report;
    QString error;
};

} // namespace

TEST_F(ReportExport, PdfHasEveryPage) {
    ASSERT_TRUE(exportReportPdf(report, file(QStringLiteral("单据.pdf")), error));
    const QByteArray pdf = readAll(file(QStringLiteral("单据.pdf")));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // "/Type /Page" also matches inside "/Type /Pages", so subtracting that count leaves only the
    // page objects: two.
    EXPECT_EQ(pdf.count("/Type /Page") - pdf.count("/Type /Pages"), 2);
}

TEST_F(ReportExport, HtmlHoldsTheTextsAndDrawings) {
    ASSERT_TRUE(exportReportHtml(report, file(QStringLiteral("单据.html")), error));
    const QString html = QString::fromUtf8(readAll(file(QStringLiteral("单据.html"))));
    EXPECT_EQ(html.count(QStringLiteral("<div class=\"page\">")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("华夏贸易商品销售单")));
    EXPECT_TRUE(html.contains(QStringLiteral("商品60")));
    // 10.5 * (1 + ... + 60) = 10.5 * 1830 = 19215.
    EXPECT_TRUE(html.contains(QStringLiteral("合计：19,215.00")));
    EXPECT_TRUE(html.contains(QStringLiteral("<line ")));
    // An EAN-13 value is printed as its first digit followed by two groups of six, here 6, 901234
    // and 567892.
    EXPECT_TRUE(html.contains(QStringLiteral(">901234</text>"))); // the barcode's digits
}

TEST_F(ReportExport, JpegWritesOneImagePerPage) {
    QStringList written;
    // Each page goes to its own file, with _1, _2 inserted before the extension. At 72 dpi an A4
    // page of 210 x 297 mm is about 595.3 x 841.9, which rounds to 595 x 842.
    ASSERT_TRUE(exportReportJpeg(report, file(QStringLiteral("单据.jpg")), error, &written, 72));
    EXPECT_EQ(written, (QStringList{file(QStringLiteral("单据_1.jpg")),
                                    file(QStringLiteral("单据_2.jpg"))}));
    const QImage page(written[1]);
    EXPECT_EQ(page.size(), QSize(595, 842));
}

TEST_F(ReportExport, XlsxPlacesTextsInCellsAndNumbersAsNumbers) {
    const QString path = file(QStringLiteral("单据.xlsx"));
    ASSERT_TRUE(exportReportXlsx(report, path, error)) << error.toStdString();
    const QString sheet =
        QString::fromUtf8(zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    const QString strings =
        QString::fromUtf8(zipEntry(path, QStringLiteral("xl/sharedStrings.xml")));
    EXPECT_TRUE(strings.contains(QStringLiteral("华夏贸易商品销售单")));
    EXPECT_TRUE(strings.contains(QStringLiteral("商品编号")));
    EXPECT_TRUE(strings.contains(QStringLiteral(">630.00<")));  // formatted amounts stay text
    EXPECT_TRUE(sheet.contains(QStringLiteral("<mergeCell "))); // the title spans columns

    // The workbook reads back: the title heads the sheet, the quantities are numbers.
    const Workbook book = readWorkbook(path);
    ASSERT_EQ(book.size(), 1);
    EXPECT_TRUE(book[0].headers.contains(QStringLiteral("华夏贸易商品销售单")));
    bool found = false;
    for (int r = 0; r < book[0].rowCount(); ++r) {
        const QVariantList row = book[0].row(r);
        found = found || (row.contains(QStringLiteral("商品60")) && row.contains(60.0));
    }
    EXPECT_TRUE(found);
}

TEST_F(ReportExport, UnwritableTargetsAreReported) {
    // The folder does not exist and export does not create it, so the call fails and fills error.
    const QString path = file(QStringLiteral("无此目录/单据.html"));
    EXPECT_FALSE(exportReportHtml(report, path, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("不能写入文件：")));
}
