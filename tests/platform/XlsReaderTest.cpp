/*
 * Tests readWorkbook on .xls input. Each test builds BIFF5 or BIFF8 record streams with the biff
 * helpers, stores them in a temporary directory, reads the file back and checks sheet names,
 * headers, row counts and each cell's kind and value. A sheet's first row becomes its headers, and
 * cell(row, column) counts rows from the row after it. Failure cases go through workbookFailure
 * and compare the WorkbookError kind and message, including a cell limit passed in WorkbookLimits.
 */
#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookError.h"
#include "support/BiffWriter.h"
#include "support/WorkbookFailure.h"
#include "support/ZipWriter.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using biff::SharedString;

class XlsReaderTest : public ::testing::Test {
protected:
    // Stores the stream as the only stream of a compound file. The BIFF5 tests pass "Book", that
    // format's stream name, in place of "Workbook".
    QString write(const QString& name, const QByteArray& stream,
                  const QString& streamName = QStringLiteral("Workbook")) {
        const QString file = dir.filePath(name);
        biff::writeFile(file, biff::compoundFile({{streamName, stream}}));
        return file;
    }
    // The directory is removed with its files when the fixture is destroyed, so each test starts
    // empty.
    QTemporaryDir dir;
};

struct Expected {
    int row;
    int column;
    CellKind kind;
    QVariant value;
};

// SCOPED_TRACE tags each failure with the cell's position, since one call checks many cells.
void expectCells(const WorkbookSheet& sheet, const QList<Expected>& cells) {
    for (const Expected& e : cells) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << " column " << e.column);
        EXPECT_EQ(sheet.kind(e.row, e.column), e.kind);
        EXPECT_EQ(sheet.cell(e.row, e.column), e.value);
    }
}

// Lists cell values as the reader reports them. Numbers are doubles, and booleans and errors are
// their Excel text. Dates and times are ISO-style strings, and a duration longer than a day stays
// as 36:00:00.
const QList<Expected> everyKind = {
    {0, 0, CellKind::Number, 12.5},
    {0, 1, CellKind::Number, -7.0},
    {0, 2, CellKind::Number, 12.34},
    {0, 3, CellKind::Number, 0.5},
    {1, 0, CellKind::Number, 1.0},
    {1, 2, CellKind::Number, 3.0},
    {1, 3, CellKind::Boolean, "TRUE"},
    {2, 0, CellKind::Boolean, "FALSE"},
    {2, 1, CellKind::Error, "#N/A"},
    {2, 2, CellKind::Error, "#DIV/0!"},
    {3, 0, CellKind::Number, 37.5},
    {3, 1, CellKind::Text, "小计"},
    {3, 2, CellKind::Text, "共享"},
    {3, 3, CellKind::Boolean, "TRUE"},
    {4, 0, CellKind::Error, "#VALUE!"},
    {4, 1, CellKind::Empty, {}},
    {4, 2, CellKind::DateTime, "2024-01-31"},
    {5, 0, CellKind::DateTime, "2024-01-31 18:00:00"},
    {5, 1, CellKind::DateTime, "2024-01-31"},
    {5, 2, CellKind::DateTime, "06:00:00"},
    {5, 3, CellKind::DateTime, "36:00:00"},
    {6, 0, CellKind::DateTime, "00:00:00"},
    {6, 1, CellKind::DateTime, "2024-01-31"},
    {6, 2, CellKind::DateTime, "18:00:00"},
    {6, 3, CellKind::Number, -1.0},
};

} // namespace

TEST_F(XlsReaderTest, EveryCellRecordAndFormulaResult) {
    biff::Workbook book;
    book.formats = biff::sampleFormats();
    book.xfs = biff::sampleXfs();
    book.sheets = {{"明细", biff::everyCellRecord(8)}};
    const Workbook read = readWorkbook(write("kinds.xls", book.stream()));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].name, "明细");
    EXPECT_EQ(read[0].headers, (QStringList{"商品编号", "数量", "金额", "状态"}));
    // Seven rows cover rows 0 to 6 as listed in everyKind.
    EXPECT_EQ(read[0].rowCount(), 7);
    expectCells(read[0], everyKind);
}

// Shared strings wide and narrow, with formatting runs and phonetic data, in records so
// short that texts, runs and phonetic bytes go on in CONTINUE records.
TEST_F(XlsReaderTest, SharedStringsGoOnAcrossRecords) {
    QList<SharedString> strings = {SharedString("编号"), SharedString("Name"),
                                   SharedString(QString(300, QChar(u'货'))),
                                   SharedString(QString(250, 'x'))};
    // Runs and phonetic data are set on different strings, which covers a text with runs only, one
    // with phonetic data only and one with both.
    strings[1].runs = 9;
    strings[2].phonetic = 70;
    strings[3].runs = 3;
    strings[3].phonetic = 40;
    biff::Workbook book;
    book.strings = strings;
    book.maxRecord = 61;
    // Each sheet holds one LABELSST at the top left with index i, so its only header is string i,
    // and every table entry gets checked.
    for (quint32 i = 0; i < quint32(strings.size()); ++i)
        book.sheets.append({QString("表%1").arg(i), biff::labelSst(0, 0, i)});
    const Workbook read = readWorkbook(write("sst.xls", book.stream()));
    ASSERT_EQ(read.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read[i].headers, QStringList{strings[i].text}) << i;
}

TEST_F(XlsReaderTest, Biff5WithChineseTextInItsCodePage) {
    biff::Workbook book;
    book.version = 5;
    book.codePage = 936;
    book.formats = {{164, "yyyy\"年\"m\"月\""}};
    // XF 1 uses custom format 164, whose year and month parts make the number 45322 written with
    // XF 1 read as the date 2024-01-31.
    book.xfs = {0, 164};
    QByteArray cells = biff::label(5, 0, 0, "商品名称", 0, false, 936);
    cells += biff::label(5, 0, 1, "备注", 0, true, 936);
    cells += biff::label(5, 1, 0, "螺丝刀（十字）", 0, false, 936);
    cells += biff::formulaText(5, 1, 1, "含税价", false, 936);
    cells += biff::number(1, 2, 45322, 1);
    book.sheets = {{"商品表", cells}};
    const Workbook read = readWorkbook(write("biff5.xls", book.stream(), "Book"));
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].name, "商品表");
    // Column 2 has no header text, so it is named F3 from its 1-based position.
    EXPECT_EQ(read[0].headers, (QStringList{"商品名称", "备注", "F3"}));
    expectCells(read[0], {{0, 0, CellKind::Text, "螺丝刀（十字）"},
                          {0, 1, CellKind::Text, "含税价"},
                          {0, 2, CellKind::DateTime, "2024-01-31"}});
}

// Excel for the Mac writes the texts of a BIFF5 workbook in a Macintosh code page.
TEST_F(XlsReaderTest, Biff5InMacintoshCodePages) {
    // "Ä" is byte 0x80 in Mac Central European, where Windows 1252 has "€".
    ASSERT_EQ(biff::label(5, 0, 0, "Ä", 0, false, 10029).right(1), QByteArray("\x80"));
    // Each case pairs a Macintosh code page with a sheet name and a cell text that use non-ASCII
    // characters of that page.
    const QList<std::tuple<int, QString, QString>> cases{
        {10029, "Ärkusz1", "Łódź, Kraków"},
        {10000, "Café", "Größe"},
        {10007, "Лист1", "Товар"},
        {10006, "Φυλλο1", "Αθηνα"},
    };
    for (const auto& [codePage, name, text] : cases) {
        SCOPED_TRACE(codePage);
        biff::Workbook book;
        book.version = 5;
        book.codePage = codePage;
        book.sheets = {{name, biff::label(5, 0, 0, "Name", 0, false, codePage) +
                                  biff::label(5, 1, 0, text, 0, false, codePage)}};
        const Workbook read =
            readWorkbook(write(QStringLiteral("mac%1.xls").arg(codePage), book.stream(), "Book"));
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read[0].name, name);
        expectCells(read[0], {{0, 0, CellKind::Text, text}});
    }
}

// A file of Excel 2.1, 3.0 or 4.0 is a bare record stream, no compound file: it is refused
// with a message that names its format, under either extension, not called damaged.
TEST_F(XlsReaderTest, OldExcelFilesAreRefusedByTheirFormat) {
    const QList<std::tuple<quint16, quint16, const char*, const char*>> cases{
        {0x0409, 0x0010, "sheet.xls", "Excel 4.0 工作表"},
        {0x0409, 0x0010, "sheet.xlsx", "Excel 4.0 工作表"},
        {0x0409, 0x0100, "book.xls", "Excel 4.0 工作簿"},
        {0x0209, 0x0010, "sheet3.xls", "Excel 3.0 工作表"},
        {0x0009, 0x0010, "sheet2.xls", "Excel 2.1 工作表"},
    };
    for (const auto& [bof, kind, name, format] : cases) {
        SCOPED_TRACE(name);
        QByteArray bofData;
        // The BOF body is a zero version word, then the kind: 0x0010 for a worksheet or 0x0100 for
        // a workbook. The BIFF3 and BIFF4 bodies carry 2 more bytes than BIFF2's 4.
        for (const quint16 v : {quint16(0), kind})
            bofData += char(v & 0xFF), bofData += char(v >> 8);
        if (bof != 0x0009)
            bofData += QByteArray(2, '\0');
        const QString file = dir.filePath(QString::fromLatin1(name));
        // A text cell "abc" and an EOF follow, so the file is a whole old-format stream rather
        // than a cut-off one.
        biff::writeFile(file, biff::record(bof, bofData) +
                                  biff::record(0x0204, QByteArray("\0\0\0\0\0\0\x03\0abc", 11)) +
                                  biff::record(0x000A, {}));
        const WorkbookError e = workbookFailure(file);
        EXPECT_EQ(e.kind(), WorkbookError::Kind::OldFormat);
        EXPECT_EQ(e.message(), QStringLiteral("无法读取Excel文件：这是") +
                                   QString::fromUtf8(format) +
                                   QStringLiteral("，请另存为Excel 97-2003 工作簿(*.xls)或Excel "
                                                  "工作簿(*.xlsx)后再导入。"));
    }
}

// Stream names as writers spell them, small workbooks in the mini stream and large ones
// whose FAT goes on in DIFAT sectors, chart sheets, a chart inside a worksheet, 1904 dates.
TEST_F(XlsReaderTest, ContainersAndSheetsAsWritersMakeThem) {
    biff::Workbook book;
    book.date1904 = true;
    book.xfs = {0, 14};
    // Under the 1904 date system, serial 43860 plus 1462 days gives 45322, again 2024-01-31, read
    // through XF 1 with format 14.
    QByteArray cells = biff::label(8, 0, 0, "日期") + biff::number(1, 0, 43860, 1);
    // An embedded chart nests its own BOF ... EOF, whose records are no cells.
    cells += biff::record(0x0809, QByteArray("\x00\x06\x20\x00", 4) + QByteArray(12, '\0'));
    cells += biff::number(5, 5, 99) + biff::record(0x000A, {});
    // The first entry is a chart sheet, kind 0x0020, with no cells, and only the worksheet is
    // returned.
    book.sheets = {{"图表", {}, 2, 0x0020}, {"数据", cells}};
    const QByteArray stream = book.stream();
    // Keeps the stream under the 4096-byte cutoff so that it goes into the mini stream.
    ASSERT_LT(stream.size(), 4096);

    // The 8 MB of padding is 16384 sectors. At 128 FAT entries per sector that needs 128 FAT
    // sectors, more than the 109 the header can list, so the FAT goes on into DIFAT sectors.
    const QByteArray padding(8 << 20, '\x5A');
    // Three spellings of the stream name check that the lookup ignores case.
    for (const QString name : {"Workbook", "WORKBOOK", "workbook"}) {
        for (bool large : {false, true}) {
            SCOPED_TRACE((name + (large ? " after 8 MB" : "")).toStdString());
            QList<QPair<QString, QByteArray>> streams;
            if (large)
                streams.append({"Padding", padding});
            streams.append({"\x05SummaryInformation", QByteArray(200, '\0')});
            streams.append({name, stream});
            const QString file = dir.filePath("writers.xls");
            biff::writeFile(file, biff::compoundFile(streams));
            const Workbook read = readWorkbook(file);
            ASSERT_EQ(read.size(), 1);
            EXPECT_EQ(read[0].name, "数据");
            EXPECT_EQ(read[0].headers, QStringList{"日期"});
            EXPECT_EQ(read[0].rowCount(), 1);
            EXPECT_EQ(read[0].cell(0, 0), "2024-01-31");
        }
    }
}

TEST_F(XlsReaderTest, PlainValuesAndLaterCellsWin) {
    QList<SharedString> strings;
    QByteArray cells = biff::cellRecords({{"编号", "数量"}, {"G1", 2}, {"G2", 2.5}}, strings, 1);
    cells += biff::number(1, 1, 9); // written again: the later value stays
    biff::Workbook book;
    book.strings = strings;
    book.xfs = {0, 14};
    book.sheets = {{"Sheet1", cells}, {"空表", {}}};
    const Workbook read = readWorkbook(write("导入.XLS", book.stream()));
    ASSERT_EQ(read.size(), 2);
    // Row 0 is the first data row after the headers 编号 and 数量. Its second value is the rewritten
    // 9, not 2.
    EXPECT_EQ(read[0].row(0), (QVariantList{"G1", 9.0}));
    EXPECT_EQ(read[0].row(1), (QVariantList{"G2", 2.5}));
    // A sheet with no records gives empty headers and no rows rather than an error.
    EXPECT_EQ(read[1].headers, QStringList());
    EXPECT_EQ(read[1].rowCount(), 0);
}

// Files saved under the other format's extension: the first bytes decide.
TEST_F(XlsReaderTest, AWorkbookUnderTheOtherExtensionReads) {
    biff::Workbook book;
    book.sheets = {{"Sheet1", biff::label(8, 0, 0, "编号") + biff::number(1, 0, 7)}};
    // The BIFF file is saved under .xlsx and the zip package under .xls. Both read, so the format
    // comes from the content, not the name.
    const QString xls = write("saved-as.xlsx", book.stream());
    EXPECT_EQ(readWorkbook(xls)[0].cell(0, 0), 7.0);
    const QString xlsx = dir.filePath("saved-as.xls");
    biff::writeFile(xlsx, zip::archive(zip::minimalXlsx(zip::sheetXml(
                              R"(<row><c t="inlineStr"><is><t>编号</t></is></c></row>)"
                              R"(<row><c><v>8</v></c></row>)"))));
    EXPECT_EQ(readWorkbook(xlsx)[0].cell(0, 0), 8.0);
}

TEST_F(XlsReaderTest, DamagedFilesRaiseTheWorkbookError) {
    // A stream of ordinary sectors: the FAT is sector 0, the directory sector 1, the stream
    // sectors 2 to 10, chained in order.
    biff::Workbook good;
    good.strings = {SharedString("编号")};
    good.extraGlobals = biff::record(0x005C, QByteArray(4200, ' '));
    good.sheets = {{"Sheet1", biff::labelSst(0, 0, 0) + biff::number(1, 0, 1)}};
    const QByteArray stream = good.stream();
    const QByteArray file = biff::compoundFile({{"Workbook", stream}});
    // Checks that the unpatched file reads, so each case below fails because of its one change.
    ASSERT_EQ(readWorkbook(write("good.xls", stream))[0].rowCount(), 1);

    // Copies the good file and overwrites bytes in place, keeping its size.
    auto patched = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray f = file;
        f.replace(at, bytes.size(), bytes);
        return f;
    };
    auto withStream = [&](const QByteArray& s) { return biff::compoundFile({{"Workbook", s}}); };
    // File offset of FAT sector 0, right after the 512-byte header.
    const qsizetype fat = 512;
    biff::Workbook password = good;
    // Record 0x002F marks an encrypted workbook, which is reported as damaged.
    password.extraGlobals += biff::record(0x002F, QByteArray(54, '\x01'));
    biff::Workbook badIndex = good;
    // Points at index 5 while the table holds only one shared string.
    badIndex.sheets[0].cells = biff::labelSst(0, 0, 5);
    biff::Workbook farRight = good;
    // Column 20000 lies past the 256 columns of a BIFF8 sheet.
    farRight.sheets[0].cells = biff::number(0, 20000, 1);
    biff::Workbook shortCell = good;
    // A NUMBER record needs 14 bytes (row, column, XF and an 8-byte value), but this one has 8.
    shortCell.sheets[0].cells = biff::record(0x0203, QByteArray(8, '\0'));
    biff::Workbook badSheetPosition = good;
    QByteArray noSheetBof = badSheetPosition.stream();
    noSheetBof.chop(10); // the sheet's records cut off

    // The patched header offsets are 0x1E, the sector shift set to 7; 0x4C, the first FAT sector
    // entry set to 32767; and 0x30, the first directory sector set to 4096. fat + 4 * 5 is sector
    // 5's FAT entry, pointed back to sector 3 or to 0x100000, past the FAT.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not a compound file", "商品编号\t数量\n"},
        {"header only", file.left(512)},
        {"cut short", file.left(file.size() - 3000)},
        {"bad sector size", patched(0x1E, QByteArray("\x07\x00", 2))},
        {"FAT sector outside the file", patched(0x4C, QByteArray("\xFF\x7F\x00\x00", 4))},
        {"chain that loops", patched(fat + 4 * 5, QByteArray("\x03\x00\x00\x00", 4))},
        {"chain that leaves the FAT", patched(fat + 4 * 5, QByteArray("\x00\x00\x10\x00", 4))},
        {"directory outside the file", patched(0x30, QByteArray("\x00\x10\x00\x00", 4))},
        {"no workbook stream", biff::compoundFile({{"Document", stream}})},
        {"no BOF", withStream(stream.mid(20))},
        {"password", withStream(password.stream())},
        {"shared string missing", withStream(badIndex.stream())},
        {"cell past the last column", withStream(farRight.stream())},
        {"cell record too short", withStream(shortCell.stream())},
        {"record past the end", withStream(noSheetBof)},
        {"random", QByteArray(8, '\0').replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") +
                       QByteArray(3000, '\x7F')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("damaged.xls");
        biff::writeFile(path, c.bytes);
        // Every case gives the same Damaged kind and text, whatever its cause.
        const WorkbookError e = workbookFailure(path);
        EXPECT_EQ(e.kind(), WorkbookError::Kind::Damaged);
        EXPECT_EQ(e.message(), WorkbookError::damagedText());
    }
}

TEST_F(XlsReaderTest, CellsPastTheLimitAreRefused) {
    QList<SharedString> strings;
    // Writes 50 rows of 2 cells. The first row becomes headers, which leaves 49 data rows.
    QList<QVariantList> rows(50, QVariantList{"编号", 1.0});
    biff::Workbook book;
    book.sheets = {{"Sheet1", biff::cellRecords(rows, strings, 0)}};
    book.strings = strings;
    const QString file = write("cells.xls", book.stream());
    EXPECT_EQ(readWorkbook(file)[0].rowCount(), 49);
    WorkbookLimits limits;
    // The file holds 100 cells, header row included, one more than the limit of 99. The 98 data
    // cells alone would fit, so the header cells count toward the limit.
    limits.cells = 99;
    EXPECT_EQ(workbookFailure(file, limits).kind(), WorkbookError::Kind::TooLarge);
}
