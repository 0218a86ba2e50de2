/*
 * Tests readWorkbook on xlsx files built two ways: by libxlsxwriter from sample rows, and by hand
 * from zip parts, so each XML form, encoding, cell kind, date system, damage and size limit can be
 * set exactly. A sheet's first row becomes its headers and the rows below become its rows. A
 * header cell with no value is named "F" plus its 1-based column. expectSheet checks each cell's
 * type and value after readBack turns what was written into what the reader gives. Damaged,
 * missing and oversized files are checked through the WorkbookError that workbookFailure returns.
 */
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookError.h"
#include "support/WorkbookFailure.h"
#include "support/ZipWriter.h"

#include <xlsxwriter.h>
#include <zlib.h>

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Written as strings to row 0 of the sample sheet, so they read back as its headers.
const QStringList headers = {"商品编号", "商品名称", "单价", "数量", "日期", "备注"};

// The rows below the header; QDate cells are written as dates, null cells are left empty.
QList<QVariantList> sampleRows() {
    // Covers a leading null cell, an all-empty row between filled ones, and a row that ends in
    // nulls. The empty row still counts, because a later row holds values.
    return {
        {"10000001", "螺丝刀（十字）", 12.5, 3, QDate(2024, 1, 31), {}},
        {{}, "扳手 8\"", 0.125, -2, QDate(2000, 2, 29), "含税"},
        {},
        {"10000003", "末行", 1234567.891, {}, {}, {}},
    };
}

// What readWorkbook gives for a written cell.
QVariant readBack(const QVariant& written) {
    // Date cells are written date-formatted, so the reader gives them back as yyyy-MM-dd text.
    if (written.typeId() == QMetaType::QDate)
        return written.toDate().toString("yyyy-MM-dd");
    if (written.typeId() == QMetaType::Int)
        return written.toDouble();
    return written;
}

// rows[r].value(c) gives a null QVariant past a row's end, so a short or empty row is checked as
// empty cells up to the header count.
void expectSheet(const WorkbookSheet& sheet, const QString& name, const QStringList& heads,
                 const QList<QVariantList>& rows) {
    EXPECT_EQ(sheet.name, name);
    EXPECT_EQ(sheet.headers, heads);
    ASSERT_EQ(sheet.rowCount(), rows.size()) << name.toStdString();
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < heads.size(); ++c) {
            const QVariant expected = readBack(rows[r].value(c));
            const QVariant actual = sheet.cell(r, c);
            // Compared apart from the value, so a cell read back with the wrong type fails even
            // where QVariant's comparison would convert between them.
            EXPECT_EQ(actual.typeId(), expected.typeId()) << "row " << r << " column " << c;
            EXPECT_EQ(actual, expected) << "row " << r << " column " << c;
        }
}

// A cell position and the CellKind the reader should report there; the kind tells what its text
// alone cannot, such as a Boolean beside the text "TRUE".
struct Kind {
    int row;
    int column;
    CellKind kind;
};

void expectKinds(const WorkbookSheet& sheet, const QList<Kind>& kinds) {
    for (const Kind& k : kinds)
        EXPECT_EQ(sheet.kind(k.row, k.column), k.kind) << "row " << k.row << " column " << k.column;
}

// Null cells are skipped, so they are absent from the file rather than written as blanks.
void writeCells(lxw_worksheet* ws, lxw_format* dateFormat, int row, const QVariantList& cells) {
    for (int c = 0; c < cells.size(); ++c) {
        const QVariant& v = cells[c];
        if (v.isNull())
            continue;
        if (v.typeId() == QMetaType::QDate) {
            const QDate d = v.toDate();
            // Midnight of the date; with dateFormat, the file holds a date-styled serial number.
            lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
            worksheet_write_datetime(ws, row, c, &dt, dateFormat);
        } else if (v.typeId() == QMetaType::QString) {
            worksheet_write_string(ws, row, c, v.toString().toUtf8().constData(), nullptr);
        } else {
            // Every other value, ints included, is stored as a number.
            worksheet_write_number(ws, row, c, v.toDouble(), nullptr);
        }
    }
}

// Two sheets: the sample table and a sheet of booleans and formula results. Constant-memory
// workbooks hold their text as inline strings, the others as shared strings.
void writeSampleXlsx(const QString& path, bool constantMemory) {
    // Zeroed, so every option but constant_memory keeps libxlsxwriter's default.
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
    // Row 3 has only column B, so A3 stays absent and reads as CellKind::Empty.
    lxw_worksheet* second = workbook_add_worksheet(wb, "Sheet2");
    worksheet_write_string(second, 0, 0, "是否", nullptr);
    worksheet_write_string(second, 0, 1, "金额", nullptr);
    worksheet_write_boolean(second, 1, 0, 1, nullptr);
    // The cached result 13.5 is stored with the formula; the reader gives that result, not the
    // formula.
    worksheet_write_formula_num(second, 1, 1, "=3*4.5", nullptr, 13.5);
    worksheet_write_boolean(second, 2, 0, 0, nullptr);
    worksheet_write_formula_str(second, 2, 1, "=\"合\"&\"计\"", nullptr, "合计");
    // A date-styled formula result, expected back as "2024-01-31".
    worksheet_write_formula_num(second, 3, 1, "=DATE(2024,1,31)", dateFormat, 45322);
    // The file is written only on close; any error means no workbook to read.
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

// Seeded, so the same bytes come every run; each byte is drawn from 0 to 255.
QByteArray randomBytes(int size, quint32 seed) {
    QByteArray bytes(size, '\0');
    QRandomGenerator gen(seed);
    for (auto& b : bytes)
        b = char(gen.bounded(256));
    return bytes;
}

// Each test gets its own QTemporaryDir, removed with the fixture, so tests can reuse file names.
class WorkbookTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Returns the path even when the file failed to open; that failure is reported by EXPECT_TRUE.
    QString write(const QString& name, const QByteArray& bytes) const {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }
    QString writeXlsx(const QString& name, const QList<zip::Part>& parts) const {
        return write(name, zip::archive(parts));
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(WorkbookTest, XlsxFromLibxlsxwriterReadsBackCellForCell) {
    // The same rows are read once from shared strings and once from inline strings.
    for (bool constantMemory : {false, true}) {
        SCOPED_TRACE(constantMemory ? "inline strings" : "shared strings");
        const QString file = path(constantMemory ? "inline.xlsx" : "shared.xlsx");
        writeSampleXlsx(file, constantMemory);
        const Workbook book = readWorkbook(file);
        ASSERT_EQ(book.size(), 2);
        expectSheet(book[0], "商品", headers, sampleRows());
        // Booleans read as "TRUE"/"FALSE" text, and formula cells read as their cached results.
        expectSheet(book[1], "Sheet2", {"是否", "金额"},
                    {{"TRUE", 13.5}, {"FALSE", "合计"}, {{}, "2024-01-31"}});
        expectKinds(book[1], {{0, 0, CellKind::Boolean},
                              {0, 1, CellKind::Number},
                              {1, 1, CellKind::Text},
                              {2, 1, CellKind::DateTime},
                              {2, 0, CellKind::Empty}});
    }
}

TEST_F(WorkbookTest, XlsxCellKindsAndReferences) {
    // The first string keeps its spaces through xml:space. The second joins its rich-text runs
    // into "富文本" and drops the phonetic rPh text.
    const QByteArray shared =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">)"
        R"(<si><t xml:space="preserve"> 编号 </t></si>)"
        R"(<si><r><t>富</t></r><r><rPr><b/></rPr><t>文本</t></r><rPh sb="0" eb="1"><t>フ</t></rPh></si>)"
        R"(</sst>)";
    // Cells use cellXfs indices, so the numFmtId 14 in cellStyleXfs must not make C4 (s="0") a
    // date. Index 1 is a custom date with literal text. Index 2 is built-in 22, a date and time.
    // Index 3 quotes its "d", so it is a number format. Index 4 is elapsed hours. Index 5 is a
    // time of day.
    const QByteArray styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="4"><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>)"
        R"(<numFmt numFmtId="165" formatCode="&quot;d&quot;#,##0.00"/>)"
        R"(<numFmt numFmtId="166" formatCode="[h]:mm:ss"/><numFmt numFmtId="167" formatCode="h:mm AM/PM"/></numFmts>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
        R"(<cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="22"/><xf numFmtId="165"/>)"
        R"(<xf numFmtId="166"/><xf numFmtId="167"/></cellXfs>)"
        R"(</styleSheet>)";
    // Row 1's cells have no r attribute and take consecutive columns; D1 and E1 are absent.
    // _x000D_ decodes to "\r". Sheet row 3 is missing, so it reads as an empty row. D4 has a
    // formula but no value, so it reads as empty.
    const QByteArray rows =
        R"(<row r="1"><c t="s"><v>0</v></c><c t="s"><v>1</v></c><c t="inlineStr"><is><t>行_x000D_内</t></is></c></row>)"
        R"(<row r="2"><c r="A2" t="str"><f>A1</f><v>公式</v></c><c r="B2" t="b"><f>TRUE()</f><v>1</v></c>)"
        R"(<c r="C2" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="E2" s="1"><v>45322</v></c></row>)"
        R"(<row r="4"><c r="A4" s="2"><v>45322.75</v></c><c r="B4" s="3"><v>1.5</v></c>)"
        R"(<c r="C4" s="0"><v>-0.25</v></c><c r="D4"><f>1+1</f></c><c r="E4" s="4"><v>1.5</v></c></row>)"
        R"(<row r="5"><c r="A5" s="5"><v>0</v></c><c r="B5" s="5"><v>1.25</v></c><c r="C5" s="4"><v>0</v></c>)"
        R"(<c r="D5" t="d"><v>2024-01-31T12:00:00</v></c></row>)";
    writeXlsx("kinds.xlsx", zip::minimalXlsx(zip::sheetXml(rows), {}, shared, styles));
    const Workbook book = readWorkbook(path("kinds.xlsx"));
    ASSERT_EQ(book.size(), 1);
    // Worked through the styles: 45322.75 is 2024-01-31 18:00:00. 1.5 under elapsed hours is
    // 36:00:00, and 1.25 as a time of day keeps only 06:00:00.
    expectSheet(book[0], "表一", {" 编号 ", "富文本", "行\r内", "F4", "F5"},
                {{"公式", "TRUE", "#DIV/0!", {}, "2024-01-31"},
                 {},
                 {"2024-01-31 18:00:00", 1.5, -0.25, {}, "36:00:00"},
                 {"00:00:00", "06:00:00", "00:00:00", "2024-01-31 12:00:00"}});
    // Row indices count from below the header, so {3, 3} is D5, the t="d" ISO date.
    expectKinds(book[0], {{0, 1, CellKind::Boolean},
                          {0, 2, CellKind::Error},
                          {2, 4, CellKind::DateTime},
                          {3, 3, CellKind::DateTime}});
}

// The XML as writers other than Excel make it: prefixes, entities, character references,
// CDATA, comments, single quotes, empty elements, a byte-order mark, "\" in entry names.
TEST_F(WorkbookTest, XlsxXmlAsOtherWritersWriteIt) {
    // C1 is an empty element and reads as null; D1's value, spaces and all, reads as the number 7
    // and names its column "7". &#13; followed by a newline reads as "\r\n", and +1E3 reads as
    // 1000.
    const QByteArray sheet =
        "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8'?>\r\n<!-- made by hand -->"
        R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        "<x:sheetData>\r\n  <x:row r='1'>"
        R"(<x:c r='A1' t='inlineStr'><x:is><x:t>A&amp;B &lt;&#x4E2D;&#22269;&gt;</x:t></x:is></x:c>)"
        R"(<x:c r='B1' t='inlineStr'><x:is><x:t><![CDATA[<原样>]]></x:t></x:is></x:c>)"
        R"(<x:c r='C1'/><x:c r='D1'><x:v> 7 </x:v></x:c></x:row>)"
        R"(<x:row r="2"><x:c r="A2" t="inlineStr"><x:is><x:t>第一行&#13;
第二行</x:t></x:is></x:c><x:c r="D2"><x:v>+1E3</x:v></x:c></x:row>)"
        "</x:sheetData></x:worksheet>";
    QList<zip::Part> parts = zip::minimalXlsx(sheet);
    // Entry names use backslashes for slashes.
    for (zip::Part& p : parts)
        p.name.replace('/', '\\');
    // parts[3] is the part the tests treat as the sheet; it is stored deflated here.
    parts[3].deflate = true;
    writeXlsx("others.xlsx", parts);
    expectSheet(readWorkbook(path("others.xlsx"))[0], "表一", {"A&B <中国>", "<原样>", "F3", "7"},
                {{"第一行\r\n第二行", {}, {}, 1000.0}});
}

// Some writers save the XML parts in UTF-16, with or without a byte-order mark.
TEST_F(WorkbookTest, XlsxWithUtf16Parts) {
    // A text longer than the scanner's chunk, so that it is decoded across chunks.
    const QString longText = QString(40000, QChar(0x6C49)) + QStringLiteral("𠀀尾");
    // 𠀀 takes a surrogate pair in UTF-16, so the decoder must also join its two halves.
    const QByteArray rows =
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>数量</t></is></c></row>)"
        R"(<row r="2"><c r="A2" t="inlineStr"><is><t>)" +
        longText.toUtf8() + R"(</t></is></c><c r="B2"><v>12.5</v></c></row>)";
    const QByteArray shared =
        R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<si><t>商品名称</t></si></sst>)";
    const QList<std::tuple<const char*, QStringConverter::Encoding, bool>> cases{
        {"little-endian with a byte-order mark", QStringConverter::Utf16LE, true},
        {"big-endian with a byte-order mark", QStringConverter::Utf16BE, true},
        {"little-endian without a byte-order mark", QStringConverter::Utf16LE, false},
        {"big-endian without a byte-order mark", QStringConverter::Utf16BE, false},
    };
    for (const auto& [name, encoding, mark] : cases) {
        SCOPED_TRACE(name);
        QList<zip::Part> parts = zip::minimalXlsx(zip::sheetXml(rows), {}, shared);
        for (zip::Part& p : parts) {
            QString xml = QString::fromUtf8(p.data);
            // Only parts beginning with this exact declaration are rewritten to declare UTF-16;
            // the others are re-encoded without saying so.
            xml.replace(QStringLiteral("<?xml version=\"1.0\"?>"),
                        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"));
            QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom
                                                  : QStringConverter::Flag::Default);
            p.data = encoder.encode(xml);
            p.deflate = true;
        }
        writeXlsx("utf16.xlsx", parts);
        expectSheet(readWorkbook(path("utf16.xlsx"))[0], "表一", {"商品名称", "数量"},
                    {{longText, 12.5}});
    }
}

// A workbook whose only far cell stands at XFD1048576 says it has a million rows; a walk
// over the rows that hold values passes over the empty ones at once.
TEST_F(WorkbookTest, AFarCellLeavesTheRowsBetweenEmpty) {
    // Only sheet rows 2, 4 and 1048576 hold values below the header.
    writeXlsx("far.xlsx", zip::minimalXlsx(zip::sheetXml(
                              R"(<row r="1"><c r="A1" t="inlineStr"><is><t>编号</t></is></c></row>)"
                              R"(<row r="2"><c r="A2" t="inlineStr"><is><t>G1</t></is></c></row>)"
                              R"(<row r="4"><c r="B4"><v>4</v></c></row>)"
                              R"(<row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)")));
    const WorkbookSheet sheet = readWorkbook(path("far.xlsx"))[0];
    // 1048576 sheet rows less the header row.
    EXPECT_EQ(sheet.rowCount(), 1048575);
    QList<int> walked;
    for (int r = sheet.nextRowWithValue(0); r < sheet.rowCount(); r = sheet.nextRowWithValue(r + 1))
        walked << r;
    // Sheet rows 2, 4 and 1048576, less two: one for the header and one for counting from zero.
    EXPECT_EQ(walked, (QList<int>{0, 2, 1048574}));
    // A negative start is taken as 0. A start at or past rowCount returns rowCount, which ends a
    // walk, as does an empty sheet's 0.
    EXPECT_EQ(sheet.nextRowWithValue(-5), 0);
    EXPECT_EQ(sheet.nextRowWithValue(1048575), sheet.rowCount());
    EXPECT_EQ(WorkbookSheet().nextRowWithValue(0), 0);
}

TEST_F(WorkbookTest, Xlsx1904DateSystem) {
    const QByteArray styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    writeXlsx(
        "1904.xlsx",
        zip::minimalXlsx(zip::sheetXml(R"(<row><c t="inlineStr"><is><t>日期</t></is></c></row>)"
                                       R"(<row><c s="1"><v>43860</v></c></row>)"),
                         R"(<workbookPr date1904="1"/>)", {}, styles));
    // In the 1904 system 43860 is 2024-01-31; it lies 1462 days below the 45322 that is 2024-01-31
    // in the 1900 system.
    expectSheet(readWorkbook(path("1904.xlsx"))[0], "表一", {"日期"}, {{"2024-01-31"}});
}

// Empty sheetData gives no headers and no rows.
TEST_F(WorkbookTest, EmptyWorksheetReadsEmpty) {
    writeXlsx("empty.xlsx", zip::minimalXlsx(zip::sheetXml({})));
    expectSheet(readWorkbook(path("empty.xlsx"))[0], "表一", {}, {});
}

// A few cells far to the right of each row are kept as they are, not with every cell in
// between; cells out of order and a cell written twice read as in the sheet.
TEST_F(WorkbookTest, SparseAndUnorderedCells) {
    QByteArray rows = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>编号</t></is></c></row>)";
    // Sheet rows 2 to 5001 each hold their own row number, in column XFD, the 16384th.
    for (int r = 2; r <= 5001; ++r)
        rows += QByteArray(R"(<row r=")") + QByteArray::number(r) + R"("><c r="XFD)" +
                QByteArray::number(r) + R"("><v>)" + QByteArray::number(r) + "</v></c></row>";
    // Row 5003 lists C before B and then C again; the later C, 4, is the one read.
    rows += R"(<row r="5003"><c r="C5003"><v>3</v></c><c r="B5003"><v>2</v></c>)"
            R"(<c r="C5003"><v>4</v></c></row>)";
    writeXlsx("sparse.xlsx", zip::minimalXlsx(zip::sheetXml(rows)));
    const WorkbookSheet sheet = readWorkbook(path("sparse.xlsx"))[0];
    EXPECT_EQ(sheet.columnCount(), 16384);
    // The header row has only A1, so the last column takes the generated name.
    EXPECT_EQ(sheet.headers.last(), "F16384");
    // Rows 2 to 5003, with the missing row 5002 counted as empty.
    EXPECT_EQ(sheet.rowCount(), 5002);
    EXPECT_EQ(sheet.cell(4999, 16383), 5001.0);
    EXPECT_EQ(sheet.cell(4999, 16382), QVariant());
    EXPECT_EQ(sheet.cell(0, 16383), 2.0);
    // Sheet row 5003: A empty, then B, then C, with nothing kept past the last cell.
    EXPECT_EQ(sheet.row(5001), (QVariantList{{}, 2.0, 4.0}));
    EXPECT_EQ(sheet.row(5000), QVariantList());
}

TEST_F(WorkbookTest, UnreadableFilesRaiseTheWorkbookError) {
    writeSampleXlsx(path("good.xlsx"), false);
    QFile good(path("good.xlsx"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray valid = good.readAll();

    // Half of a valid archive, so its central directory is gone.
    write("truncated.xlsx", valid.left(valid.size() / 2));
    write("random.xlsx", randomBytes(3000, 20240131));
    write("empty.xlsx", {});
    write("text.xlsx", "商品编号,商品名称\n");
    writeXlsx("noworkbook.xlsx", {{"readme.txt", "不是工作簿"}});
    // The sheet part is present but empty.
    writeXlsx("emptysheet.xlsx", zip::minimalXlsx({}));
    writeXlsx("badxml.xlsx", zip::minimalXlsx("<worksheet><sheetData><row><c><v>1</v>"));
    writeXlsx("unclosedtag.xlsx", zip::minimalXlsx("<worksheet><sheetData><row r=\"1"));
    // A DOCTYPE with an entity is refused, not expanded.
    writeXlsx("doctype.xlsx",
              zip::minimalXlsx("<!DOCTYPE x [<!ENTITY a \"aaaa\">]>" + zip::sheetXml({})));
    // Shared string 7 asked of an empty string table.
    writeXlsx("badstring.xlsx",
              zip::minimalXlsx(zip::sheetXml(R"(<row><c t="s"><v>7</v></c></row>)"), {}, "<sst/>"));
    // Column ZZZZ lies beyond the last column, XFD.
    writeXlsx("badref.xlsx",
              zip::minimalXlsx(zip::sheetXml(R"(<row><c r="ZZZZ1"><v>1</v></c></row>)")));
    auto noSheetPart = zip::minimalXlsx({});
    noSheetPart.removeAt(3);
    writeXlsx("nosheetpart.xlsx", noSheetPart);
    // A part that inflates to more than its directory says, and one that is cut short.
    auto liar = zip::minimalXlsx(zip::sheetXml(QByteArray(100000, ' ')));
    liar[3].deflate = true;
    liar[3].declaredSize = 1000;
    writeXlsx("liar.xlsx", liar);
    auto cut = zip::minimalXlsx(zip::sheetXml(QByteArray(20000, ' ')));
    // The stream is cut in half, while size and crc still describe the whole data, so only the
    // inflate itself runs short.
    const QByteArray whole = zip::deflateRaw(cut[3].data);
    cut[3].deflated = whole.left(whole.size() / 2);
    cut[3].size = cut[3].data.size();
    cut[3].crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(cut[3].data.constData()),
                               uInt(cut[3].data.size())));
    writeXlsx("cut.xlsx", cut);

    for (const char* name :
         {"truncated.xlsx", "random.xlsx", "empty.xlsx", "text.xlsx", "noworkbook.xlsx",
          "emptysheet.xlsx", "badxml.xlsx", "unclosedtag.xlsx", "doctype.xlsx", "badstring.xlsx",
          "badref.xlsx", "nosheetpart.xlsx", "liar.xlsx", "cut.xlsx"}) {
        // Every kind of damage gives the one Damaged message, whatever failed.
        const WorkbookError e = workbookFailure(path(name));
        EXPECT_EQ(e.kind(), WorkbookError::Kind::Damaged) << name;
        EXPECT_EQ(e.message(), "无法读取Excel文件：文件已损坏或不是Excel工作簿。") << name;
    }
    const WorkbookError missing = workbookFailure(path("missing.xlsx"));
    EXPECT_EQ(missing.kind(), WorkbookError::Kind::Missing);
    // A missing file is told apart from a damaged one, and its message begins with the not-found
    // text.
    EXPECT_TRUE(missing.message().startsWith("找不到Excel文件："))
        << missing.message().toStdString();
}

// A zip bomb is refused by the size its directory gives, before anything is inflated; the
// cells and the text a workbook may hold are counted as it is read.
TEST_F(WorkbookTest, OversizedWorkbooksAreRefusedWithTheirLimit) {
    auto bomb = zip::minimalXlsx({});
    bomb[3].deflated = zip::deflateRaw("<worksheet/>");
    // 1 << 30 bytes, 1 GiB, is declared against the 256MB limit, though the real data is a few
    // bytes.
    bomb[3].size = qint64(1) << 30;
    writeXlsx("bomb.xlsx", bomb);
    const WorkbookError e = workbookFailure(path("bomb.xlsx"));
    EXPECT_EQ(e.kind(), WorkbookError::Kind::TooLarge);
    EXPECT_EQ(e.message(),
              "无法读取Excel文件：解压后超过256MB，文件太大。请把数据分成几个较小的文件导入。");

    // 30 rows of one 10-character text and one number: 60 cells and 300 characters.
    QByteArray rows;
    for (int r = 0; r < 30; ++r)
        rows +=
            R"(<row><c t="inlineStr"><is><t>一二三四五六七八九十</t></is></c><c><v>1</v></c></row>)";
    writeXlsx("rows.xlsx", zip::minimalXlsx(zip::sheetXml(rows)));
    // 29, because the first row becomes the headers.
    EXPECT_EQ(readWorkbook(path("rows.xlsx"))[0].rowCount(), 29);
    WorkbookLimits limits;
    // One below the 60 cells, so reading fails on the last cell counted.
    limits.cells = 59;
    const WorkbookError cells = workbookFailure(path("rows.xlsx"), limits);
    EXPECT_EQ(cells.kind(), WorkbookError::Kind::TooLarge);
    EXPECT_EQ(
        cells.message(),
        "无法读取Excel文件：工作簿的单元格超过59个，文件太大。请把数据分成几个较小的文件导入。");
    limits = {};
    // One below the 300 characters of text.
    limits.textChars = 299;
    EXPECT_EQ(workbookFailure(path("rows.xlsx"), limits).message(),
              "无法读取Excel文件：工作簿中的文字太多，文件太大。请把数据分成几个较小的文件导入。");
    limits = {};
    // The 30-row sheet part runs past 2000 bytes.
    limits.partBytes = 2000;
    EXPECT_EQ(workbookFailure(path("rows.xlsx"), limits).kind(), WorkbookError::Kind::TooLarge);
    // The default cell limit, which the message shows as 400万 (4 million).
    EXPECT_EQ(
        WorkbookError::tooManyCells(WorkbookLimits().cells).message(),
        "无法读取Excel文件：工作簿的单元格超过400万个，文件太大。请把数据分成几个较小的文件导入。");
}

TEST(WorkbookSheetModel, RowsMadeInMemory) {
    WorkbookSheet sheet;
    sheet.headers = QStringList{"编号", "数量"};
    sheet.appendRow({"G1", 2.0});
    sheet.appendRow({});
    // A copy taken before the append keeps its own two rows.
    const WorkbookSheet before = sheet;
    sheet.appendRow({{}, "", 3});
    EXPECT_EQ(before.rowCount(), 2);
    EXPECT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.row(0), (QVariantList{"G1", 2.0}));
    EXPECT_EQ(sheet.row(1), QVariantList());
    // The empty string is held as null, and the int 3 is held as the number 3.0.
    EXPECT_EQ(sheet.row(2), (QVariantList{{}, {}, 3.0}));
    EXPECT_EQ(sheet.text(2, 2), "3");
    EXPECT_EQ(sheet.kind(0, 0), CellKind::Text);
    EXPECT_EQ(sheet.cell(-1, 0), QVariant());
    EXPECT_EQ(sheet.cell(5, 0), QVariant());
}

// Numbers print in general form: no trailing zeros, and no exponent for 1234567.891. A null cell
// prints as empty text.
TEST(WorkbookCellText, NumbersInGeneralForm) {
    EXPECT_EQ(cellText(12.5), "12.5");
    EXPECT_EQ(cellText(100.0), "100");
    EXPECT_EQ(cellText(-0.125), "-0.125");
    EXPECT_EQ(cellText(1234567.891), "1234567.891");
    EXPECT_EQ(cellText(QVariant()), "");
    EXPECT_EQ(cellText(QString("含税")), "含税");
}
