/*
 * Tests the stocktake import. Each sheet is built in memory or written as an .xlsx file and passed
 * to an ImportSession bound to a KcpdImportTarget. Calls go in a fixed order: takeWorkbook or
 * openWorkbook, then stage(), then run(). stage() writes one row per data row into jxc_tempspxf,
 * with a state code and a note. run() turns the accepted rows into jxc_kcpdsp lines under the
 * target's document number and empties the staging table. The fixture stocks G1 and G2 in the main
 * warehouse and G3 only in the second one, so a main-warehouse import refuses G3.
 */
#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "platform/workbook/Workbook.h"
#include "stock/KcdbImport.h"
#include "stock/KcpdImport.h"
#include "support/BiffWriter.h"
#include "support/ZipWriter.h"

#include <QTemporaryDir>
#include <algorithm>

namespace {

// The number the target starts from; a later test expects the import to move on to PD24030510002
// when another operator's lines already hold this one.
const QString kCount = QStringLiteral("PD24030510001");

// A first sheet of counted quantity and goods number; an empty text is an empty cell, a
// text that reads as a number is a number cell.
WorkbookSheet sheet(const QList<QStringList>& rows) {
    WorkbookSheet s;
    s.headers = {QStringLiteral("盘点数量"), QStringLiteral("商品编号")};
    for (const QStringList& r : rows) {
        QVariantList cells;
        for (const QString& c : r) {
            bool number = false;
            const double value = c.toDouble(&number);
            // Examples: "" gives a null cell, "12.5" gives the double 12.5, and "G1" fails the
            // conversion and stays a string.
            cells << (c.isEmpty() ? QVariant() : number ? QVariant(value) : QVariant(c));
        }
        s.appendRow(cells);
    }
    return s;
}

// The staged rows, a missing quantity as "-".
QStringList staged() {
    QStringList rows;
    // Column 5 (ghs_sn) shows 0 for a row that can be imported and 2 for a refused one, and ts_zje
    // shows the goods' book quantity; ts_sl is null when the quantity cell was empty.
    for (const QSqlRecord& r : selectRecords(QStringLiteral(
             "select g_sn,ts_sl,ts_dj,ts_zje,ghs_sn,ts_note from jxc_tempspxf order by id")))
        rows << QStringList{r.value(0).toString(),
                            r.isNull(1) ? QStringLiteral("-") : num(r.value(1)),
                            num(r.value(2)),
                            num(r.value(3)),
                            r.value(4).toString(),
                            r.value(5).toString()}
                    .join(QLatin1Char(' '));
    return rows;
}

QStringList lines(const QString& number) {
    // Lines in insertion order as operator, goods, counted quantity, book quantity, price and
    // amount.
    return rowTexts(QStringLiteral("select a_name,g_sn,pd_sl,kc_sl,pd_dj,pd_zje "
                                   "from jxc_kcpdsp where gl_djh=? order by id"),
                    {number});
}

} // namespace

// G1: 10 at 5.25 and G2: 10 at 8 in the main warehouse; G3 only in the second.
class KcpdImportTest : public StocktakeTest {
protected:
    void SetUp() override {
        StocktakeTest::SetUp();
        // G1 is received at 5.25; the row traces below take G2 at 8 with 10 on the books.
        receiveG1G2(5.25);
        // G3 exists only in kSecond, so any import into kMain refuses it as absent from the
        // warehouse.
        receive(QStringLiteral("CJ24030110003"), QStringLiteral("2024-03-01"), QStringLiteral("G3"),
                4, 2, kSecond);
        DocTarget document;
        document.number = kCount;
        document.date = QStringLiteral("2024-03-05");
        document.warehouse = kMain;
        // The document's warehouse decides which goods exist, so it is set before any session
        // stages rows.
        target.setDocument(document);
        // Cleared so that prompt.last() in each test comes from that test.
        prompt.clear();
    }

    KcpdImportTarget target;
};

TEST_F(KcpdImportTest, GoodRowsAreImportedAndBadOrRepeatedOnesRefused) {
    ImportSession session(target);
    ASSERT_TRUE(session.takeWorkbook({sheet({{"12.5", "G1"},
                                             {"", "G9"},
                                             {"-1", "G2"},
                                             {"3", "G3"},
                                             {"9", "g1"},
                                             {"", "G2"},
                                             {"7", "G2"},
                                             {"0", "G2"}})},
                                     prompt));
    session.stage();
    // The goods number is checked before the quantity, so G9 with no quantity is refused for its
    // number. "g1" matches G1 regardless of case. A G2 row counts as a duplicate only after an
    // earlier G2 row was accepted: the -1 and empty G2 rows do not block "7", but "7" blocks "0".
    // Refused rows still show the looked-up price and book quantity.
    EXPECT_EQ(staged(), (QStringList{QStringLiteral("G1 12.5 5.25 10 0 可顺利导入"),
                                     QStringLiteral("G9 - 0 0 2 商品编号不正确"),
                                     QStringLiteral("G2 -1 8 10 2 数量不能为负数"),
                                     QStringLiteral("G3 3 0 0 2 当前仓库中不存在该商品"),
                                     QStringLiteral("g1 9 5.25 10 2 商品编号重复"),
                                     QStringLiteral("G2 - 8 10 2 数量不能为空"),
                                     QStringLiteral("G2 7 8 10 0 可顺利导入"),
                                     QStringLiteral("G2 0 8 10 2 商品编号重复")}));
    // Six of the eight rows are refused; only G1 12.5 and G2 7 pass.
    EXPECT_EQ(std::count_if(session.rows().cbegin(), session.rows().cend(),
                            [](const StagedRow& r) { return r.state == RowState::Refused; }),
              6);

    // The amount is (counted − book) × price, so G2 gives (7 − 10) × 8 = −24.
    EXPECT_EQ(session.run(prompt), ImportOutcome::Done);
    EXPECT_EQ(target.importedNumber(), kCount);
    // The amount is rounded to 2 decimals by the database: 2.5 × 5.25 = 13.125.
    EXPECT_EQ(lines(kCount), (QStringList{QStringLiteral("admin G1 12.5 10 5.25 13.13"),
                                          QStringLiteral("admin G2 7 10 8 -24")}));
    // The totals count all eight sheet rows, refused ones included.
    EXPECT_EQ(prompt.last(),
              QStringLiteral("导入完毕\r\n\r\n共8条记录\r\n\r\n成功导入2条\r\n\r\n失败6条"));
    // A successful run leaves the staging table empty.
    EXPECT_EQ(staged(), QStringList());

    // Goods the stocktake counts already are refused by a second import.
    ASSERT_TRUE(session.takeWorkbook({sheet({{"11", "G1"}, {"1", "G3"}})}, prompt));
    session.stage();
    EXPECT_EQ(staged().value(0), QStringLiteral("G1 11 5.25 10 2 该商品已添加"));
}

TEST_F(KcpdImportTest, QuantityThatIsNoNumberRefusesTheSheet) {
    ImportSession session(target);
    // "inf" and "nan" read as numbers to a plain conversion; not to the import.
    for (const char* text : {"abc", "inf", "nan"}) {
        SCOPED_TRACE(text);
        // The whole sheet is refused at takeWorkbook, nothing is staged, and the message counts
        // the header, so the second data row is row 3.
        EXPECT_FALSE(session.takeWorkbook({sheet({{"1", "G1"}, {text, "G2"}})}, prompt));
        EXPECT_EQ(prompt.last(), QStringLiteral("第3行的“盘点数量”不是数字，不能进行导入操作！"));
        EXPECT_EQ(staged(), QStringList());
    }

    // A sheet with only its header row.
    ASSERT_TRUE(session.takeWorkbook({sheet({})}, prompt));
    session.stage();
    EXPECT_EQ(session.run(prompt), ImportOutcome::NoRows);
    EXPECT_EQ(prompt.last(), QStringLiteral("模板中没有数据，不能进行导入操作！"));
}

TEST_F(KcpdImportTest, NumberHeldByAnotherOperatorsLinesIsReplaced) {
    // A line saved under kCount by another operator makes that number taken.
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) "
                           "values (?,'G2',1,10,8,-72,'other')"),
            {kCount});
    ImportSession session(target);
    ASSERT_TRUE(session.takeWorkbook({sheet({{"12", "G1"}})}, prompt));
    session.stage();
    EXPECT_EQ(session.run(prompt), ImportOutcome::Done);
    // The import moves to the next serial, and G1 gets (12 − 10) × 5.25 = 10.5.
    EXPECT_EQ(target.importedNumber(), QStringLiteral("PD24030510002"));
    EXPECT_EQ(lines(QStringLiteral("PD24030510002")),
              QStringList{QStringLiteral("admin G1 12 10 5.25 10.5")});
}

// A workbook whose only far cell stands at XFD1048576 says it has a million rows: the
// stocktake and the transfer imports pass over the empty ones, neither staging nor counting
// them, and their counts say what was imported: a transfer row without a goods number is
// no success.
TEST_F(KcpdImportTest, EmptyRowsOfAFarCellWorkbookAreNotStaged) {
    QTemporaryDir dir;
    // Writes an .xlsx built by the zip helpers to a temporary file and returns its path.
    const auto write = [&dir](const char* name, const QList<QStringList>& rows) {
        const QString file = dir.filePath(QString::fromLatin1(name));
        biff::writeFile(file,
                        zip::archive(zip::minimalXlsx(zip::sheetXml(zip::textRows(rows, true)))));
        return file;
    };
    {
        ImportSession session(target);
        // The row {} and the row with an empty quantity and a blank goods number are skipped, so
        // only two rows are staged and counted.
        ASSERT_TRUE(session.openWorkbook(
            write("count.xlsx",
                  {{"盘点数量", "商品编号"}, {"12", "G1"}, {}, {"", " "}, {"7", "G2"}}),
            prompt));
        session.stage();
        EXPECT_EQ(staged(), (QStringList{QStringLiteral("G1 12 5.25 10 0 可顺利导入"),
                                         QStringLiteral("G2 7 8 10 0 可顺利导入")}));
        EXPECT_EQ(session.run(prompt), ImportOutcome::Done);
        EXPECT_EQ(prompt.last(),
                  QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入2条\r\n\r\n失败0条"));
    }
    {
        KcdbImportTarget transfer;
        DocTarget document;
        document.number = QStringLiteral("DB24030510001");
        document.date = QStringLiteral("2024-03-05");
        document.warehouse = kMain;
        transfer.setDocument(document);
        ImportSession session(transfer);
        ASSERT_TRUE(session.openWorkbook(
            write("transfer.xlsx", {{"商品编号", "商品名称", "单位", "规格", "单价", "数量"},
                                    {"G9", "无此商品", "", "", "", "1"},
                                    {},
                                    {"", "", "", "", "", "5"}}),
            prompt));
        session.stage();
        // Only the G9 row is staged; the row that holds only a quantity is not.
        EXPECT_EQ(session.rows().size(), 1);
        EXPECT_EQ(session.run(prompt), ImportOutcome::Done);
        // G9 is unknown, so no transfer line is written.
        EXPECT_EQ(rowTexts(QStringLiteral("select count(*) from jxc_dbsp")), QStringList{"0"});
        // The row with no goods number is not staged but still counts among the totals as a
        // failure, so the totals are 2 rows with 0 imported.
        EXPECT_EQ(prompt.last(),
                  QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入0条\r\n\r\n失败2条"));
    }
}

// A stocktake dated inside the settled period takes no lines.
TEST_F(KcpdImportTest, TheSettledPeriodTakesNoLines) {
    // Settles the stocktake kind up to the nj_year value 2024-03-05, which is the message's
    // settled-to date. A document dated on that same day is refused, so the bound is inclusive.
    execSql(QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values "
                           "('2024-03-10','2024-03-05','库存盘点单',0,0,0)"));
    ImportSession session(target);
    ASSERT_TRUE(session.takeWorkbook({sheet({{"12", "G1"}})}, prompt));
    session.stage();
    // Staging succeeds; the period check happens only at run(), which writes no line.
    EXPECT_EQ(session.run(prompt), ImportOutcome::Refused);
    EXPECT_EQ(prompt.last(), QStringLiteral("单据日期【2024-03-05】在已结算期间内（已结算至"
                                            "2024-03-05），不能导入！"));
    EXPECT_TRUE(lines(kCount).isEmpty());
}
