#include "ProductionTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/Scrk.h"
#include "production/Scrk_Add.h"
#include "production/Scrk_Sele.h"
#include "production/Sctk.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

class ScrkWindowTest : public ProductionTest {
protected:
    void TearDown() override {
        receipts.reset();
        rework.reset();
        ProductionTest::TearDown();
    }

    template <class Window> Window& open(std::unique_ptr<Window>& window) {
        window = std::make_unique<Window>();
        window->resize(1366, 740);
        window->show();
        activate(window.get());
        return *window;
    }

    // A right click on a row of a grid, then the item of the menu it opened.
    static void rightClickThen(DataGrid& grid, int shownRow, QAction* item) {
        QTableView* view = grid.view();
        const QPoint at = view->visualRect(view->model()->index(shownRow, 1)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        menu->close();
        item->trigger();
    }

    std::unique_ptr<TF_Scrk> receipts;
    std::unique_ptr<TF_Sctk> rework;
};

} // namespace

// A receipt scanned twice and changed in the line dialog by a typed total, saved, audited
// from the pending list's menu, found in 单据表 and un-audited there.
TEST_F(ScrkWindowTest, ReceiptWalksItsMainPath) {
    execSql(QStringLiteral("update jxc_goods set g_pjjj=12.345 where g_sn='P1'"));
    // Totals rounded to whole units: a scan's first unit costs 12, the second one adds 12.35
    // (the unit cost, not rounded again).
    setParameter(QStringLiteral("cs_zjews"), QStringLiteral("1"));
    setParameter(QStringLiteral("cs_jews"), QStringLiteral("0"));
    TF_Scrk& w = open(receipts);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("生产入库"));
    EXPECT_EQ(w.cxPage->tabText(0), QStringLiteral("生产入库单"));
    EXPECT_EQ(w.cxPage->tabText(1), QStringLiteral("待审核入库单"));
    EXPECT_EQ(w.cxPage->tabText(2), QStringLiteral("生产入库查询"));
    EXPECT_TRUE(shownNumber(w).startsWith(QStringLiteral("SC")));
    EXPECT_EQ(w.comDept->itemText(w.comDept->count() - 1), QStringLiteral("添加新部门..."));
    EXPECT_FALSE(w.btnModi->isVisible());

    // Two scans: one line of 2 at the rounded average cost.
    ASSERT_TRUE(w.tSptm->hasFocus());
    type(QStringLiteral("NOPE"));
    press(Qt::Key_Return);
    EXPECT_EQ(prompt.last(), QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
    EXPECT_EQ(w.tSptm->text(), QStringLiteral("NOPE"));
    selectAll();
    type(QStringLiteral("69P1"));
    press(Qt::Key_Return);
    type(QStringLiteral("P1"));
    press(Qt::Key_Return);
    EXPECT_EQ(rowTexts(QStringLiteral("select sc_dj,sc_sl,sc_zje from jxc_scrksp")),
              QStringList{QStringLiteral("12.35 2 24.7")});
    EXPECT_TRUE(w.btnModi->isVisible());
    EXPECT_EQ(w.tsfje->value(), 24.7);

    // 修改: a total of 100 for 3 makes the unit cost 33.33; the total stays as typed.
    whenModal([&](QWidget* d) {
        auto* line = qobject_cast<TF_Scrk_Sele*>(d);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->windowTitle(), QStringLiteral("生产入库商品设置"));
        selectAll();
        type(QStringLiteral("3"));
        typeInto(line->tzje, QStringLiteral("100"));
        EXPECT_NEAR(line->priceEdit->value(), 33.3333, 1e-4);
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_EQ(rowTexts(QStringLiteral("select sc_dj,sc_sl,sc_zje from jxc_scrksp")),
              QStringList{QStringLiteral("33.33 3 100")});

    // Save with the quoted department.
    choose(w.comDept, w.comDept->findText(QStringLiteral("一'车间")));
    const QString number = shownNumber(w);
    prompt.script({Prompt::Answer::Yes});
    press(Qt::Key_F5);
    EXPECT_EQ(headerOf(number), QStringLiteral("0  100 100"));
    EXPECT_EQ(rowTexts(QStringLiteral("select de_sn from jxc_scrkd")), QStringList{kQuoted});
    EXPECT_NE(shownNumber(w), number);

    // The pending tab lists it with its department; its menu audits it.
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    EXPECT_EQ(w.pendingGrid->currentValue(QStringLiteral("de_name")).toString(),
              QStringLiteral("一'车间"));
    EXPECT_EQ(w.pendingLinesGrid->rowCount(), 1);
    prompt.script({Prompt::Answer::Yes});
    rightClickThen(*w.pendingGrid, 0, w.btnRChk);
    EXPECT_EQ(headerOf(number), QStringLiteral("1 admin 100 100"));
    EXPECT_EQ(stockOf(QStringLiteral("P1")), QStringLiteral("3 33.33"));
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);

    // 单据表 shows it; 汇总表 refuses the un-audit; 单据表 un-audits it.
    w.cxPage->setCurrentIndex(2);
    ASSERT_EQ(w.docsGrid->rowCount(), 1);
    EXPECT_EQ(w.queryKeyLabel->text(), QStringLiteral("单据编号信息："));
    EXPECT_EQ(w.docsGrid->currentValue(QStringLiteral("zsl")).toDouble(), 3);
    EXPECT_EQ(w.docLinesGrid->rowCount(), 1);
    QTest::mouseClick(w.rHzb, Qt::LeftButton, {}, QPoint(8, w.rHzb->height() / 2));
    ASSERT_EQ(w.summaryGrid->rowCount(), 1);
    EXPECT_EQ(w.queryKeyLabel->text(), QStringLiteral("商品名称编号："));
    EXPECT_EQ(w.gname->text(), QStringLiteral("一'车间--产品P1"));
    EXPECT_EQ(w.summaryLinesGrid->rowCount(), 1);
    QTest::mouseClick(w.btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("批量取消只能在单据表进行！\r\n\r\n"
                                            "（如需取消审核某个单据，请按右键！）"));
    QTest::mouseClick(w.rDjb, Qt::LeftButton, {}, QPoint(8, w.rDjb->height() / 2));
    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(w.btn_UnChk, Qt::LeftButton);
    EXPECT_EQ(headerOf(number), QStringLiteral("0  100 100"));
    EXPECT_EQ(w.docsGrid->rowCount(), 0);
    // No row of P1 is left: its stock row stands at its preset purchase price (none).
    EXPECT_EQ(stockOf(QStringLiteral("P1")), QStringLiteral("0 0"));
}

// Rework offers only what production receipts brought into its warehouse, and its audit
// refuses more than the warehouse holds.
TEST_F(ScrkWindowTest, ReworkPicksProducedGoodsAndIsRefusedBeyondStock) {
    produce(QStringLiteral("SC24030110001"), QStringLiteral("2024-03-01"), QStringLiteral("P2"), 2,
            5);
    TF_Sctk& w = open(rework);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("次品返工"));
    EXPECT_EQ(w.cxPage->tabText(1), QStringLiteral("待审核单据"));
    EXPECT_FALSE(w.RzPanel_Tm->isVisible());
    EXPECT_TRUE(shownNumber(w).startsWith(QStringLiteral("ST")));

    whenModal([&](QWidget* d) {
        auto* picker = qobject_cast<TF_Scrk_Add*>(d);
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->cxGridView->rowCount(), 1);
        EXPECT_EQ(picker->cxGridView->currentValue(QStringLiteral("g_sn")).toString(),
                  QStringLiteral("P2"));
        type(QStringLiteral("P2"));
        press(Qt::Key_Return);
        whenModal([&](QWidget* l) {
            auto* line = qobject_cast<TF_Scrk_Sele*>(l);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->windowTitle(), QStringLiteral("生产退库商品设置"));
            EXPECT_EQ(line->gkc->text().toDouble(), 2);
            selectAll();
            type(QStringLiteral("3"));
            press(Qt::Key_F5);
        });
        press(Qt::Key_F8);
        EXPECT_EQ(picker->cxGrid1View->rowCount(), 1);
        press(Qt::Key_F5);
    });
    w.cxPage->setCurrentIndex(1); // F2 opens the picker on every tab
    press(Qt::Key_F2);
    w.cxPage->setCurrentIndex(0);
    const QString number = shownNumber(w);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,sc_sl,sc_zje from jxc_scrksp where gl_djh=?"),
                       {number}),
              QStringList{QStringLiteral("P2 3 15")});
    prompt.script({Prompt::Answer::Yes});
    press(Qt::Key_F5);
    EXPECT_EQ(headerOf(number), QStringLiteral("0  -15 -15"));

    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(w.btn_Check, Qt::LeftButton);
    EXPECT_EQ(prompt.last(),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“P2”：不能退货！"));
    EXPECT_EQ(headerOf(number), QStringLiteral("0  -15 -15"));
    EXPECT_EQ(w.pendingGrid->rowCount(), 1);
}
