/*
 * Drives the TF_Kcpd stocktake window through keyboard and mouse helpers across its three tabs. A
 * whenModal handler is registered before the key or click that opens a modal dialog, because that
 * dialog blocks until the handler closes it. Each test opens the window itself, and TearDown
 * destroys it before the base fixture tears down. The tests cover the main path from picking to
 * saving, auditing and un-auditing; edits on the pending tab; refusals after another operator's
 * changes; cancelling documents after a stocktake; and the import dialog.
 */
#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/PendingDocs.h"
#include "engine/Globals.h"
#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/Kcpd.h"
#include "stock/KcpdAudit.h"
#include "stock/KcpdLogic.h"
#include "stock/Kcpd_Add.h"
#include "stock/Kcpd_Import.h"
#include "stock/Kcpd_Sele.h"
#include "stock/ModiDate.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <xlsxwriter.h>

namespace {

class KcpdWindowTest : public StocktakeTest {
protected:
    void SetUp() override {
        StocktakeTest::SetUp();
        receiveG1G2();
        prompt.clear();
    }
    void TearDown() override {
        // Destroyed first so that the window is gone before the base teardown runs.
        window.reset();
        StocktakeTest::TearDown();
    }

    TF_Kcpd& open() {
        window = std::make_unique<TF_Kcpd>();
        window->resize(1366, 740);
        window->show();
        activate(window.get());
        return *window;
    }

    static QString lastLog() {
        return getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1"));
    }

    // The picker through F2: G1 counted through the line dialog, then every goods listed
    // added at once (G1 again is refused), then confirmed with F5.
    void pickG1AndG2(TF_Kcpd& w, const QString& g1Count) {
        // Handlers are nested: the picker's handler registers the line dialog's handler before
        // pressing Return, which opens that dialog.
        focusOn(w.tnote);
        whenModal([&](QWidget* d) {
            auto* picker = qobject_cast<TF_Kcpd_Add*>(d);
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("盘点商品添加"));
            EXPECT_EQ(picker->cxGridView->rowCount(), 2); // G3 has no stock row here
            EXPECT_FALSE(picker->tsl->isVisible());
            type(QStringLiteral("G1"));
            press(Qt::Key_Return);
            whenModal([&](QWidget* l) {
                auto* line = qobject_cast<TF_Kcpd_Sele*>(l);
                ASSERT_NE(line, nullptr);
                EXPECT_EQ(line->windowTitle(), QStringLiteral("盘点商品设置"));
                EXPECT_EQ(line->gkc->text().toDouble(), 10);
                // The count starts at the book quantity, so selectAll is needed for the typed
                // count to replace 10.
                EXPECT_EQ(line->tsl->value(), 10); // starts at the book quantity
                EXPECT_FALSE(line->tzje->isVisible());
                selectAll();
                type(g1Count);
                press(Qt::Key_F5);
            });
            press(Qt::Key_F8);
            // After the line dialog, the chosen list holds G1.
            EXPECT_EQ(picker->cxGrid1View->rowCount(), 1);
            focusOn(picker->tkey);
            selectAll();
            // Clearing the key and pressing Return lists all goods; F8 then adds them all, G1 is
            // refused with the prompt below, and only G2 is added.
            press(Qt::Key_Backspace);
            press(Qt::Key_Return);
            selectAll();
            press(Qt::Key_F8);
            EXPECT_EQ(
                prompt.last(),
                QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
            EXPECT_EQ(picker->cxGrid1View->rowCount(), 2);
            press(Qt::Key_F5);
        });
        // F2 opens the picker, which the handler above then drives.
        press(Qt::Key_F2);
    }

    std::unique_ptr<TF_Kcpd> window;
};

} // namespace

// Goods counted through the picker and the line dialog, saved, audited on the pending tab,
// found in both views of the query tab, and un-audited there.
TEST_F(KcpdWindowTest, StocktakeWalksItsMainPath) {
    TF_Kcpd& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("库存盘点"));
    EXPECT_EQ(w.cxPage->tabText(0), QStringLiteral("库存盘点单"));
    EXPECT_EQ(w.cxPage->tabText(1), QStringLiteral("待审核盘点单"));
    EXPECT_EQ(w.cxPage->tabText(2), QStringLiteral("库存盘点查询"));
    EXPECT_EQ(w.btnAddOld->text(), QStringLiteral("产品添加(F2)"));
    const QString no = shownNumber(w);
    EXPECT_TRUE(no.startsWith(QStringLiteral("PD")));
    EXPECT_FALSE(w.btnModi->isVisible());
    EXPECT_FALSE(w.RzPanel_Tm->isVisible());
    EXPECT_TRUE(w.comCk->isEnabled());

    pickG1AndG2(w, QStringLiteral("12.5"));
    EXPECT_EQ(w.cxGridView->rowCount(), 2);
    // G2 was added at its book quantity 10, so 12.5 + 10 = 22.5 counted against 10 + 10 = 20 on
    // the books.
    EXPECT_EQ(w.tpdsl->value(), 22.5);
    EXPECT_EQ(w.tkcsl->value(), 20);
    EXPECT_FALSE(w.comCk->isEnabled()); // fixed while the stocktake has lines
    EXPECT_TRUE(w.btnModi->isVisible());

    // G2 counted again through the line dialog.
    w.cxGridView->locate(QStringLiteral("g_sn"), QStringLiteral("G2"));
    whenModal([](QWidget*) {
        selectAll();
        type(QStringLiteral("7"));
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    // G2 recounted to 7 gives 12.5 + 7 = 19.5. The amounts are (12.5 − 10) × 5 = 12.5 and (7 − 10)
    // × 8 = −24.
    EXPECT_EQ(w.tpdsl->value(), 19.5);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,pd_sl,kc_sl,pd_dj,pd_zje from jxc_kcpdsp "
                                      "order by id")),
              (QStringList{QStringLiteral("G1 12.5 10 5 12.5"), QStringLiteral("G2 7 10 8 -24")}));

    focusOn(w.tnote);
    type(QStringLiteral("月末"));
    // Queues a Yes for the confirmation that saving asks for.
    prompt.script({Prompt::Answer::Yes});
    press(Qt::Key_F5);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,pd_sl,kc_sl,pd_note,pd_status from jxc_kcpd")),
              QStringList{no + QStringLiteral(" 19.5 20 月末 0")});
    // Saving empties the grid, and the warehouse can be changed again.
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
    EXPECT_TRUE(w.comCk->isEnabled());

    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    // The difference is 19.5 − 20 = −0.5.
    EXPECT_EQ(w.pendingGrid->currentValue(QStringLiteral("cysl")).toDouble(), -0.5);
    EXPECT_EQ(w.pendingLinesGrid->rowCount(), 2);
    EXPECT_EQ(w.btn_Date->text(), QStringLiteral("更改日期"));
    QStringList popup;
    for (QAction* a : w.pendingPopup->actions())
        if (a->isVisible())
            popup << a->text();
    EXPECT_EQ(popup, (QStringList{QStringLiteral("查看单据(&X)"), QStringLiteral("删除单据(&Y)"),
                                  QStringLiteral("审核单据(&Z)")}));
    prompt.script({Prompt::Answer::Yes});
    w.btnRChk->trigger();
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    // Auditing sets stock to the counted quantities and keeps the prices.
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("12.5 5"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("7 8"));

    w.cxPage->setCurrentIndex(2);
    EXPECT_FALSE(w.rHzb->isVisible());
    EXPECT_EQ(w.queryKeyLabel->text(), QStringLiteral("单据编号信息："));
    ASSERT_EQ(w.docsGrid->rowCount(), 1);
    EXPECT_EQ(w.docLinesGrid->rowCount(), 2);
    QTest::mouseClick(w.rMxb, Qt::LeftButton);
    EXPECT_EQ(w.queryKeyLabel->text(), QStringLiteral("商品名称编号："));
    EXPECT_EQ(w.detailsGrid->rowCount(), 2);
    focusOn(w.queryKeyField);
    type(QStringLiteral("G2"));
    // In the details view the key filters by goods, so G2 leaves one line.
    press(Qt::Key_F2);
    EXPECT_EQ(w.detailsGrid->rowCount(), 1);
    QTest::mouseClick(w.btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
    // The goods search finds no number in the 单据表.
    QTest::mouseClick(w.rDjb, Qt::LeftButton);
    // Switching back to the documents view with "G2" still in the key field finds nothing, because
    // that view searches document numbers.
    EXPECT_EQ(w.docsGrid->rowCount(), 0);
    focusOn(w.queryKeyField);
    selectAll();
    press(Qt::Key_Backspace);
    press(Qt::Key_F2);
    ASSERT_EQ(w.docsGrid->rowCount(), 1);
    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(w.btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(w.docsGrid->rowCount(), 0);
    // Un-auditing restores G1's book quantity of 10.
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 5"));
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核库存盘点单：") + no);
}

// The pending tab changes a stocktake's lines, moves it to another date, and deletes it with
// its last line.
TEST_F(KcpdWindowTest, PendingStocktakeIsEditedRedatedAndDeleted) {
    TF_Kcpd& w = open();
    const QString no = shownNumber(w);
    // G1 counted 9 and G2 kept at 10 give 19 against 20.
    pickG1AndG2(w, QStringLiteral("9"));
    prompt.script({Prompt::Answer::Yes});
    focusOn(w.tnote);
    press(Qt::Key_F5);
    EXPECT_EQ(lastLog(), QStringLiteral("增加库存盘点单") + no + QStringLiteral("，共2种商品"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("lperiod"))->text(),
              QStringLiteral("查询日期："));
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);

    // 修改商品: the header's totals follow the line.
    w.pendingLinesGrid->locate(QStringLiteral("g_sn"), QStringLiteral("G1"));
    whenModal([](QWidget*) {
        selectAll();
        type(QStringLiteral("11"));
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnTab2Modi, Qt::LeftButton);
    // G1 changed to 11 gives 11 + 10 = 21.
    EXPECT_EQ(rowTexts(QStringLiteral("select pd_sl,kc_sl from jxc_kcpd")),
              QStringList{QStringLiteral("21 20")});

    // 更改日期: yesterday, with a number of that date.
    const QDate yesterday = Clock::today().addDays(-1);
    whenModal([&](QWidget* d) {
        auto* dialog = qobject_cast<TF_ModiDate*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->gldjh->text(), no);
        focusOn(dialog->dateCg);
        // Down on the day section moves the date back one day, and Tab leaves the field so the
        // dialog recomputes the number as the first serial, 10001, of that day.
        dialog->dateCg->setSelectedSection(QDateTimeEdit::DaySection);
        press(Qt::Key_Down);
        press(Qt::Key_Tab);
        EXPECT_EQ(dialog->gldjh->text(), QStringLiteral("PD") +
                                             yesterday.toString(QStringLiteral("yyMMdd")) +
                                             QStringLiteral("10001"));
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btn_Date, Qt::LeftButton);
    const QString moved = QStringLiteral("PD") + yesterday.toString(QStringLiteral("yyMMdd")) +
                          QStringLiteral("10001");
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,pd_rq from jxc_kcpd")),
              QStringList{moved + QLatin1Char(' ') + yesterday.toString(Qt::ISODate)});
    EXPECT_EQ(w.pendingGrid->currentValue(QStringLiteral("gl_djh")).toString(), moved);
    EXPECT_EQ(w.pendingLinesGrid->rowCount(), 2);

    // 删除商品 twice: the header goes with the last line.
    for (int i = 0; i < 2; ++i) {
        prompt.script({Prompt::Answer::Yes});
        QTest::mouseClick(w.btnDele, Qt::LeftButton);
    }
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcpd")), QStringLiteral("0"));
}

// Two pending stocktakes on the tab; another operator audits the first and deletes the
// second meanwhile. 修改商品 on the first and 删除商品 on the second change nothing, say why,
// and the list shows what is left.
TEST_F(KcpdWindowTest, PendingTabRefusesStocktakesAnotherOperatorAuditedOrDeleted) {
    TF_Kcpd& w = open();
    QStringList saved;
    for (const char* count : {"9", "11"}) {
        // The shown number is the one the next save uses.
        saved << shownNumber(w);
        pickG1AndG2(w, QString::fromLatin1(count));
        prompt.script({Prompt::Answer::Yes});
        focusOn(w.tnote);
        press(Qt::Key_F5);
    }
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 2);
    w.pendingGrid->locate(QStringLiteral("gl_djh"), saved.at(0));
    ASSERT_EQ(w.pendingLinesGrid->rowCount(), 2);

    // Audits the first stocktake as a different operator while the window still lists it as
    // pending.
    operatorName = QStringLiteral("zhang");
    ASSERT_TRUE(auditPendingStocktake(saved.at(0)));
    operatorName = QStringLiteral("admin");
    // A snapshot of all four lines: two per stocktake, in insertion order.
    const QStringList lines = rowTexts(QStringLiteral("select gl_djh,g_sn,pd_sl from jxc_kcpdsp "
                                                      "order by id"));

    w.pendingLinesGrid->locate(QStringLiteral("g_sn"), QStringLiteral("G1"));
    whenModal([](QWidget*) {
        selectAll();
        type(QStringLiteral("30"));
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnTab2Modi, Qt::LeftButton);
    // The edit is refused, and the list reloads to hold only the second stocktake.
    EXPECT_EQ(prompt.last(), kPendingDocumentGone);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    EXPECT_EQ(w.pendingGrid->currentValue(QStringLiteral("gl_djh")).toString(), saved.at(1));

    operatorName = QStringLiteral("zhang");
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(deletePendingDocument(kcpdKind(),
                                      getScalar(QStringLiteral("select id from jxc_kcpd where "
                                                               "gl_djh=?"),
                                                {saved.at(1)})
                                          .toLongLong(),
                                      prompt));
    operatorName = QStringLiteral("admin");
    // Cleared so that the message checked below comes from the click.
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(w.btnDele, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), kPendingDocumentGone);
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    // Only the audited stocktake's two lines remain, and G1 keeps 9 rather than 30.
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,g_sn,pd_sl from jxc_kcpdsp order by id")),
              lines.mid(0, 2));
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,pd_status from jxc_kcpd")),
              QStringList{saved.at(0) + QStringLiteral(" 1")});
}

// "取消盘点之后的全部单据" un-audits the receipt after the latest stocktake; outside the 单据表
// it says where it works.
TEST_F(KcpdWindowTest, CancellingDocumentsAfterTheStocktake) {
    // The stocktake is saved and audited directly; the receipt dated 2024-03-06 falls after it.
    countLine(QStringLiteral("PD24030510001"), QStringLiteral("G1"), 9);
    ASSERT_EQ(saveCount(QStringLiteral("PD24030510001"), QStringLiteral("2024-03-05")),
              QStringLiteral("PD24030510001"));
    ASSERT_TRUE(auditPendingStocktake(QStringLiteral("PD24030510001")));
    receive(QStringLiteral("CJ24030610001"), QStringLiteral("2024-03-06"), QStringLiteral("G2"), 1,
            8);
    TF_Kcpd& w = open();
    w.cxPage->setCurrentIndex(2);
    // The period runs from before the stocktake up to today, so the query lists the stocktake.
    w.setPeriod(QDate(2024, 1, 1), Clock::today());
    QTest::mouseClick(w.btnSearch3, Qt::LeftButton);
    ASSERT_EQ(w.docsGrid->rowCount(), 1);
    QTest::mouseClick(w.rMxb, Qt::LeftButton);
    QTest::mouseClick(w.btnUnChkAll, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
    QTest::mouseClick(w.rDjb, Qt::LeftButton);
    prompt.script({Prompt::Answer::Yes});
    // In the documents view, confirming un-audits the one receipt after the stocktake.
    QTest::mouseClick(w.btnUnChkAll, Qt::LeftButton);
    EXPECT_EQ(prompt.last(),
              QStringLiteral("取消审核完成，共1个单据，\r\n\r\n取消审核 1 个单据。"));
    EXPECT_EQ(getScalar(QStringLiteral("select j_status from jxc_jhd where gl_djh=?"),
                        {QStringLiteral("CJ24030610001")}),
              QStringLiteral("0"));
    EXPECT_EQ(w.docsGrid->rowCount(), 1); // the stocktake stays audited
}

// The import reads a workbook's counts into the unsaved stocktake of the chosen warehouse.
TEST_F(KcpdWindowTest, ImportDialogReadsCountsOfTheWarehouse) {
    const QString path = dataFile(QStringLiteral("counts.xlsx"));
    // A header row, then G1 counted 8 and G3 counted 3; this fixture never receives G3.
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "盘点数量", nullptr);
    worksheet_write_string(sheet, 0, 1, "商品编号", nullptr);
    worksheet_write_number(sheet, 1, 0, 8, nullptr);
    worksheet_write_string(sheet, 1, 1, "G1", nullptr);
    worksheet_write_number(sheet, 2, 0, 3, nullptr);
    worksheet_write_string(sheet, 2, 1, "G3", nullptr);
    // The file must be fully written before the dialog opens it.
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);

    TF_Kcpd& w = open();
    const QString no = shownNumber(w);
    whenModal([&](QWidget* d) {
        auto* dialog = qobject_cast<TF_Kcpd_Import*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("盘点数据导入"));
        EXPECT_EQ(dialog->lblCk->text(),
                  QStringLiteral("当前的盘点仓库是：") + w.comCk->currentText());
        ASSERT_TRUE(dialog->openWorkbook(path));
        // Stages both sheet rows; F5 then runs the import and closes the dialog.
        dialog->btnNext3Click();
        EXPECT_EQ(dialog->session().rows().size(), 2);
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnInOut, Qt::LeftButton);
    // G1 is imported and G3 is refused.
    EXPECT_EQ(prompt.last(),
              QStringLiteral("导入完毕\r\n\r\n共2条记录\r\n\r\n成功导入1条\r\n\r\n失败1条"));
    // The import fills the unsaved stocktake without changing its number: one line, counted 8
    // against 10 on the books.
    EXPECT_EQ(shownNumber(w), no);
    EXPECT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(w.tpdsl->value(), 8);
    EXPECT_EQ(w.tkcsl->value(), 10);
}
