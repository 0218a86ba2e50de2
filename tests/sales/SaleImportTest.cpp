/*
 * Tests the import of sale lines from a workbook, in the order take or open, stage, run.
 * ImportSession receives the rows either in memory through takeWorkbook or from a file through
 * openWorkbook. stage() writes each row to jxc_tempspxf with a status and a note, and run() copies
 * the accepted rows into jxc_lsxssp under the sale's number and empties the staging table. The
 * fixture reserves a fresh sale number for each test and points its SaleLineImportTarget at it.
 * staged() and imported() render the two tables as text rows for comparison.
 */
#include "SaleTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "engine/Parameters.h"
#include "platform/workbook/Workbook.h"
#include "sales/SpxsLogic.h"
#include "sales/Spxs_ImportLogic.h"
#include "support/BiffWriter.h"
#include "support/ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// Every sheet has the same six column headers. An empty string becomes a null QVariant, so the
// cell reads as missing rather than as empty text.
WorkbookSheet sheet(const QList<QStringList>& rows) {
    WorkbookSheet s;
    s.headers = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                 QStringLiteral("折扣"),     QStringLiteral("数量"),     QStringLiteral("备注")};
    for (const QStringList& r : rows) {
        QVariantList cells;
        for (const QString& c : r)
            cells << (c.isEmpty() ? QVariant() : QVariant(c));
        s.appendRow(cells);
    }
    return s;
}

class SaleImportTest : public SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        // The target must hold the document before any session is built on it.
        no = reserve();
        target.setDocument(SaleTest::target(no));
    }
    // Columns: goods, price, quantity, amount, rate, status, note, cost.
    QStringList staged() {
        return rowTexts(QStringLiteral("select g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ghs_sn,ts_note,"
                                       "ts_cbj from jxc_tempspxf order by id"));
    }
    QStringList imported() {
        return rowTexts(QStringLiteral("select g_sn,ls_dj,ls_sl,ls_zje,ls_dzl,ls_cbj,ls_zcb,"
                                       "t_zp,t_ph,a_name from jxc_lsxssp where gl_djh=? order "
                                       "by id"),
                        {no});
    }

    QString no;
    SaleLineImportTarget target;
};

} // namespace

// Good rows, a name that differs, unknown goods, a missing or zero quantity or price, the
// same goods twice, a missing or unreadable rate: each row staged with its status and note;
// the import copies the rows of status 0 and 1 with their cost and clears the staging.
TEST_F(SaleImportTest, RowsAreStagedWithTheirStatusAndTheGoodOnesImported) {
    ImportSession session(target);
    // The last row repeats G1 and gives a rate that is not a number.
    ASSERT_TRUE(session.takeWorkbook({sheet({{"G1", "商品G1", "10", "0.9", "2", "甲"},
                                             {"G2", "别的名字", "30", "", "1", ""},
                                             {"G9' or '1'='1", "商品G9", "5", "1", "1", ""},
                                             {"X1", "商品X", "5", "1", "", ""},
                                             {"X2", "商品X", "5", "1", "0", ""},
                                             {"X3", "商品X", "", "1", "1", ""},
                                             {"X4", "商品X", "-5", "1", "1", ""},
                                             {"G1", "商品G1", "12", "折", "1", ""}})},
                                     prompt));
    session.stage();
    EXPECT_EQ(session.rows().size(), 8);
    // Only the first two rows are accepted.
    EXPECT_EQ(std::count_if(session.rows().cbegin(), session.rows().cend(),
                            [](const StagedRow& r) { return r.state == RowState::Refused; }),
              6);
    // Status 0 imports as is, and 1 (a differing name) still imports; every refused row has 2. The
    // first row's amount is 10 × 2 × 0.9 = 18. An empty or unreadable rate stages as 1, and a
    // missing quantity or price stages as 0. Cost is 10 for G1, 20 for G2 and 0 for unknown goods.
    EXPECT_EQ(staged(), (QStringList{QStringLiteral("G1 10 2 18 0.9 0 可顺利导入 10"),
                                     QStringLiteral("G2 30 1 30 1 1 商品名称和编号不一致 20"),
                                     QStringLiteral("G9' or '1'='1 5 1 5 1 2 商品不存在 0"),
                                     QStringLiteral("X1 5 0 0 1 2 数量不能为空 0"),
                                     QStringLiteral("X2 5 0 0 1 2 数量不能为零或负数 0"),
                                     QStringLiteral("X3 0 1 0 1 2 单价不能为空 0"),
                                     QStringLiteral("X4 -5 1 -5 1 2 单价不能为零或负数 0"),
                                     QStringLiteral("G1 12 1 12 1 2 该商品已存在 0")}));
    // Staging touches only the staging table.
    EXPECT_TRUE(imported().isEmpty()); // nothing is written before the import

    EXPECT_EQ(session.run(prompt), ImportOutcome::Done);
    EXPECT_EQ(target.importedNumber(), no);
    // The cost amount is cost × quantity: 10 × 2 = 20 for G1 and 20 × 1 = 20 for G2.
    EXPECT_EQ(imported(), (QStringList{QStringLiteral("G1 10 2 18 0.9 10 20  甲 admin"),
                                       QStringLiteral("G2 30 1 30 1 20 20   admin")}));
    EXPECT_EQ(prompt.last(), QStringLiteral("导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入2条\r\n\r\n"
                                            "失败6条\r\n\r\n重复的商品不能导入！"));
    EXPECT_TRUE(staged().isEmpty());
    // The due is the sum of the imported amounts: 18 + 30 = 48.
    EXPECT_EQ(saleTotals(no, 0).due, 48);
}

// A workbook whose only far cell stands at XFD1048576 says it has a million rows: the
// empty ones are passed over, neither staged nor counted. A workbook of Excel 4.0 is refused
// by its format and stages nothing.
TEST_F(SaleImportTest, EmptyRowsAreNotStagedWhateverTheSheetSays) {
    QTemporaryDir dir;
    const QString far = dir.filePath(QStringLiteral("far.xlsx"));
    // Besides the header and two goods rows, the sheet holds an empty row and one whose only
    // content is spaces; neither may be counted.
    biff::writeFile(far, zip::archive(zip::minimalXlsx(zip::sheetXml(zip::textRows(
                             {{"商品编号", "商品名称", "单价", "折扣", "数量", "备注"},
                              {"G1", "商品G1", "10", "", "2", ""},
                              {},
                              {"", "", "", "", "  ", ""},
                              {"G2", "商品G2", "30", "", "1", ""}},
                             true)))));
    ImportSession session(target);
    ASSERT_TRUE(session.openWorkbook(far, prompt));
    session.stage();
    EXPECT_EQ(session.rows().size(), 2);
    EXPECT_EQ(staged().size(), 2);
    EXPECT_EQ(session.run(prompt), ImportOutcome::Done);
    EXPECT_EQ(imported().size(), 2);
    EXPECT_EQ(prompt.last(), QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n"
                                            "失败0条\r\n\r\n重复的商品不能导入！"));

    const QString old = dir.filePath(QStringLiteral("old.xls"));
    // A file of two records that openWorkbook must refuse by its format, with a message naming
    // that format.
    biff::writeFile(old, biff::record(0x0409, QByteArray("\0\0\x10\0\0\0", 6)) +
                             biff::record(0x000A, {}));
    // Cleared so that last() is the message of this open alone.
    prompt.clear();
    EXPECT_FALSE(session.openWorkbook(old, prompt));
    EXPECT_TRUE(prompt.last().startsWith(
        QStringLiteral("无法读取Excel文件：这是Excel 4.0 工作表，请另存为")))
        << prompt.last().toStdString();
}

// With paraRoundTotals the amounts and cost amounts are rounded to two places.
TEST_F(SaleImportTest, RoundedTotalsTakeTwoPlaces) {
    // With 1.005 × 3 = 3.015, the line amount is rounded to 3.02 while ls_zhje keeps 3.015.
    setParameter(QStringLiteral("cs_zjews"), QStringLiteral("1"));
    setParameter(QStringLiteral("cs_jews"), QStringLiteral("0"));
    ImportSession session(target);
    ASSERT_TRUE(session.takeWorkbook({sheet({{"G1", "商品G1", "1.005", "", "3", ""}})}, prompt));
    session.stage();
    EXPECT_EQ(session.run(prompt), ImportOutcome::Done);
    EXPECT_EQ(rowTexts(QStringLiteral("select ls_zje,ls_zhje from jxc_lsxssp")),
              QStringList{QStringLiteral("3.02 3.015")});
}

// Letters in a price or quantity cell, an empty sheet and a file that is not a workbook each
// get a clear message and write nothing.
TEST_F(SaleImportTest, BadWorkbooksChangeNothing) {
    // The existing line makes the everyTable snapshot cover a sale that already has content.
    enterLine(no, QStringLiteral("G2"), 1, 30, 20);
    const QStringList before = everyTable();
    ImportSession session(target);
    // Row numbers in the message count the header as row 1, so the second data row is row 3.
    EXPECT_FALSE(session.takeWorkbook(
        {sheet({{"G1", "商品G1", "10", "1", "2", ""}, {"G2", "商品G2", "30", "1", "两", ""}})},
        prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("第3行的“数量”不是数字，不能进行导入操作！"));
    EXPECT_FALSE(session.takeWorkbook({sheet({{"G1", "商品G1", "十", "1", "2", ""}})}, prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("第2行的“单价”不是数字，不能进行导入操作！"));
    EXPECT_EQ(everyTable(), before);

    // An empty sheet is accepted here; it is refused only when run finds no rows.
    ASSERT_TRUE(session.takeWorkbook({sheet({})}, prompt));
    session.stage();
    EXPECT_TRUE(session.rows().isEmpty());
    EXPECT_EQ(session.run(prompt), ImportOutcome::NoRows);
    EXPECT_EQ(prompt.last(), QStringLiteral("模板中没有数据，不能进行导入操作！"));
    EXPECT_EQ(everyTable(), before);

    // Plain text under a workbook name, so opening it fails because of its content.
    QFile text(dataFile(QStringLiteral("sale.xlsx")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a workbook");
    text.close();
    EXPECT_FALSE(session.openWorkbook(text.fileName(), prompt));
    EXPECT_EQ(prompt.last(),
              QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"));
    EXPECT_EQ(everyTable(), before);
}

// A real workbook file: the first sheet's cells as numbers, the rate left empty.
TEST_F(SaleImportTest, ReadsTheFirstSheetOfAWorkbookFile) {
    const QString path = dataFile(QStringLiteral("sale.xlsx"));
    // The cells are written as numbers: 28.5 × 4 = 114, the empty rate stages as 1 and G2's cost
    // is 20.
    ASSERT_TRUE(writeSaleWorkbook(path, {{"G2", "商品G2", 28.5, 4}}));

    ImportSession session(target);
    ASSERT_TRUE(session.openWorkbook(path, prompt));
    session.stage();
    EXPECT_EQ(staged(), QStringList{QStringLiteral("G2 28.5 4 114 1 0 可顺利导入 20")});
    EXPECT_EQ(session.run(prompt), ImportOutcome::Done);
    EXPECT_EQ(lines(no), QStringList{QStringLiteral("G2 4 28.5 114 1 20")});
}

// An unsaved sale dated inside the settled period takes no lines; a sale whose date carries
// the time is stamped after the settlement on the settlement day itself.
TEST_F(SaleImportTest, TheSettledPeriodTakesNoLines) {
    // Settles the sale documents up to 2024-03-03.
    execSql(QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values "
                           "('2024-03-10','2024-03-03','商品销售单',0,0,0)"));
    struct Case {
        const char* timed; // paraSalesTimeToSecond
        const char* date;
        bool open;
    };
    // A date before the settlement is always refused. On the settlement day the sale is refused
    // unless its time is kept to the second, and a later date is open.
    const Case cases[] = {{"0", "2024-03-03", false},
                          {"1", "2024-03-02", false},
                          {"1", "2024-03-03", true},
                          {"0", "2024-03-04", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.timed) + " " + c.date);
        // The global parameter is set anew for each case before the session is built.
        paraSalesTimeToSecond = QString::fromLatin1(c.timed);
        DocTarget document = SaleTest::target(no);
        document.date = QString::fromLatin1(c.date);
        target.setDocument(document);
        prompt.clear();
        ImportSession session(target);
        ASSERT_TRUE(session.takeWorkbook({sheet({{"G1", "商品G1", "10", "", "2", ""}})}, prompt));
        session.stage();
        EXPECT_EQ(session.run(prompt), c.open ? ImportOutcome::Done : ImportOutcome::Refused);
        if (c.open) {
            // The lines go under a number of the document's date.
            const QString taken = target.importedNumber();
            // The number is XS followed by the date as yymmdd, so 2024-03-04 gives XS240304.
            EXPECT_TRUE(taken.startsWith(
                QStringLiteral("XS") + QString::fromLatin1(c.date).remove(QLatin1Char('-')).mid(2)))
                << taken.toStdString();
            EXPECT_EQ(
                rowTexts(QStringLiteral("select g_sn from jxc_lsxssp where gl_djh=?"), {taken}),
                QStringList{QStringLiteral("G1")});
        } else {
            EXPECT_EQ(prompt.last(), QStringLiteral("单据日期【") + document.date +
                                         QStringLiteral("】在已结算期间内（已结算至2024-03-03），"
                                                        "不能导入！"));
            EXPECT_TRUE(imported().isEmpty());
        }
        // Removes every line so the next case starts with an empty line table.
        execSql(QStringLiteral("delete from jxc_lsxssp"));
    }
}
