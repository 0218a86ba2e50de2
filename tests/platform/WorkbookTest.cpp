#include "XlsFixture.h"

#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookError.h"

#include <xlsxwriter.h>
#include <zlib.h>

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QStringList headers = {"商品编号", "商品名称", "单价", "数量", "日期", "备注"};

// The rows below the header; QDate cells are written as dates, null cells are left empty.
QList<QVariantList> sampleRows() {
    return {
        {"10000001", "螺丝刀（十字）", 12.5, 3, QDate(2024, 1, 31), {}},
        {{}, "扳手 8\"", 0.125, -2, QDate(2000, 2, 29), "含税"},
        {},
        {"10000003", "末行", 1234567.891, {}, {}, {}},
    };
}

// What readWorkbook gives for a written cell.
QVariant readBack(const QVariant& written) {
    if (written.typeId() == QMetaType::QDate)
        return written.toDate().toString("yyyy-MM-dd");
    if (written.typeId() == QMetaType::Int)
        return written.toDouble();
    return written;
}

void expectSheet(const WorkbookSheet& sheet, const QString& name, const QStringList& heads,
                 const QList<QVariantList>& rows) {
    EXPECT_EQ(sheet.name, name);
    EXPECT_EQ(sheet.headers, heads);
    ASSERT_EQ(sheet.rowCount(), rows.size()) << name.toStdString();
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < heads.size(); ++c) {
            const QVariant expected = readBack(rows[r].value(c));
            const QVariant actual = sheet.cell(r, c);
            EXPECT_EQ(actual.typeId(), expected.typeId()) << "row " << r << " column " << c;
            EXPECT_EQ(actual, expected) << "row " << r << " column " << c;
        }
}

void writeCells(lxw_worksheet* ws, lxw_format* dateFormat, int row, const QVariantList& cells) {
    for (int c = 0; c < cells.size(); ++c) {
        const QVariant& v = cells[c];
        if (v.isNull())
            continue;
        if (v.typeId() == QMetaType::QDate) {
            const QDate d = v.toDate();
            lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
            worksheet_write_datetime(ws, row, c, &dt, dateFormat);
        } else if (v.typeId() == QMetaType::QString) {
            worksheet_write_string(ws, row, c, v.toString().toUtf8().constData(), nullptr);
        } else {
            worksheet_write_number(ws, row, c, v.toDouble(), nullptr);
        }
    }
}

// Two sheets: the sample table and a small second one. Constant-memory workbooks hold their
// text as inline strings, the others as shared strings.
void writeSampleXlsx(const QString& path, bool constantMemory) {
    lxw_workbook_options options = {};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(path.toUtf8().constData(), &options);
    ASSERT_NE(wb, nullptr);
    lxw_format* dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_worksheet* first = workbook_add_worksheet(wb, "商品");
    writeCells(first, dateFormat, 0, QVariantList(headers.begin(), headers.end()));
    const auto rows = sampleRows();
    for (int r = 0; r < rows.size(); ++r)
        writeCells(first, dateFormat, r + 1, rows[r]);
    lxw_worksheet* second = workbook_add_worksheet(wb, "Sheet2");
    worksheet_write_string(second, 0, 0, "是否", nullptr);
    worksheet_write_boolean(second, 1, 0, 1, nullptr);
    worksheet_write_boolean(second, 2, 0, 0, nullptr);
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

void le(QByteArray& b, quint32 v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

// A zip archive of stored (uncompressed) entries.
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
    QByteArray out;
    QByteArray directory;
    for (const auto& [name, data] : parts) {
        const QByteArray n = name.toUtf8();
        const quint32 crc =
            quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
        const quint32 offset = quint32(out.size());
        le(out, 0x04034b50, 4);
        for (quint32 v : {20u, 0u, 0u, 0u, 0u})
            le(out, v, 2);
        le(out, crc, 4);
        le(out, quint32(data.size()), 4);
        le(out, quint32(data.size()), 4);
        le(out, quint32(n.size()), 2);
        le(out, 0, 2);
        out += n + data;
        le(directory, 0x02014b50, 4);
        for (quint32 v : {20u, 20u, 0u, 0u, 0u, 0u})
            le(directory, v, 2);
        le(directory, crc, 4);
        le(directory, quint32(data.size()), 4);
        le(directory, quint32(data.size()), 4);
        le(directory, quint32(n.size()), 2);
        for (int i = 0; i < 4; ++i)
            le(directory, 0, 2);
        le(directory, 0, 4);
        le(directory, offset, 4);
        directory += n;
    }
    const quint32 dirOffset = quint32(out.size());
    out += directory;
    le(out, 0x06054b50, 4);
    le(out, 0, 2);
    le(out, 0, 2);
    le(out, quint32(parts.size()), 2);
    le(out, quint32(parts.size()), 2);
    le(out, quint32(directory.size()), 4);
    le(out, dirOffset, 4);
    le(out, 0, 2);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out);
}

// The parts of a minimal workbook around one sheet's XML.
QList<QPair<QString, QByteArray>> minimalXlsx(const QByteArray& sheetXml,
                                              const QByteArray& workbookPr = {},
                                              const QByteArray& sharedStrings = {},
                                              const QByteArray& styles = {}) {
    QList<QPair<QString, QByteArray>> parts = {
        {"_rels/.rels",
         R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
         R"(</Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
             workbookPr +
             R"(<sheets><sheet name="表一" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
         R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>)"
         R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
         R"(</Relationships>)"},
        {"xl/worksheets/sheet1.xml", sheetXml},
    };
    if (!sharedStrings.isNull())
        parts.append({"xl/sharedStrings.xml", sharedStrings});
    if (!styles.isNull())
        parts.append({"xl/styles.xml", styles});
    return parts;
}

QByteArray sheetXml(const QByteArray& rows) {
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

class WorkbookTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(WorkbookTest, XlsxFromLibxlsxwriterReadsBackCellForCell) {
    for (bool constantMemory : {false, true}) {
        SCOPED_TRACE(constantMemory ? "inline strings" : "shared strings");
        const QString file = path(constantMemory ? "inline.xlsx" : "shared.xlsx");
        writeSampleXlsx(file, constantMemory);
        const Workbook book = readWorkbook(file);
        ASSERT_EQ(book.size(), 2);
        expectSheet(book[0], "商品", headers, sampleRows());
        expectSheet(book[1], "Sheet2", {"是否"}, {{"TRUE"}, {"FALSE"}});
    }
}

TEST_F(WorkbookTest, XlsReadsBackCellForCell) {
    QList<QVariantList> rows = {QVariantList(headers.begin(), headers.end())};
    rows += sampleRows();
    const QString file = path("导入.XLS");
    writeXls(file, {{"商品", rows}, {"空表", {}}});
    const Workbook book = readWorkbook(file);
    ASSERT_EQ(book.size(), 2);
    expectSheet(book[0], "商品", headers, sampleRows());
    expectSheet(book[1], "空表", {}, {});
}

TEST_F(WorkbookTest, XlsxCellKindsAndReferences) {
    const QByteArray shared =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">)"
        R"(<si><t xml:space="preserve"> 编号 </t></si>)"
        R"(<si><r><t>富</t></r><r><rPr><b/></rPr><t>文本</t></r><rPh sb="0" eb="1"><t>フ</t></rPh></si>)"
        R"(</sst>)";
    const QByteArray styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>)"
        R"(<numFmt numFmtId="165" formatCode="&quot;d&quot;#,##0.00"/></numFmts>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
        R"(<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="22"/><xf numFmtId="165"/></cellXfs>)"
        R"(</styleSheet>)";
    const QByteArray rows =
        R"(<row r="1"><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="inlineStr"><is><t>行_x000D_内</t></is></c></row>)"
        R"(<row r="2"><c r="A2" t="str"><f>A1</f><v>公式</v></c><c r="B2" t="b"><v>1</v></c>)"
        R"(<c r="C2" t="e"><v>#DIV/0!</v></c><c r="E2" s="1"><v>45322</v></c></row>)"
        R"(<row r="4"><c r="A4" s="2"><v>45322.75</v></c><c r="B4" s="3"><v>1.5</v></c>)"
        R"(<c r="C4" s="0"><v>-0.25</v></c><c r="D4"><f>1+1</f></c></row>)";
    writeZip(path("kinds.xlsx"), minimalXlsx(sheetXml(rows), {}, shared, styles));
    const Workbook book = readWorkbook(path("kinds.xlsx"));
    ASSERT_EQ(book.size(), 1);
    expectSheet(
        book[0], "表一", {" 编号 ", "富文本", "行\r内", "F4", "F5"},
        {{"公式", "TRUE", "#DIV/0!", {}, "2024-01-31"}, {}, {"2024-01-31 18:00:00", 1.5, -0.25}});
}

TEST_F(WorkbookTest, Xlsx1904DateSystem) {
    const QByteArray styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    writeZip(path("1904.xlsx"),
             minimalXlsx(sheetXml(R"(<row><c t="inlineStr"><is><t>日期</t></is></c></row>)"
                                  R"(<row><c s="1"><v>43860</v></c></row>)"),
                         R"(<workbookPr date1904="1"/>)", {}, styles));
    expectSheet(readWorkbook(path("1904.xlsx"))[0], "表一", {"日期"}, {{"2024-01-31"}});
}

TEST_F(WorkbookTest, EmptyWorksheetReadsEmpty) {
    writeZip(path("empty.xlsx"), minimalXlsx(sheetXml({})));
    expectSheet(readWorkbook(path("empty.xlsx"))[0], "表一", {}, {});
}

TEST_F(WorkbookTest, UnreadableFilesRaiseTheWorkbookError) {
    writeSampleXlsx(path("good.xlsx"), false);
    QFile good(path("good.xlsx"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray valid = good.readAll();

    QByteArray random(3000, '\0');
    QRandomGenerator gen(20240131);
    for (auto& b : random)
        b = char(gen.bounded(256));

    auto writeFile = [&](const QString& name, const QByteArray& data) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    writeFile("truncated.xlsx", valid.left(valid.size() / 2));
    writeFile("random.xlsx", random);
    writeFile("random.xls", random);
    writeFile("empty.xlsx", {});
    writeFile("text.xls", "商品编号,商品名称\n");
    writeZip(path("noworkbook.xlsx"), {{"readme.txt", "不是工作簿"}});
    writeZip(path("emptysheet.xlsx"), minimalXlsx({}));
    writeZip(path("badxml.xlsx"), minimalXlsx("<worksheet><sheetData><row><c><v>1</v>"));
    writeZip(path("badstring.xlsx"),
             minimalXlsx(sheetXml(R"(<row><c t="s"><v>7</v></c></row>)"), {}, "<sst/>"));
    writeZip(path("badref.xlsx"), minimalXlsx(sheetXml(R"(<row><c r="ZZZZ1"><v>1</v></c></row>)")));
    auto noSheetPart = minimalXlsx({});
    noSheetPart.removeAt(3);
    writeZip(path("nosheetpart.xlsx"), noSheetPart);

    for (const char* name : {"truncated.xlsx", "random.xlsx", "random.xls", "empty.xlsx",
                             "text.xls", "noworkbook.xlsx", "emptysheet.xlsx", "badxml.xlsx",
                             "badstring.xlsx", "badref.xlsx", "nosheetpart.xlsx"}) {
        try {
            readWorkbook(path(name));
            ADD_FAILURE() << name << " was read";
        } catch (const WorkbookError& e) {
            EXPECT_EQ(e.message(), "无法读取Excel文件：文件已损坏或不是Excel工作簿。") << name;
        }
    }
    try {
        readWorkbook(path("missing.xlsx"));
        ADD_FAILURE() << "a missing file was read";
    } catch (const WorkbookError& e) {
        EXPECT_TRUE(e.message().startsWith("找不到Excel文件：")) << e.message().toStdString();
    }
}

TEST(WorkbookCellText, NumbersInGeneralForm) {
    EXPECT_EQ(cellText(12.5), "12.5");
    EXPECT_EQ(cellText(100.0), "100");
    EXPECT_EQ(cellText(-0.125), "-0.125");
    EXPECT_EQ(cellText(1234567.891), "1234567.891");
    EXPECT_EQ(cellText(QVariant()), "");
    EXPECT_EQ(cellText(QString("含税")), "含税");
}
