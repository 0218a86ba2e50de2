/*
 * Checks the XML form of report templates. Writing a template and parsing it back must give an
 * equal template and byte-identical XML, both in memory and through a file. Malformed input must
 * fail with a message naming the problem and, where the case expects it, its line. File reads
 * prefix errors with a fixed phrase and the path. Template names map to an .xml file in a report
 * folder. everything() widens the shared sales template with every band and object kind and
 * non-default settings, so the round trip passes through each of them.
 */
#include "ReportTestSupport.h"

#include "platform/widgets/report/Report.h"
#include "platform/widgets/report/ReportXml.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reporttest;

namespace {

// Every kind of band and object, with the settings each kind keeps.
ReportTemplate everything() {
    // Starting from documentTemplate supplies the Title, PageHeader, MasterData, Summary and
    // PageFooter bands; the group bands are added below.
    ReportTemplate t = documentTemplate();
    // Custom paper with a fractional height and left margin checks that non-integer sizes come
    // back exactly.
    t.page.setPaper(QStringLiteral("Custom"));
    t.page.width = 100;
    t.page.height = 150.5;
    t.page.orientation = PageOrientation::Landscape;
    t.page.marginLeft = 5.25;
    ReportBand& gh = t.addBand(BandKind::GroupHeader);
    gh.condition = QStringLiteral("[frxDBDataset1.\"g_sn\"]");
    gh.objects << shape(ObjectKind::Line, {0, 0, 100, 0}) << shape(ObjectKind::Frame, {1, 1, 5, 5});
    ReportBand& gf = t.addBand(BandKind::GroupFooter);
    ReportObject picture = shape(ObjectKind::Picture, {0, 0, 20, 10});
    picture.image = smallPng();
    picture.keepAspect = false;
    ReportObject sourced = shape(ObjectKind::Picture, {20, 0, 20, 10});
    // A picture given by a bracketed path in text, with no image bytes, alongside the embedded one
    // above.
    sourced.text = QStringLiteral("picture/[frxDBDataset1.\"g_sn\"].jpg");
    ReportObject code =
        barcode({40, 0, 40, 10}, QStringLiteral("[frxDBDataset1.\"g_sptm\"]"), BarcodeKind::Ean8);
    code.showText = false;
    // The newline, angle brackets, ampersand and quotes must be escaped in the XML and come back
    // unchanged.
    ReportObject note = text({0, 0, 60, 12}, QStringLiteral("第一行\n第二行 <&> \"引号\""));
    note.wordWrap = true;
    note.font.italic = true;
    note.font.underline = true;
    note.borders = BorderLeft | BorderBottom;
    note.lineWidth = 1.5;
    note.hAlign = HAlign::Right;
    note.vAlign = VAlign::Bottom;
    note.name = QStringLiteral("备注");
    gf.objects << picture << sourced << code << note;
    // Dereferenced without a check because documentTemplate always adds a MasterData band.
    ReportBand& m = *t.band(BandKind::MasterData);
    m.columns = 3;
    m.columnWidth = 60;
    return t;
}

} // namespace

TEST(ReportXml, TemplatesSurviveWritingAndReadingUnchanged) {
    const ReportTemplate t = everything();
    const QByteArray xml = reportTemplateXml(t);
    ReportTemplate back;
    QString error;
    ASSERT_TRUE(parseReportTemplate(xml, back, error)) << error.toStdString();
    EXPECT_EQ(back, t);
    // Writing the parsed template again must give the same bytes, so the output order and
    // formatting must be stable.
    EXPECT_EQ(reportTemplateXml(back), xml);

    QTemporaryDir dir;
    // The report subfolder does not exist in the fresh temporary directory, so the assertion holds
    // only if writing creates it; the non-ASCII file name also checks path handling.
    const QString path = dir.filePath(QStringLiteral("report/新模板.xml"));
    ASSERT_TRUE(writeReportTemplate(path, t, error));
    ASSERT_TRUE(readReportTemplate(path, back, error)) << error.toStdString();
    EXPECT_EQ(back, t);
}

TEST(ReportXml, MalformedTemplatesGiveAClearError) {
    struct Case {
        const char* xml;
        const char* error;
    } cases[] = {
        {"", "第1行：文件为空"},
        {"<report><page paper=\"A4\"></report>", "第1行："},
        {"<form/>", "根元素应为 <report>，而不是 <form>"},
        {"<report>\n<table/></report>", "第2行：未知的元素 <table>"},
        {"<report><page paper=\"A9\"/></report>", "未知的纸张“A9”"},
        {"<report><page orientation=\"up\"/></report>", "未知的纸张方向“up”"},
        {"<report><page marginLeft=\"150\" marginRight=\"100\"/></report>", "页边距超出了纸张"},
        {"<report><band kind=\"detail\"/></report>", "未知的带区类型“detail”"},
        {"<report><band kind=\"summary\" height=\"abc\"/></report>",
         "属性 height 的值“abc”不是数字"},
        {"<report><band kind=\"summary\" height=\"-3\"/></report>", "属性 height 不能为负数"},
        {"<report><band kind=\"summary\"/>\n<band kind=\"summary\"/></report>",
         "第2行：带区“报表合计”出现了两次"},
        {"<report><band kind=\"summary\"><circle/></band></report>", "未知的元素 <circle>"},
        {"<report><band kind=\"summary\"><barcode kind=\"qr\"/></band></report>",
         "未知的条码类型“qr”"},
        {"<report><band kind=\"summary\"><text wrap=\"yes\"/></band></report>",
         "属性 wrap 的值“yes”应为 0 或 1"},
        {"<report><band kind=\"summary\"><text borders=\"x\"/></band></report>",
         "边框“x”只能由 l、t、r、b 组成"},
        {"<report><band kind=\"summary\"><text align=\"middle\"/></band></report>",
         "未知的水平对齐“middle”"},
        {"<report><band kind=\"summary\"><picture>@@@</picture></band></report>",
         "图片数据不是有效的 Base64 编码"},
        {"<report><band kind=\"summary\"><text>a<b/></text></band></report>", "第1行："},
    };
    for (const Case& c : cases) {
        ReportTemplate t;
        QString error;
        // The input is streamed with each failure so the failing case can be identified.
        EXPECT_FALSE(parseReportTemplate(QByteArray(c.xml), t, error)) << c.xml;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error)))
            << c.xml << " gave " << error.toStdString();
    }
}

// A file that parses badly and a path that does not exist give different prefixes; only the first
// also carries the file name and the parser's line-numbered message.
TEST(ReportXml, ReadingNamesTheFileAndAMissingOne) {
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.xml"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<report><band kind=\"x\"/></report>");
    f.close();
    ReportTemplate t;
    QString error;
    EXPECT_FALSE(readReportTemplate(bad, t, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("报表模板格式错误：")));
    EXPECT_TRUE(error.contains(QStringLiteral("bad.xml")));
    EXPECT_TRUE(error.contains(QStringLiteral("第1行：未知的带区类型“x”")));

    // The same error string is reused; the new prefix shows it is overwritten rather than appended
    // to.
    EXPECT_FALSE(readReportTemplate(dir.filePath(QStringLiteral("none.xml")), t, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("报表模板不存在：")));
}

// A name ending in .fr3 and a name with no extension both map to their stem plus .xml.
TEST(ReportXml, TemplateNamesMapToTheReportFolder) {
    EXPECT_TRUE(reportTemplatePath(QStringLiteral("spxs4.fr3"))
                    .endsWith(QStringLiteral("/report/spxs4.xml")));
    EXPECT_TRUE(
        reportTemplatePath(QStringLiteral("spxs")).endsWith(QStringLiteral("/report/spxs.xml")));
}

TEST(ReportXml, AReportReportsAMissingTemplate) {
    Report report;
    // load fails on a missing template, yet filePath still reports the .xml path it resolved.
    EXPECT_FALSE(report.load(QStringLiteral("无此模板.fr3")));
    EXPECT_TRUE(report.errorText().startsWith(QStringLiteral("报表模板不存在：")));
    EXPECT_TRUE(report.filePath().endsWith(QStringLiteral("/report/无此模板.xml")));
}
