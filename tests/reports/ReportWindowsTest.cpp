#include "ReportWindowKeys.h"
#include "SalespersonHistory.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/QueryPeriod.h"
#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/CustomerPicker.h"
#include "reports/Kcbj.h"
#include "reports/Ywyxstj.h"
#include "reports/Ywyxstj_Cx.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Clicks the tab of that caption, as a person does.
void clickTab(QTabWidget* tabs, const QString& caption) {
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == caption) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return;
        }
    ADD_FAILURE() << "no tab " << caption.toStdString();
}

class SalespersonWindowTest : public SalespersonTest {};

} // namespace

// 业务员销售统计 driven by keys and clicks: the month typed in, a salesperson by the keyboard,
// the query dialog with a picked customer and a type, the sub-tabs, then the performance tab.
TEST_F(SalespersonWindowTest, WindowWalksBothTabs) {
    handoffText = QStringLiteral("李四");
    TF_Ywyxstj w;
    w.show();
    activate(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("业务员销售统计"));
    EXPECT_EQ(w.comYwy->currentText(), QStringLiteral("李四")); // handed over by the caller
    EXPECT_TRUE(handoffText.isEmpty());
    EXPECT_EQ(w.comYwy->itemText(0), QStringLiteral("所有员工"));
    EXPECT_EQ(w.comYwy->findText(QStringLiteral("王五")), -1); // disabled
    EXPECT_EQ(w.tdate1->date(), QDate(Clock::today().year(), Clock::today().month(), 1));
    EXPECT_FALSE(w.tkey->isVisible());

    typeDate(w.tdate1, QStringLiteral("2025-03-01"));
    typeDate(w.tdate2, QStringLiteral("2025-03-31"));
    EXPECT_EQ(w.tdate1->date(), QDate(2025, 3, 1));
    EXPECT_EQ(w.tdate2->date(), QDate(2025, 3, 31));
    press(Qt::Key_F2);
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("djh")), QStringList{"XS25030610001"});
    EXPECT_EQ(w.lblDj->text(), QStringLiteral("XS25030610001  李四  江南百货"));
    EXPECT_EQ(w.cxGrid2->rowCount(), 6);

    // 所有员工 by the keyboard.
    QTest::mouseClick(w.comYwy, Qt::LeftButton);
    press(Qt::Key_Escape); // the list's popup
    focusOn(w.comYwy);
    press(Qt::Key_Home);
    EXPECT_EQ(w.comYwy->currentText(), QStringLiteral("所有员工"));
    press(Qt::Key_F2);
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("djh")),
              QStringList({"XT25031210001", "XS25030610001", "XS25030510001"}));
    EXPECT_EQ(w.cxGrid1->footerText(QStringLiteral("djh")), QStringLiteral("记录数：3"));
    EXPECT_DOUBLE_EQ(w.cxGrid1->footerValue(QStringLiteral("yfje")).toDouble(), 2400);
    // Down shows the next document's lines.
    focusOn(w.cxGrid1->view());
    press(Qt::Key_Down);
    EXPECT_EQ(w.lblDj->text(), QStringLiteral("XS25030610001  李四  江南百货"));

    // 查询: 华北商贸 picked by typing and Enter, 退货单 by the keyboard, F5.
    whenModal([](QWidget* dialog) {
        auto* d = static_cast<TF_Ywyxstj_Cx*>(dialog);
        EXPECT_EQ(d->comCk->currentText(), QStringLiteral("所有仓库"));
        ASSERT_EQ(focused(), d->tkh);
        type(QStringLiteral("华北"));
        ASSERT_TRUE(d->RzPanel_Kh->isVisible());
        EXPECT_EQ(d->RzPanel_Kh->cxGrid->rowCount(), 1);
        press(Qt::Key_Return);
        EXPECT_EQ(d->tkh->text(), QStringLiteral("华北商贸"));
        EXPECT_FALSE(d->RzPanel_Kh->isVisible());
        focusOn(d->comType);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        EXPECT_EQ(d->comType->currentText(), QStringLiteral("退货单"));
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnQuery, Qt::LeftButton);
    expectNoDialogAwaited();
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("djh")), QStringList{"XT25031210001"});

    // 销售商品汇总 ignores the dialog's filters; the focused goods' sales lines below it.
    clickTab(w.cxPageControl2, QStringLiteral("销售商品汇总"));
    EXPECT_EQ(gridColumn(w.cxGrid3, QStringLiteral("g_sn")), QStringList({"A", "K1", "K2", "K3"}));
    EXPECT_EQ(w.lblGoods->text(), QStringLiteral("普通商品"));
    EXPECT_EQ(gridColumn(w.cxGrid4, QStringLiteral("gl_djh")),
              QStringList({"XS25030510001", "XS25030610001", "XT25031210001"}));
    // 查询 does nothing here.
    QTest::mouseClick(w.btnQuery, Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // 销售商品明细: the goods key; the customer and type of the dialog still hold.
    clickTab(w.cxPageControl2, QStringLiteral("销售商品明细"));
    ASSERT_TRUE(w.tkey->isVisible());
    QTest::mouseClick(w.tkey, Qt::LeftButton);
    type(QStringLiteral("普通"));
    press(Qt::Key_Return);
    EXPECT_EQ(gridColumn(w.cxGrid5, QStringLiteral("gl_djh")), QStringList{"XT25031210001"});
    // 查看单据 previews the return through its template, which the tests' program folder
    // lacks.
    QTest::mouseClick(w.btnView, Qt::LeftButton);
    EXPECT_TRUE(prompt.last().contains(QStringLiteral("xsth"))) << prompt.last().toStdString();

    // 业务员业绩统计: its own period, typed; F2 runs it there.
    clickTab(w.cxPageControl1, QStringLiteral("业务员业绩统计"));
    EXPECT_EQ(w.comYwy2->currentText(), QStringLiteral("所有员工"));
    EXPECT_NE(w.comYwy2->findText(QStringLiteral("王五")), -1); // disabled ones too
    typeDate(w.tdate3, QStringLiteral("2025-03-01"));
    typeDate(w.tdate4, QStringLiteral("2025-03-31"));
    press(Qt::Key_F2);
    EXPECT_EQ(gridColumn(w.cxGrid6, QStringLiteral("u_name")),
              QStringList({"默认员工", "张三", "李四", "王五"}));
    EXPECT_EQ(w.cxGrid6->footerText(QStringLiteral("u_name")), QStringLiteral("业务员数量:4"));
    EXPECT_DOUBLE_EQ(w.cxGrid6->footerValue(QStringLiteral("tcje")).toDouble(), 104.5);
    EXPECT_DOUBLE_EQ(w.cxGrid6->footerValue(QStringLiteral("wfje")).toDouble(), 550);
    focusOn(w.cxGrid6->view());
    press(Qt::Key_Down);
    EXPECT_EQ(w.lblYwy->text(), QStringLiteral("张三"));
    EXPECT_EQ(gridColumn(w.cxGrid7, QStringLiteral("hjje")), QStringList({"0", "900", "0"}));
    EXPECT_EQ(w.cxGrid7->footerText(QStringLiteral("kh_name")), QStringLiteral("客户合计：3"));

    // 查看单据 goes back to the documents.
    QTest::mouseClick(w.btnView2, Qt::LeftButton);
    EXPECT_EQ(w.cxPageControl1->currentWidget(), w.cxTabSheet1);
    EXPECT_EQ(w.cxPageControl2->currentWidget(), w.cxTabSheet3);

    press(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// 销售单据表's documents are read outside the window's thread: after F2 the list is still being
// read, and once it is in, with the window's events alone, the first document is focused and
// its lines shown.
TEST_F(SalespersonWindowTest, DocumentsReadAsideBringTheFirstDocumentsLines) {
    TF_Ywyxstj w;
    w.show();
    activate(&w);
    typeDate(w.tdate1, QStringLiteral("2025-03-01"));
    typeDate(w.tdate2, QStringLiteral("2025-03-31"));
    press(Qt::Key_F2);
    const DmQuery& list = F_DataModule->query(QStringLiteral("Q_Xstj"));
    EXPECT_TRUE(list.isPreparing());
    EXPECT_TRUE(w.lblDj->text().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !list.isPreparing(); }, "the documents read aside"));
    EXPECT_EQ(w.lblDj->text(), QStringLiteral("XT25031210001  张三  华北商贸"));
    EXPECT_EQ(gridColumn(w.cxGrid2, QStringLiteral("g_sn")), QStringList{"A"});
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("djh")),
              QStringList({"XT25031210001", "XS25030610001", "XS25030510001"}));
}

// 业务员业绩统计 is read outside the window's thread, as the tab opens and from its period menu's
// 所有时间: the list is still being read after the click, and once it is in, with the window's
// events alone, the first salesperson is focused and his customers are shown.
TEST_F(SalespersonWindowTest, PerformanceReadAsideBringsTheFirstSalespersonsCustomers) {
    TF_Ywyxstj w;
    w.show();
    activate(&w);
    const DmQuery& list = F_DataModule->query(QStringLiteral("Q_Xstj5"));
    const DmQuery& customers = F_DataModule->query(QStringLiteral("Q_Xstj6"));
    for (const bool allTime : {false, true}) {
        SCOPED_TRACE(allTime ? "所有时间" : "the tab opened");
        if (allTime)
            w.btnDate2->findChild<QMenu*>(QStringLiteral("PopupMenu_Date"))
                ->actions()
                .last()
                ->trigger();
        else
            clickTab(w.cxPageControl1, QStringLiteral("业务员业绩统计"));
        EXPECT_EQ(w.tdate3->date(), allTime ? QDate(2000, 1, 1) : firstOfMonth(Clock::today()));
        EXPECT_TRUE(list.isPreparing());
        EXPECT_TRUE(w.lblYwy->text().isEmpty());
        ASSERT_TRUE(waitUntil([&] { return !list.isPreparing(); }, "the performance read aside"));
        EXPECT_EQ(w.lblYwy->text(), QStringLiteral("默认员工"));
        ASSERT_TRUE(
            waitUntil([&] { return !customers.isPreparing(); }, "the customers read aside"));
        EXPECT_EQ(w.cxGrid7->footerText(QStringLiteral("kh_name")), QStringLiteral("客户合计：3"));
        EXPECT_EQ(gridColumn(w.cxGrid6, QStringLiteral("u_name")),
                  QStringList({"默认员工", "张三", "李四", "王五"}));
    }
}

// The price rights hide costs, sales amounts and margins.
TEST_F(SalespersonWindowTest, ColumnsFollowThePriceRights) {
    canSeePurchasePrice = false;
    canSeeSalesPrice = true;
    TF_Ywyxstj w;
    w.show();
    const auto shown = [](DataGrid* g, const char* field) {
        return g->column(QString::fromLatin1(field))->visible;
    };
    EXPECT_FALSE(shown(w.cxGrid2, "cbj"));
    EXPECT_TRUE(shown(w.cxGrid2, "zje"));
    EXPECT_FALSE(shown(w.cxGrid1, "lr"));
    EXPECT_TRUE(shown(w.cxGrid1, "yfje"));
    EXPECT_FALSE(shown(w.cxGrid5, "lrl"));
    w.hide();
    canSeePurchasePrice = true;
    canSeeSalesPrice = false;
    w.show();
    EXPECT_TRUE(shown(w.cxGrid2, "cbj"));
    EXPECT_FALSE(shown(w.cxGrid2, "zje"));
    EXPECT_FALSE(shown(w.cxGrid1, "yfje"));
    EXPECT_FALSE(shown(w.cxGrid3, "lr"));
    w.hide();
}

// 今日事件提醒 driven by keys and clicks: the alarm with its count, a key and a warehouse by
// the keyboard, then the customers who owe, a customer picked by typing and F5, and
// 查询全部客户.
TEST_F(ReportsTest, RemindersWindow) {
    addGoods(QStringLiteral("S1"), QStringLiteral("螺丝"), 5);
    addGoods(QStringLiteral("S2"), QStringLiteral("螺母"), 5);
    addGoods(QStringLiteral("S3"), QStringLiteral("垫片"), 10);
    receive(QStringLiteral("CJ25030110001"), QStringLiteral("2025-03-01"), QStringLiteral("S1"), 2,
            1);
    receive(QStringLiteral("CJ25030110002"), QStringLiteral("2025-03-01"), QStringLiteral("S2"), 8,
            1);
    receive(QStringLiteral("CJ25030110003"), QStringLiteral("2025-03-01"), QStringLiteral("S3"), 3,
            1, QStringLiteral("100002"));
    sell({QStringLiteral("XS25030210001"), QStringLiteral("2025-03-02"), QStringLiteral("100002"),
          QStringLiteral("100003"), QStringLiteral("100001"), 500, 0},
         {{QStringLiteral("S2"), 5, 100}});
    sell({QStringLiteral("XS25030210002"), QStringLiteral("2025-03-02"), QStringLiteral("100002"),
          QStringLiteral("100002"), QStringLiteral("100001"), 80, 20},
         {{QStringLiteral("S2"), 1, 80}});

    TF_Kcbj w;
    w.show();
    activate(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("今日事件提醒"));
    EXPECT_EQ(w.cxPageControl1->currentWidget(), w.cxTabSheet1);
    EXPECT_EQ(w.comCk->currentText(), QStringLiteral("所有仓库"));
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("g_sn")), QStringList({"S1", "S2", "S3"}));
    EXPECT_EQ(w.lblKc->text(), QStringLiteral("3 条"));
    // The count of customers owing shows before its tab is opened.
    EXPECT_EQ(w.lblQk->text(), QStringLiteral("2 条"));
    EXPECT_EQ(w.cxGrid1->footerText(QStringLiteral("g_sn")), QStringLiteral("商品合计："));
    EXPECT_EQ(w.cxGrid1->footerValue(QStringLiteral("g_name")).toInt(), 3);
    EXPECT_DOUBLE_EQ(w.cxGrid1->footerValue(QStringLiteral("kc")).toDouble(), 7);

    ASSERT_EQ(focused(), w.tkey);
    type(QStringLiteral("螺"));
    press(Qt::Key_F2);
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("g_sn")), QStringList({"S1", "S2"}));
    EXPECT_EQ(w.lblKc->text(), QStringLiteral("2 条"));
    selectAll();
    press(Qt::Key_Backspace);
    // 分仓库 by the keyboard runs the query at once.
    focusOn(w.comCk);
    press(Qt::Key_End);
    EXPECT_EQ(w.comCk->currentText(), QStringLiteral("分仓库"));
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("g_sn")), QStringList{"S3"});

    // Printing previews report/sjtxkc, which the tests' program folder lacks.
    QTest::mouseClick(w.btnPrint, Qt::LeftButton);
    EXPECT_TRUE(prompt.last().contains(QStringLiteral("sjtxkc"))) << prompt.last().toStdString();

    clickTab(w.cxPageControl1, QStringLiteral("我方收款提醒"));
    EXPECT_EQ(gridColumn(w.cxGrid2, QStringLiteral("kh_name")),
              QStringList({"华北商贸", "江南百货"}));
    EXPECT_EQ(w.lblQk->text(), QStringLiteral("2 条"));
    EXPECT_DOUBLE_EQ(w.cxGrid2->footerValue(QStringLiteral("k_ljje")).toDouble(), 560);

    QTest::mouseClick(w.tkh, Qt::LeftButton);
    type(QStringLiteral("江南"));
    ASSERT_TRUE(w.RzPanel_Kh->isVisible());
    EXPECT_EQ(w.RzPanel_Kh->cxGrid->rowCount(), 1);
    press(Qt::Key_F5);
    EXPECT_FALSE(w.RzPanel_Kh->isVisible());
    EXPECT_EQ(w.tkh->text(), QStringLiteral("江南百货"));
    EXPECT_EQ(gridColumn(w.cxGrid2, QStringLiteral("k_ljje")), QStringList{"500"});
    EXPECT_EQ(w.lblQk->text(), QStringLiteral("1 条"));

    // The picker button, Esc hides the panel; then 查询全部客户.
    QTest::mouseClick(w.btnKh, Qt::LeftButton);
    ASSERT_TRUE(w.RzPanel_Kh->isVisible());
    press(Qt::Key_Escape);
    EXPECT_FALSE(w.RzPanel_Kh->isVisible());
    EXPECT_TRUE(w.isVisible());
    QTest::mouseClick(w.btnKh, Qt::LeftButton);
    QTest::mouseClick(w.RzPanel_Kh->chkAll, Qt::LeftButton, {},
                      QPoint(8, w.RzPanel_Kh->chkAll->height() / 2));
    EXPECT_FALSE(w.RzPanel_Kh->isVisible());
    EXPECT_TRUE(w.tkh->text().isEmpty());
    EXPECT_EQ(w.cxGrid2->rowCount(), 2);

    // "全部客户" typed and F2 lists everyone too.
    QTest::mouseClick(w.tkh, Qt::LeftButton);
    selectAll();
    type(QStringLiteral("全部客户"));
    press(Qt::Key_Escape); // the picker the typing showed
    press(Qt::Key_F2);
    EXPECT_EQ(w.cxGrid2->rowCount(), 2);

    press(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}
