/*
 * Drives the stock transfer window TF_Kcdb and its dialogs with simulated keys and clicks. It
 * covers barcode entry, saving with F5, the pending and query tabs, the goods picker, the line
 * dialog, the advanced query, the hidden Excel line import and re-dating. Results are read back
 * from jxc_kcdbd, jxc_dbsp, the staging table jxc_tempspxf and the stock helpers, and messages
 * from the scripted prompt. Modal dialogs are answered by callbacks registered with whenModal
 * before the click that opens them; expectNoDialogAwaited is checked afterwards.
 */
#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/workbook/Workbook.h"
#include "stock/Kcdb.h"
#include "stock/KcdbImport.h"
#include "stock/Kcdb_Add.h"
#include "stock/Kcdb_Cx.h"
#include "stock/Kcdb_Sele.h"
#include "stock/ModiDate.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

namespace {

// All transfer lines in insertion order, as goods, quantity, price, sales price and amount.
QStringList transferLines() {
    return rowTexts(QStringLiteral("select g_sn,db_sl,db_dj,db_sj,db_zje from jxc_dbsp "
                                   "order by id"));
}

// A transfer line sheet: goods number, name, unit, size and model (规格), price, quantity.
WorkbookSheet sheet(const QList<QStringList>& rows) {
    // Builds an import sheet under the six headers. An empty cell becomes a null QVariant, numeric
    // text becomes a double and other text stays a string, so "1" and "2" arrive as numbers.
    WorkbookSheet s;
    s.headers = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                 QStringLiteral("规格型号"), QStringLiteral("单价"),     QStringLiteral("数量")};
    for (const QStringList& r : rows) {
        QVariantList cells;
        for (const QString& c : r) {
            bool number = false;
            const double value = c.toDouble(&number);
            cells << (c.isEmpty() ? QVariant() : number ? QVariant(value) : QVariant(c));
        }
        s.appendRow(cells);
    }
    return s;
}

} // namespace

// G1: 10 at 5 and G2: 10 at 8 in the main warehouse, with barcodes 6901 and 6902.
class KcdbWindowTest : public StocktakeTest {
protected:
    void SetUp() override {
        StocktakeTest::SetUp();
        receiveG1G2();
        // Each barcode is "690" followed by the goods number from its second character on (G1
        // gives 6901, G2 gives 6902), and every sales price becomes 9.
        execSql(QStringLiteral("update jxc_goods set g_sptm='690'||substr(g_sn,2),g_sj=9"));
        // Lets the price columns show in the window and dialogs.
        canSeePurchasePrice = true;
        prompt.clear();
    }
    void TearDown() override {
        // Destroys the window before the base tear-down runs.
        window.reset();
        StocktakeTest::TearDown();
    }

    // Replaces any earlier window, then shows and activates it so that the simulated keys reach
    // it.
    TF_Kcdb& open() {
        window = std::make_unique<TF_Kcdb>();
        window->show();
        activate(window.get());
        return *window;
    }

    std::unique_ptr<TF_Kcdb> window;
};

// Lines scanned in, saved pending, audited on the pending tab, seen in the three views and
// un-audited on the query tab.
TEST_F(KcdbWindowTest, ScannedTransferIsSavedAuditedAndUnaudited) {
    TF_Kcdb& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("库存调拨"));
    EXPECT_EQ(w.cxPage->tabText(0), QStringLiteral("库存调拨单"));
    EXPECT_EQ(w.cxPage->tabText(1), QStringLiteral("待审核调拨单"));
    EXPECT_EQ(w.cxPage->tabText(2), QStringLiteral("库存调拨查询"));
    EXPECT_EQ(w.comCk2->currentText(), QStringLiteral("二号仓"));
    EXPECT_TRUE(shownNumber(w).startsWith(QStringLiteral("DB")));
    EXPECT_TRUE(w.btnInOut->isHidden());
    // The panel item has a letter of its own beside 打印单据(&Z).
    emit w.cxGridView->contextMenuRequested(w.cxGridView->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(w.btnRPanel->text(), QStringLiteral("隐藏条码输入面板(&T)"));
    // Hides the popup and activates the window again so that typing goes to the barcode field.
    w.entryPopup->hide();
    activate(&w);
    focusOn(w.tSptm);
    ASSERT_EQ(focused(), w.tSptm);

    // Every scan appends a line of one unit; lines priced at the outbound warehouse's cost
    // keep it fixed.
    for (int i = 0; i < 3; ++i) {
        type(QStringLiteral("6901"));
        press(Qt::Key_Return);
    }
    type(QStringLiteral("6902"));
    press(Qt::Key_Return);
    EXPECT_EQ(transferLines(),
              (QStringList{QStringLiteral("G1 1 5 9 5"), QStringLiteral("G1 1 5 9 5"),
                           QStringLiteral("G1 1 5 9 5"), QStringLiteral("G2 1 8 9 8")}));
    // Once lines exist, the outbound warehouse can no longer be changed.
    EXPECT_FALSE(w.comCk->isEnabled());
    // A barcode the outbound warehouse does not hold.
    type(QStringLiteral("6903"));
    press(Qt::Key_Return);
    EXPECT_EQ(prompt.last(), QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
    // Clears the unmatched barcode before saving.
    selectAll();
    press(Qt::Key_Delete);

    const QString no = shownNumber(w);
    // F5 saves: the message reports the unaudited state, the entry grid empties, and the header is
    // pending from 100001 to 100002 with an empty note.
    press(Qt::Key_F5);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
    EXPECT_EQ(rowTexts(QStringLiteral("select ck_out,ck_in,db_status,db_note from jxc_kcdbd")),
              QStringList{QStringLiteral("100001 100002 0 ")});

    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    EXPECT_EQ(w.pendingLinesGrid->rowCount(), 4);
    prompt.clear();
    // btn_Check asks its question and then audits every pending transfer in the list.
    w.btn_Check->click();
    EXPECT_EQ(prompt.texts().value(0),
              QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n"
                             "（如需审核某个单据，请按右键！）"));
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    // Three G1 at 5 moved, so the second warehouse has 3 and main keeps 7.
    EXPECT_EQ(stockOf(QStringLiteral("G1"), kSecond), QStringLiteral("3 5"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("7 5"));

    w.cxPage->setCurrentIndex(2);
    ASSERT_EQ(w.docsGrid->rowCount(), 1);
    // The dcck column shows the outbound warehouse's name, not its code.
    EXPECT_EQ(variantText(w.docsGrid->currentValue(QStringLiteral("dcck"))),
              getScalar(QStringLiteral("select ck_name from jxc_ckxx where ck_sn='100001'")));
    EXPECT_EQ(w.docLinesGrid->rowCount(), 4);
    // The summary view has two goods rows; the first has a quantity of 3.
    w.rHzb->click();
    ASSERT_EQ(w.summaryGrid->rowCount(), 2);
    EXPECT_EQ(w.summaryGrid->value(w.summaryGrid->sourceRow(0), QStringLiteral("sl")).toDouble(),
              3);
    EXPECT_EQ(w.summaryLinesGrid->rowCount(), 3);
    // The un-audit is offered on the 单据表 only.
    w.btn_UnChk->click();
    EXPECT_EQ(prompt.last(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
    w.rMxb->click();
    EXPECT_EQ(w.detailsGrid->rowCount(), 4);
    // Back on the document view, the un-audit asks, removes the transfer from the list and returns
    // main G1 to 10 at 5.
    w.rDjb->click();
    w.btn_UnChk->click();
    EXPECT_EQ(prompt.last(), QStringLiteral("您的操作将取消当前选中的已审核单据：") + no +
                                 QStringLiteral("，确认吗？"));
    EXPECT_EQ(w.docsGrid->rowCount(), 0);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 5"));
}

TEST_F(KcdbWindowTest, SameWarehouseTwiceStopsSaveAndPrint) {
    TF_Kcdb& w = open();
    // The query tab's captions are the transfer's own.
    QStringList captions;
    // Collects the text of every label on the window.
    for (const QLabel* label : w.findChildren<QLabel*>())
        captions << label->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("查询日期：")));
    EXPECT_TRUE(captions.contains(QStringLiteral("单据详细信息：")));
    EXPECT_FALSE(captions.contains(QStringLiteral("单据的详细信息：")));
    type(QStringLiteral("6901"));
    press(Qt::Key_Return);
    focusOn(w.comCk2);
    // Up on the inbound combo makes it equal to the outbound one.
    press(Qt::Key_Up);
    ASSERT_EQ(w.comCk2->currentText(), w.comCk->currentText());
    press(Qt::Key_F5);
    EXPECT_EQ(prompt.last(), QStringLiteral("调出仓库与调入仓库不能相同！"));
    prompt.clear();
    // Printing runs the same same-warehouse check, and no header is written.
    w.btnPrin_X->trigger();
    EXPECT_EQ(prompt.last(), QStringLiteral("调出仓库与调入仓库不能相同！"));
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcdbd")), QStringLiteral("0"));
}

// The picker lists only what the outbound warehouse holds; goods below one unit are refused
// once for a whole add; the lines carry the goods' sales price.
TEST_F(KcdbWindowTest, PickerTakesOnlyGoodsTheWarehouseHolds) {
    // G3 gets 0.5 in main: the picker lists it, but it is below one unit.
    execSql(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn) values "
                           "(0.5,3,0,'G3',?)"),
            {kMain});
    TF_Kcdb& w = open();
    TF_Kcdb_Add picker(&w);
    // entryTarget hands the window's document to the picker.
    picker.FormActivate(w.entryTarget());
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("增加商品(库存调拨)"));
    ASSERT_EQ(picker.cxGridView->rowCount(), 3);
    picker.cxGridView->view()->selectAll();
    // Adding all three rows refuses G3 with a single message for the whole add; the other two
    // reach the chosen grid.
    picker.btnSeleClick();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("调拨数量不能大于库存数量，重新输入！")});
    EXPECT_EQ(picker.cxGrid1View->rowCount(), 2);
    // OK copies the chosen lines to the window's document, one unit each at the main cost with
    // sales price 9.
    picker.btnOKClick();
    EXPECT_EQ(picker.copiedTo(), shownNumber(w));
    EXPECT_EQ(transferLines(),
              (QStringList{QStringLiteral("G1 1 5 9 5"), QStringLiteral("G2 1 8 9 8")}));
}

// The line dialog: a quantity above the stock is refused; the sales price cannot be typed
// and, with the price rule "1", makes the amount.
TEST_F(KcdbWindowTest, LineDialogRefusesMoreThanTheStockAndPricesByTheRule) {
    // Under rule 1 the amount is based on the sales price.
    setParameter(QStringLiteral("cs_dbdj"), QStringLiteral("1"));
    // 1.005 is shown and used as 1.01.
    execSql(QStringLiteral("update jxc_goods set g_sj=1.005 where g_sn='G1'"));
    TF_Kcdb_Sele dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("商品信息(库存调拨)"));
    LineDialogContext c;
    c.mode = LineDialogMode::PickerAdd;
    c.goods = QStringLiteral("G1");
    c.target = {
        false, QStringLiteral("DB24030510001"), QStringLiteral("2024-03-05"), kMain, kSecond, 0};
    dialog.FormActivate(c);
    dialog.show();
    activate(&dialog);
    EXPECT_EQ(dialog.gkc->text(), QStringLiteral("10.00")); // the set's quantity decimals
    EXPECT_FALSE(dialog.tsj->isEnabled());
    EXPECT_TRUE(dialog.priceEdit->isHidden());
    selectAll();
    type(QStringLiteral("12"));
    // 12 is above the 10 held, so it is refused and nothing is written.
    press(Qt::Key_F5);
    EXPECT_EQ(prompt.last(), QStringLiteral("调拨数量不能大于库存数量，重新输入！"));
    EXPECT_FALSE(dialog.written());
    selectAll();
    type(QStringLiteral("3"));
    press(Qt::Key_F5);
    EXPECT_TRUE(dialog.written());
    // Staged as 3 at cost 5, with the sales price 1.01 in ts_cbj and the amount 3 × 1.01 = 3.03.
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ts_sl,ts_dj,ts_cbj,ts_zje from jxc_tempspxf")),
              QStringList{QStringLiteral("G1 3 5 1.01 3.03")});
}

// The advanced query filters the views; choosing a view clears the filters.
TEST_F(KcdbWindowTest, AdvancedQueryFiltersUntilAViewIsChosen) {
    TF_Kcdb& w = open();
    w.cxPage->setCurrentIndex(2);
    // Answers the query dialog. Its defaults are all warehouses and all handlers; two Down presses
    // on the inbound combo select the second warehouse, as the filter check below shows, and F5
    // confirms.
    whenModal([](QWidget* d) {
        auto* dialog = qobject_cast<TF_Kcdb_Cx*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->comCk->currentText(), QStringLiteral("所有仓库"));
        EXPECT_EQ(dialog->comUser->currentText(), QStringLiteral("所有经办人"));
        focusOn(dialog->comCk2);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        press(Qt::Key_F5);
    });
    // Opens the modal dialog handled above.
    w.btn_Cx->click();
    expectNoDialogAwaited();
    EXPECT_EQ(w.filters().in, kSecond);
    EXPECT_TRUE(w.filters().out.isEmpty());
    // Choosing a view clears the filters.
    w.rHzb->click();
    EXPECT_TRUE(w.filters().in.isEmpty());
}

// The line import is behind a hidden button; its rows are judged and the good ones priced.
TEST_F(KcdbWindowTest, HiddenLineImportStagesJudgesAndPricesTheRows) {
    TF_Kcdb& w = open();
    EXPECT_TRUE(w.btnInOut->isHidden());
    EXPECT_EQ(w.btnEImport->text(), QStringLiteral("从Excel导入库存调拨单(&E)"));
    // The import target writes into the window's current document.
    KcdbImportTarget target;
    target.setDocument(w.entryTarget());
    ImportSession session(target);
    // Seven sheet rows: a good G1, a blank row, G2 in a different unit, the unknown G9, G1 without
    // a quantity, G2 with 0, and a row with only a quantity.
    ASSERT_TRUE(session.takeWorkbook({sheet({{"G1", "商品G1", "个", "", "1", "2"},
                                             {"", "", "", "", "", ""},
                                             {"G2", "商品G2", "箱", "", "1", "3"},
                                             {"G9", "无此商品", "个", "", "1", "1"},
                                             {"G1", "商品G1", "个", "", "1", ""},
                                             {"G2", "商品G2", "个", "", "1", "0"},
                                             {"", "", "", "", "", "5"}})},
                                     prompt));
    // Staging judges each row: ts_dzl 0 is good, 1 is a warning that is still imported (the unit
    // mismatch), and 2 is refused. The blank row and the row without goods stage nothing.
    session.stage();
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ts_dzl,ts_note from jxc_tempspxf order by id")),
              (QStringList{QStringLiteral("G1 0 可顺利导入"), QStringLiteral("G2 1 单位不一致"),
                           QStringLiteral("G9 2 商品不存在"), QStringLiteral("G1 2 数量不能为空"),
                           QStringLiteral("G2 2 数量不能为零或负数")}));
    // Another operator's staged rows never go in.
    execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_sl,ts_dzl,a_name) values "
                           "('G2',7,0,'other')"));
    EXPECT_EQ(session.run(prompt), ImportOutcome::Done);
    EXPECT_EQ(target.importedNumber(), shownNumber(w));
    // At main costs, G1 is 2 × 5 = 10 and G2 is 3 × 8 = 24.
    EXPECT_EQ(transferLines(),
              (QStringList{QStringLiteral("G1 2 5 9 10"), QStringLiteral("G2 3 8 9 24")}));
    // The blank row is passed over; a row without a goods number wrote no line: a failure.
    EXPECT_EQ(prompt.last(),
              QStringLiteral("导入完毕\r\n\r\n共6条记录\r\n\r\n成功导入2条\r\n\r\n失败4条"));
}

// "更改日期" re-dates the pending transfer chosen through the shared re-dating dialog.
TEST_F(KcdbWindowTest, PendingTransferIsRedated) {
    TF_Kcdb& w = open();
    // Scans one G1 and saves it as pending.
    type(QStringLiteral("6901"));
    press(Qt::Key_Return);
    press(Qt::Key_F5);
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    EXPECT_TRUE(w.btn_Date->isVisible());
    EXPECT_EQ(w.btn_Date->text(), QStringLiteral("更改日期"));
    // A day three days before today.
    const QDate day = Clock::today().addDays(-3);
    whenModal([day](QWidget* d) {
        auto* dialog = qobject_cast<TF_ModiDate*>(d);
        ASSERT_NE(dialog, nullptr);
        focusOn(dialog->dateCg);
        selectAll();
        type(day.toString(QStringLiteral("yyyy-MM-dd")));
        press(Qt::Key_Tab);
        press(Qt::Key_F5);
    });
    w.btn_Date->click();
    expectNoDialogAwaited();
    // Re-dating renumbers the transfer: "DB", the new day as yyMMdd, then 10001.
    const QString moved =
        QStringLiteral("DB") + day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("10001");
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,db_dbrq from jxc_kcdbd")),
              QStringList{moved + QLatin1Char(' ') + day.toString(QStringLiteral("yyyy-MM-dd"))});
    // The lines follow the header to the new number.
    EXPECT_EQ(columnTexts(QStringLiteral("select distinct gl_djh from jxc_dbsp")),
              QStringList{moved});
}
