#include "DeptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "masterdata/goods/Spxxgl_Pic2.h"
#include "platform/Clock.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "production/Bmly.h"
#include "production/BmlyLogic.h"
#include "production/Bmly_Add.h"
#include "production/Bmly_Sele.h"
#include "production/ModiDateLy.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class BmlyWindowTest : public DeptTest {
protected:
    void SetUp() override {
        DeptTest::SetUp();
        execSql(QStringLiteral("update jxc_user set u_xs=1 where u_sn='100001'"));
    }
    void TearDown() override {
        window.reset();
        DeptTest::TearDown();
    }

    TF_Bmly& open() {
        window = std::make_unique<TF_Bmly>();
        window->resize(1366, 740);
        window->show();
        activate(window.get());
        return *window;
    }

    std::unique_ptr<TF_Bmly> window;
};

} // namespace

TEST_F(BmlyWindowTest, BarcodesPickerAndSaveMakeAPendingRequisitionForTheDepartment) {
    TF_Bmly& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("部门领用"));
    EXPECT_EQ(w.cxPage->count(), 4);
    EXPECT_EQ(w.cxPage->tabText(3), QStringLiteral("综合查询"));
    QStringList pendingItems;
    for (const QAction* a : w.pendingPopup->actions())
        if (a->isVisible())
            pendingItems << a->text();
    EXPECT_EQ(pendingItems,
              (QStringList{QStringLiteral("查看单据(&Y)"), QStringLiteral("单据审核(&Z)")}));
    EXPECT_EQ(w.comDept->currentText(), QStringLiteral("默认部门"));
    const QString number = shownNumber(w);
    ASSERT_TRUE(number.startsWith(QStringLiteral("LY")));

    // Two scans of G1: one line of 2 at its cost 5.
    focusOn(w.tSptm);
    type(QStringLiteral("G1"));
    press(Qt::Key_Return);
    type(QStringLiteral("G1"));
    press(Qt::Key_Return);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ly_sl,ly_dj,ly_zje,ly_flag from jxc_bmlysp")),
              QStringList{QStringLiteral("G1 2 5 10 1")});
    EXPECT_EQ(w.tsfje->text(), QStringLiteral("￥10.00"));
    EXPECT_FALSE(w.comCk->isEnabled());

    // F2: G2 through the line dialog, 3 at a typed 8.005, which the line takes as 8.01.
    focusOn(w.tnote);
    whenModal([&](QWidget* d) {
        auto* picker = qobject_cast<TF_Bmly_Add*>(d);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("领用商品添加"));
        EXPECT_EQ(picker->cxGridView->rowCount(), 2); // G3 has no stock
        type(QStringLiteral("G2"));
        press(Qt::Key_Return);
        whenModal([&](QWidget* l) {
            auto* line = qobject_cast<TF_Bmly_Sele*>(l);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->windowTitle(), QStringLiteral("领用商品设置"));
            EXPECT_EQ(line->gkc->text().toDouble(), 10);
            // F4 shows the goods' picture; Esc closes it.
            bool pictureShown = false;
            whenModal([&](QWidget* p) {
                pictureShown = qobject_cast<TF_Spxxgl_Pic2*>(p) != nullptr;
                press(Qt::Key_Escape);
            });
            press(Qt::Key_F4);
            EXPECT_TRUE(pictureShown);
            QTest::mouseClick(line->tsl, Qt::LeftButton);
            selectAll();
            type(QStringLiteral("11"));
            press(Qt::Key_F5); // more than the warehouse holds
            EXPECT_EQ(prompt.last(), QStringLiteral("领用数量不能大于库存数量，重新输入！"));
            selectAll();
            type(QStringLiteral("3"));
            // A cost typed with three decimals is rounded half up to the money decimals.
            QTest::mouseClick(line->priceEdit, Qt::LeftButton);
            selectAll();
            type(QStringLiteral("8.005"));
            press(Qt::Key_F5);
        });
        press(Qt::Key_F8);
        EXPECT_EQ(picker->cxGrid1View->rowCount(), 1);
        press(Qt::Key_F5);
    });
    press(Qt::Key_F2);
    EXPECT_EQ(rowTexts(QStringLiteral("select ly_dj,ly_zje from jxc_bmlysp where g_sn='G2'")),
              QStringList{QStringLiteral("8.01 24.03")});
    // The total is what the audit books: the goods leave at their cost, 3 x 8.
    EXPECT_EQ(w.tsfje->text(), QStringLiteral("￥34.00"));

    // The department: the second one by keys; then F5 saves after its question.
    choose(w.comDept, 1);
    prompt.script({Prompt::Answer::Yes});
    focusOn(w.tnote);
    type(QStringLiteral("车间领料"));
    press(Qt::Key_F5);
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,de_sn,ly_zje,ly_status,ly_flag,ly_note from "
                                      "jxc_bmlyd")),
              QStringList{number + QStringLiteral(" 100002 34.03 0 1 车间领料")});
    EXPECT_NE(shownNumber(w), QString()); // the next document starts
    EXPECT_EQ(w.tsfje->text(), QStringLiteral("￥0.00"));

    // The pending tab lists it; its audit posts it.
    w.cxPage->setCurrentIndex(1);
    EXPECT_EQ(w.pendingGrid->rowCount(), 1);
    EXPECT_EQ(w.btn_Check->text(), QStringLiteral("审核数据"));
    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(w.btn_Check, Qt::LeftButton);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("8 5"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("7 8"));

    // The fourth tab lists its lines with nothing returned or consumed yet.
    w.cxPage->setCurrentIndex(3);
    EXPECT_EQ(w.tab4Grid->rowCount(), 2);
    w.cxPage->setCurrentIndex(2);
    EXPECT_EQ(w.docsGrid->rowCount(), 1);
}

// Opening the window reads none of the query tab's lists: the tab searches when it is shown,
// and again for the department chosen there.
TEST_F(BmlyWindowTest, QueryTabSearchesWhenShownNotWhenTheWindowOpens) {
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    const QString number =
        QStringLiteral("LY") + Clock::today().toString(QStringLiteral("yyMMdd")) + "09001";
    requisitionLine(number, QStringLiteral("G1"), 2, today);
    ASSERT_EQ(saveDept(number, today), number); // for 生产部
    ASSERT_TRUE(bmly::checkDj(number, prompt));

    TF_Bmly& w = open();
    EXPECT_EQ(w.docsGrid->model(), nullptr);
    w.cxPage->setCurrentIndex(2);
    ASSERT_EQ(w.docsGrid->rowCount(), 1);
    choose(w.comDept3, w.comDept3->findText(QStringLiteral("默认部门")));
    EXPECT_EQ(w.docsGrid->rowCount(), 0);
    choose(w.comDept3, w.comDept3->findText(QStringLiteral("生产部")));
    EXPECT_EQ(w.docsGrid->rowCount(), 1);
}

// A requisition's line dialog, on the unsaved document and on the pending one, starts from the
// cost its grid shows, what the audit would book now: G1 scanned at its cost 5.00, then another
// operator's receipt of 10 at 6.00 dated before it makes 20 worth 110.00 (5.50 a unit).
TEST_F(BmlyWindowTest, LineDialogStartsFromTheCostTheAuditBooks) {
    canSeePurchasePrice = true;
    TF_Bmly& w = open();
    const QString number = shownNumber(w);
    focusOn(w.tSptm);
    type(QStringLiteral("G1"));
    press(Qt::Key_Return);
    ASSERT_EQ(rowTexts(QStringLiteral("select ly_dj from jxc_bmlysp")), QStringList{"5"});
    receive(QStringLiteral("CJ24030410101"), QStringLiteral("2024-03-04"), QStringLiteral("G1"), 10,
            6);

    const auto priceShown = [](QPushButton* button) {
        QString shown;
        whenModal([&](QWidget* l) {
            auto* line = qobject_cast<TF_Bmly_Sele*>(l);
            ASSERT_NE(line, nullptr);
            shown = line->priceEdit->text();
            press(Qt::Key_Escape);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        return shown;
    };
    focusOn(w.cxGridView);
    EXPECT_EQ(priceShown(w.btnModi), QStringLiteral("￥5.50"));

    prompt.script({Prompt::Answer::Yes});
    focusOn(w.tnote);
    press(Qt::Key_F5);
    w.cxPage->setCurrentIndex(1);
    ASSERT_TRUE(w.pendingGrid->locate(QStringLiteral("gl_djh"), number));
    ASSERT_EQ(w.pendingLinesGrid->rowCount(), 1);
    EXPECT_EQ(
        num(w.pendingLinesGrid->value(w.pendingLinesGrid->sourceRow(0), QStringLiteral("ly_dj"))),
        QStringLiteral("5.5"));
    focusOn(w.pendingLinesGrid);
    EXPECT_EQ(priceShown(w.btnTab2Modi), QStringLiteral("￥5.50"));
}
