#include "ReceiptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "documents/DocLines.h"
#include "documents/LineEntry.h"
#include "documents/LineImport.h"
#include "documents/PickerScratch.h"
#include "engine/DiscountSpread.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "engine/Parameters.h"
#include "engine/PurchasePosting.h"
#include "platform/workbook/Workbook.h"
#include "purchasing/CgjhLogic.h"
#include "support/DatabaseProbe.h"

#include <QFile>
#include <QSqlRecord>
#include <algorithm>
#include <xlsxwriter.h>

namespace {

QStringList scratch() {
    return rowTexts(QStringLiteral("select a_name,g_sn,ts_sl,ts_dj from jxc_tempspxf order by id"));
}

QStringList lines(const QString& number) {
    return rowTexts(QStringLiteral("select a_name,g_sn,jh_sl,jh_dj,jh_zje,coalesce(t_ph,'') from "
                                   "jxc_jhsp where gl_djh=? order by id"),
                    {number});
}

WorkbookSheet sheet(const QList<QStringList>& rows) {
    WorkbookSheet s;
    s.headers = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                 QStringLiteral("数量"), QStringLiteral("备注")};
    for (const QStringList& r : rows) {
        QVariantList cells;
        for (const QString& c : r)
            cells << (c.isEmpty() ? QVariant() : QVariant(c));
        s.appendRow(cells);
    }
    return s;
}

} // namespace

// Five goods picked at once with two already there: one question decides for both.
TEST_F(ReceiptTest, PickerAsksTheDuplicateQuestionOncePerAdd) {
    const QString no = reserve();
    enterLine(no, QStringLiteral("G2"), 1, 20);
    DocTarget target;
    target.number = no;
    target.date = today();
    PickState first;
    EXPECT_TRUE(pickGoods(cgjhKind(), QStringLiteral("G4"), 3, target, first, prompt));

    const struct {
        Prompt::Answer answer;
        QStringList collected;
    } cases[] = {
        {Prompt::Answer::No, {"admin G4 3 40", "admin G1 2 10", "admin G3 2 30", "admin G5 2 50"}},
        {Prompt::Answer::Yes,
         {"admin G4 3 40", "admin G1 2 10", "admin G2 2 20", "admin G3 2 30", "admin G4 2 40",
          "admin G5 2 50"}},
    };
    for (const auto& c : cases) {
        clearTempLines();
        PickState again;
        EXPECT_TRUE(pickGoods(cgjhKind(), QStringLiteral("G4"), 3, target, again, prompt));
        prompt.clear();
        prompt.script({c.answer});
        PickState state;
        for (const char* g : {"G1", "G2", "G3", "G4", "G5"})
            pickGoods(cgjhKind(), QString::fromLatin1(g), 2, target, state, prompt);
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("该商品已添加，需要重复添加吗？")});
        EXPECT_EQ(scratch(), c.collected);
    }
}

// The picker's rows and its copy belong to the operator alone; the copy moves the document
// to a fresh number when only another operator's lines hold it.
TEST_F(ReceiptTest, PickerCopiesOnlyTheOperatorsRows) {
    const QString no = reserve();
    operatorName = QStringLiteral("zhang");
    enterLine(no, QStringLiteral("G5"), 1, 50);
    addScratch(cgjhKind(), LineValues{QStringLiteral("G3"), 30, 1, 30, {}, {}});
    operatorName = QStringLiteral("admin");
    DocTarget target;
    target.number = no;
    target.date = today();
    PickState state;
    pickGoods(cgjhKind(), QStringLiteral("G1"), 4, target, state, prompt);
    addScratch(cgjhKind(), LineValues{QStringLiteral("G2"), 21, 2, 42, QStringLiteral("急"), {}});
    const QString number = copyScratchToDocument(cgjhKind(), target, prompt);
    EXPECT_NE(number, no);
    EXPECT_EQ(lines(number), (QStringList{QStringLiteral("admin G1 4 10 40 "),
                                          QStringLiteral("admin G2 2 21 42 急")}));
    EXPECT_EQ(lines(no), QStringList{QStringLiteral("zhang G5 1 50 50 ")});
    EXPECT_EQ(scratch(), QStringList{QStringLiteral("zhang G3 1 30")});
}

TEST_F(ReceiptTest, LineEntryCouplesPriceQuantityAndAmount) {
    setParameter(QStringLiteral("cs_xsws"), 2);
    LineEntry e;
    e.load(10, 2);
    EXPECT_DOUBLE_EQ(e.amount(), 20);
    e.setQty(3);
    e.typeAmount(100);
    EXPECT_NEAR(e.price(), 33.3333333, 1e-6);
    EXPECT_DOUBLE_EQ(e.amount(), 100);
    const LineValues stored = e.stored(QStringLiteral("G1"), {});
    EXPECT_DOUBLE_EQ(stored.price, 33.33);
    EXPECT_DOUBLE_EQ(stored.amount, 100);
    // Reopened, the amount comes from the stored price again.
    e.load(stored.price, stored.qty);
    EXPECT_NEAR(e.amount(), 99.99, 1e-9);
    e.setPrice(5);
    EXPECT_DOUBLE_EQ(e.amount(), 15);

    setParameter(QStringLiteral("cs_zjews"), 1);
    setParameter(QStringLiteral("cs_jews"), 0);
    e.setPrice(2.4);
    EXPECT_DOUBLE_EQ(e.amount(), 7);
    e.typeAmount(10.4);
    EXPECT_DOUBLE_EQ(e.amount(), 10);
    e.setQty(0);
    e.typeAmount(8);
    EXPECT_DOUBLE_EQ(e.amount(), 0);
}

TEST_F(ReceiptTest, ImportStagesGoodAndBadRowsAndImportsTheGoodOnes) {
    LineImportTarget target(cgjhKind());
    ImportSession session(target);
    ASSERT_TRUE(session.takeWorkbook({sheet({{"G1", "商品G1", "10", "2", "甲"},
                                             {"G2", "别的名字", "20", "1", ""},
                                             {"G9", "商品G9", "5", "1", ""},
                                             {"G3", "商品G3", "5", "", ""},
                                             {"G4", "商品G4", "5", "0", ""},
                                             {"G1", "商品G1", "1", "1", ""},
                                             {"", "", "", "", ""}})},
                                     prompt));
    session.stage();
    // The empty last row is passed over: neither staged nor counted.
    EXPECT_EQ(session.rows().size(), 6);
    EXPECT_EQ(std::count_if(session.rows().cbegin(), session.rows().cend(),
                            [](const StagedRow& r) { return r.state == RowState::Refused; }),
              4);
    EXPECT_EQ(
        rowTexts(QStringLiteral("select ts_dzl,ts_note from jxc_tempspxf order by id")),
        (QStringList{QStringLiteral("0 可顺利导入"), QStringLiteral("1 商品名称和编号不一致"),
                     QStringLiteral("2 商品不存在"), QStringLiteral("2 数量不能为空"),
                     QStringLiteral("2 数量不能为零或负数"), QStringLiteral("2 该商品已存在")}));

    const QString no = reserve();
    DocTarget document;
    document.number = no;
    document.date = today();
    target.setDocument(document);
    EXPECT_EQ(session.run(prompt), ImportOutcome::Done);
    EXPECT_EQ(target.importedNumber(), no);
    EXPECT_EQ(lines(no), (QStringList{QStringLiteral("admin G1 2 10 20 甲"),
                                      QStringLiteral("admin G2 1 20 20 ")}));
    EXPECT_EQ(prompt.last(), QStringLiteral("导入完毕\r\n\r\n共6条记录\r\n\r\n成功导入2条\r\n\r\n"
                                            "失败4条\r\n\r\n重复的商品不能导入！"));
    EXPECT_EQ(scratch(), QStringList());

    // A price that is not a number ("inf" and "nan" neither) refuses the sheet and stages
    // nothing.
    addScratch(cgjhKind(), LineValues{QStringLiteral("G5"), 1, 1, 1, {}, {}});
    for (const char* price : {"abc", "inf", "nan"}) {
        SCOPED_TRACE(price);
        EXPECT_FALSE(session.takeWorkbook(
            {sheet({{"G1", "商品G1", "10", "2", ""}, {"G2", "商品G2", price, "1", ""}})}, prompt));
        EXPECT_EQ(prompt.last(), QStringLiteral("第3行的“单价”不是数字，不能进行导入操作！"));
        EXPECT_EQ(scratch(), QStringList{QStringLiteral("admin G5 1 1")});
    }

    session.reset();
    EXPECT_EQ(session.run(prompt), ImportOutcome::NoRows);
    EXPECT_EQ(prompt.last(), QStringLiteral("模板中没有数据，不能进行导入操作！"));
}

TEST_F(ReceiptTest, ImportReadsTheFirstSheetOfAWorkbook) {
    const QString path = dataFile(QStringLiteral("lines.xlsx"));
    lxw_workbook* book = workbook_new(path.toLocal8Bit().constData());
    lxw_worksheet* s = workbook_add_worksheet(book, nullptr);
    const char* titles[] = {"商品编号", "商品名称", "单价", "数量", "备注"};
    for (int c = 0; c < 5; ++c)
        worksheet_write_string(s, 0, lxw_col_t(c), titles[c], nullptr);
    worksheet_write_string(s, 1, 0, "G3", nullptr);
    worksheet_write_string(s, 1, 1, "商品G3", nullptr);
    worksheet_write_number(s, 1, 2, 12.5, nullptr);
    worksheet_write_number(s, 1, 3, 4, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    LineImportTarget target(cgjhKind());
    ImportSession session(target);
    ASSERT_TRUE(session.openWorkbook(path, prompt));
    session.stage();
    EXPECT_EQ(session.rows().size(), 1);
    EXPECT_EQ(scratch(), QStringList{QStringLiteral("admin G3 4 12.5")});

    QFile text(dataFile(QStringLiteral("lines.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a workbook");
    text.close();
    EXPECT_FALSE(session.openWorkbook(text.fileName(), prompt));
    EXPECT_EQ(prompt.last(),
              QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！"));
}

// A failure in the middle of the posting (the second ledger row cannot be written) leaves
// every table as it was before the audit: header, lines, ledger, stock, goods, payables.
TEST_F(ReceiptTest, AFailureMidAuditLeavesNoTrace) {
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 2, 10);
    enterLine(no, QStringLiteral("G2"), 3, 20);
    const qint64 id = save(no, 70, 0); // with a discount line of -10
    createFailingTrigger(QStringLiteral("fail_second"),
                         QStringLiteral("after insert on jxc_goodslist when (select count(*) "
                                        "from jxc_goodslist)>1"),
                         QStringLiteral("injected"));
    const QStringList before = snapshot();
    ReceiptAudit values;
    values.paid = 60;
    EXPECT_THROW(auditReceipt(id, values, prompt), DbError);
    EXPECT_EQ(snapshot(), before);
    EXPECT_THROW(checkDj(id), DbError);
    EXPECT_EQ(snapshot(), before);

    dropFailingTrigger(QStringLiteral("fail_second"));
    EXPECT_EQ(checkDj(id), no);
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("3 20"));
}

// Every way a line enters a receipt keeps its amount as the receipt shows it, to the amount
// decimals: 12.5 × 8.37 is 104.63 on the line and on its ledger row, and the due is the sum of
// the kept lines (119.92 here, where the unrounded products add up to 119.90).
TEST_F(ReceiptTest, LinesKeepTheirAmountsAsShownAndTheLedgerBooksThem) {
    setParameter(QStringLiteral("cs_xsws"), 2);
    const QString no = reserve();
    DocTarget target;
    target.number = no;
    target.date = today();

    // The line dialog: price × quantity, and a typed amount kept as typed, rounded.
    LineEntry e;
    e.load(8.37, 12.5);
    EXPECT_EQ(e.amount(), 104.63);
    addOwnLine(cgjhKind(), target, e.stored(QStringLiteral("G1"), {}));
    e.load(1, 7);
    e.typeAmount(10.005);
    EXPECT_EQ(e.amount(), 10.01);
    // The picker's line dialog, then its copy into the document.
    e.load(0.335, 3);
    EXPECT_EQ(e.amount(), 1.01);
    addScratch(cgjhKind(), e.stored(QStringLiteral("G2"), {}));
    // A scratch row holding an amount as older versions left it is kept as it is copied.
    addScratch(cgjhKind(), LineValues{QStringLiteral("G4"), 2.5, 1.5, 3.75, {}, {}});
    execSql(QStringLiteral("update jxc_tempspxf set ts_zje=3.745 where g_sn='G4'"));
    EXPECT_EQ(copyScratchToDocument(cgjhKind(), target, prompt), no);
    // The Excel import: 2.5 × 4.21 = 10.525.
    LineImportTarget import(cgjhKind());
    ImportSession session(import);
    ASSERT_TRUE(session.takeWorkbook({sheet({{"G3", "商品G3", "4.21", "2.5", ""}})}, prompt));
    session.stage();
    import.setDocument(target);
    EXPECT_EQ(session.run(prompt), ImportOutcome::Done);

    const QString lineAmounts =
        QStringLiteral("select jh_zje from jxc_jhsp where gl_djh=? order by id");
    EXPECT_EQ(storedNumbers(lineAmounts, {no}), (QList<double>{104.63, 1.01, 3.75, 10.53}));
    ReceiptTotals totals = receiptTotals(no, 0);
    EXPECT_EQ(totals.due, 119.92);

    EXPECT_EQ(checkDj(save(no, 0, 1)), no);
    EXPECT_EQ(storedNumbers(QStringLiteral("select j_yfje from jxc_jhd where gl_djh=?"), {no}),
              QList<double>{119.92});
    EXPECT_EQ(
        storedNumbers(QStringLiteral("select gl_zje from jxc_goodslist where gl_djh=? order by id"),
                      {no}),
        (QList<double>{104.63, 1.01, 3.75, 10.53}));
    EXPECT_EQ(supplierBalance(), QStringLiteral("119.92"));
}

// The discount spread over the lines (difference handling "0") keeps each line as shown and
// the due as their sum; with rounded totals a line is rounded to those decimals first.
TEST_F(ReceiptTest, TheDiscountSpreadKeepsTheLinesAsShown) {
    setParameter(QStringLiteral("cs_xsws"), 2);
    setParameter(QStringLiteral("cs_xsjgts"), QStringLiteral("0"));
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 12.5, 8.37);
    enterLine(no, QStringLiteral("G2"), 3, 0.335);
    enterLine(no, QStringLiteral("G3"), 2.5, 4.21);
    EXPECT_EQ(receiptTotals(no, 0).due, 116.17);
    balanceDiscount(receiptSpreadColumns(), no, 116, 116.17);
    // 0.17 over three lines: 0.05 off each, and the two cents left one a line.
    EXPECT_EQ(storedNumbers(
                  QStringLiteral("select jh_zje from jxc_jhsp where gl_djh=? order by id"), {no}),
              (QList<double>{104.57, 0.95, 10.48}));

    setParameter(QStringLiteral("cs_zjews"), 1);
    setParameter(QStringLiteral("cs_jews"), 3);
    EXPECT_EQ(lineAmount(8.37, 12.5), 104.63);
    setParameter(QStringLiteral("cs_jews"), 0);
    EXPECT_EQ(lineAmount(8.37, 12.5), 105);
    EXPECT_EQ(keptAmount(104.625), 104.63);
    // A statement keeps an amount as the program does.
    for (const double amount : {104.625, -104.625, 2.675, 0.005, 1.0 / 3}) {
        EXPECT_EQ(
            storedNumbers(QStringLiteral("select ") + keptAmountSql(QStringLiteral("?")), {amount}),
            QList<double>{keptAmount(amount)})
            << amount;
    }
}
