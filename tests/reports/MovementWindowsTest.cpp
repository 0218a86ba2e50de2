#include "MovementHistory.h"
#include "ReportWindowKeys.h"

#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DmQuery.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/grid/PagedQueryModel.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/workbook/Workbook.h"
#include "reports/ClassPanel.h"
#include "reports/CustomerPicker.h"
#include "reports/Jxchz.h"
#include "reports/JxchzLogic.h"
#include "reports/Jxcmx.h"
#include "reports/JxcmxLogic.h"
#include "reports/MovementWindow.h"
#include "reports/ReportKit.h"
#include "reports/Rktj.h"
#include "reports/Xsmltj.h"
#include "reports/XsmltjLogic.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

void typeMarch(DateEdit* from, DateEdit* to) {
    typeDate(from, QStringLiteral("2025-03-01"));
    typeDate(to, QStringLiteral("2025-03-31"));
    press(Qt::Key_F2);
}

class MovementWindowTest : public MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        canSeePurchasePrice = true;
        canSeeSalesPrice = true;
    }
};

// The window searched over March by keys, or over 所有时间 chosen from its period menu: an event
// posted as the search starts is handled while the grid still says it is counting, and the rows
// then come; `rows` the footer's record count under `counted` then, where given.
void searchLeavingTheWindowFree(MovementWindow& w, bool allTime, const QString& counted,
                                const QString& rows) {
    SCOPED_TRACE(
        (w.objectName() + (allTime ? QStringLiteral(" 所有时间") : QStringLiteral(" March")))
            .toStdString());
    if (!allTime) {
        typeDate(w.tdate1, QStringLiteral("2025-03-01"));
        typeDate(w.tdate2, QStringLiteral("2025-03-31"));
    }
    const auto* model = qobject_cast<const PagedQueryModel*>(w.cxGrid1->model());
    ASSERT_NE(model, nullptr);
    bool handled = false;
    bool countingThen = false;
    QMetaObject::invokeMethod(
        &w,
        [&] {
            handled = true;
            countingThen = model->isCounting() && model->rowCount() == 0;
        },
        Qt::QueuedConnection);
    if (allTime)
        w.btnDate->findChild<QMenu*>(QStringLiteral("PopupMenu_Date"))->actions().last()->trigger();
    else
        press(Qt::Key_F2);
    EXPECT_EQ(w.tdate1->date(), allTime ? QDate(2000, 1, 1) : QDate(2025, 3, 1));
    ASSERT_TRUE(
        waitUntil([&handled] { return handled; }, "the event posted as the search started"));
    EXPECT_TRUE(countingThen);
    EXPECT_TRUE(waitUntil([model] { return !model->isPreparing(); }, "the list read aside"));
    if (!rows.isEmpty()) {
        EXPECT_EQ(w.cxGrid1->footerText(counted), rows);
    }
    EXPECT_GT(w.cxGrid1->rowCount(), 0);
}

// The operator's scratch rows of the summary.
const QString kSummaryFigures = QStringLiteral(
    "select g_sn,hz_txt1,hz_txt2,id2,hz_flag,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,"
    "hz_glkc,hz_glkczje,a_name from jxc_jxchz order by a_name,g_sn,id2");

} // namespace

// 进销存汇总表 by keys: the month typed in, F2, 统计本期 unticked by the keyboard, one
// warehouse chosen; the footer totals the listed goods.
TEST_F(MovementWindowTest, SummaryWindowSumsThePeriod) {
    TF_Jxchz w;
    w.show();
    activate(&w);
    EXPECT_TRUE(w.chkPeriod->isChecked());
    EXPECT_EQ(w.comCk->itemText(0), QStringLiteral("所有仓库"));
    typeMarch(w.tdate1, w.tdate2);
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("g_sn")),
              QStringList({"00000000", "D", "G1", "G11"}));
    EXPECT_EQ(w.cxGrid1->footerText(QStringLiteral("g_name")), QStringLiteral("4"));
    EXPECT_EQ(w.cxGrid1->footerValue(QStringLiteral("glkc")).toDouble(), 11 + 24 + 12);
    tick(w.chkPeriod, false);
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("g_sn")),
              QStringList({"00000000", "C", "D", "G1", "G11"}));
    choose(w.comCk, 2); // 分仓库
    press(Qt::Key_F2);
    // C and the discount never were in 分仓库.
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("g_sn")), QStringList({"D", "G1", "G11"}));
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("glkc")), QStringList({"4", "4", "8"}));
}

// At cost 进销存汇总表 shows what the period revalued beside the closing (本期重估) and leaves the
// discount item out, saying so; every row and the footer add up. A return that left 分仓库
// without D's stock, which then holds no value, revalued 8.
TEST_F(MovementWindowTest, SummaryWindowAtCostShowsWhatWasRevalued) {
    post(QStringLiteral("ct"), QStringLiteral("CT25032500001"), QStringLiteral("2025-03-25"),
         QStringLiteral("D"), kBranch, -4, 7, QStringLiteral("100001"));
    execSql(QStringLiteral("update jxc_goodslist set gl_kczje=0 where gl_djh='CT25032500001'"));
    TF_Jxchz w;
    w.show();
    activate(&w);
    typeMarch(w.tdate1, w.tdate2);
    EXPECT_FALSE(w.cxGrid1->column(QStringLiteral("cgje"))->visible);
    EXPECT_FALSE(w.lblCostNote->isVisibleTo(&w));
    tick(w.chkCost, true);
    EXPECT_TRUE(w.cxGrid1->column(QStringLiteral("cgje"))->visible);
    EXPECT_TRUE(w.lblCostNote->isVisibleTo(&w));
    EXPECT_EQ(w.lblCostNote->text(), QStringLiteral("不含优惠商品"));
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("g_sn")), QStringList({"D", "G1", "G11"}));
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("cgje")), QStringList({"8", "0", "0"}));
    const auto footer = [&](const char* field) {
        return w.cxGrid1->footerValue(QString::fromLatin1(field)).toDouble();
    };
    EXPECT_NEAR(footer("gl_kczje") + footer("rkzje") - footer("ckzje") + footer("cgje"),
                footer("glkczje"), 0.000001);
    EXPECT_EQ(footer("cgje"), 8);
    tick(w.chkCost, false);
    EXPECT_FALSE(w.cxGrid1->column(QStringLiteral("cgje"))->visible);
    EXPECT_EQ(gridColumn(w.cxGrid1, QStringLiteral("g_sn")),
              QStringList({"00000000", "D", "G1", "G11"}));
}

// A summary of more goods than its grid holds: the count and the footer cover every goods
// item at once, and Ctrl+End reaches the last by number.
TEST_F(MovementWindowTest, SummaryOfManyGoodsHoldsOnlyItsFirstPages) {
    constexpr int kGoods = 1500;
    execSql(
        QStringLiteral(
            "with recursive n(i) as (select 1 union all select i+1 from n where i<%1) insert into "
            "jxc_goods (g_sn,g_name,gc_sn,dw_name,gg_name,color_name,g_kc,g_pjjj,g_jy) select "
            "'P'||(10000+i),'批量'||i,'1001','个','','',0,0,0 from n")
            .arg(kGoods));
    execSql(QStringLiteral(
        "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_dj,gl_sl,"
        "gl_zje,gl_kc,gl_kczje) select 'cj','CJ'||g_sn,'2025-03-12',g_sn,g_name,'100001',"
        "'主仓库',2,1,2,1,2 from jxc_goods where g_sn like 'P%'"));
    TF_Jxchz w;
    w.show();
    activate(&w);
    typeMarch(w.tdate1, w.tdate2);
    const auto* model = qobject_cast<const PagedQueryModel*>(w.cxGrid1->model());
    ASSERT_NE(model, nullptr);
    const int shown = kGoods + 4; // and the four goods of the fixture moved in March
    EXPECT_EQ(w.cxGrid1->rowCount(), shown);
    if (!onTestServer()) {
        EXPECT_LE(model->heldRows(), 1200);
    }
    EXPECT_EQ(w.cxGrid1->footerText(QStringLiteral("g_name")), QString::number(shown));
    EXPECT_EQ(w.cxGrid1->footerValue(QStringLiteral("glkc")).toDouble(), 11 + 24 + 12 + kGoods);
    focusOn(w.cxGrid1->view());
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.cxGrid1->currentRow(), shown - 1);
    EXPECT_EQ(variantText(w.cxGrid1->currentValue(QStringLiteral("g_sn"))),
              QStringLiteral("P%1").arg(10000 + kGoods));
}

// A movement search that reads the ledger (the month-end figures not built yet, as in the
// seconds after an upgrade) or seeks the detail's totals does so outside the window's thread, on
// a server set as on a file: an event posted as the search starts is handled while the grid
// still says it is counting, and the rows and footer then come as they would at once, over a
// month as over 所有时间.
TEST_F(MovementWindowTest, MovementSearchesLeaveTheWindowFreeWhileTheyRead) {
    {
        Transaction tx;
        MonthBalances::forgetFrom({});
        tx.commit();
    }
    MonthBalances::stopBuilding();
    {
        TF_Jxchz summary;
        summary.show();
        activate(&summary); // searches as it opens
        searchLeavingTheWindowFree(summary, false, QStringLiteral("g_name"), QStringLiteral("4"));
        EXPECT_EQ(gridColumn(summary.cxGrid1, QStringLiteral("g_sn")),
                  QStringList({"00000000", "D", "G1", "G11"}));
        searchLeavingTheWindowFree(summary, true, QStringLiteral("g_name"), {});
        // The figures read aside are those read in the window's thread.
        const QString& figures = kSummaryFigures;
        const QStringList aside = rowTexts(figures);
        EXPECT_GT(aside.size(), 4);
        EXPECT_EQ(summary.cxGrid1->footerText(QStringLiteral("g_name")),
                  QString::number(gridColumn(summary.cxGrid1, QStringLiteral("g_sn")).size()));
        collectMovementSummary(summary.filter(), operatorName);
        EXPECT_EQ(rowTexts(figures), aside);
    }
    {
        TF_Jxcmx detail;
        detail.show();
        activate(&detail);
        searchLeavingTheWindowFree(detail, false, QStringLiteral("gl_djh"), {});
        searchLeavingTheWindowFree(detail, true, QStringLiteral("gl_djh"), {});
    }
}

// Once the month-end figures are built, 进销存汇总表 over 所有时间 takes its movements from the
// kept running totals, and reads them outside the window's thread too: the window answers
// while the grid says it is counting, and the figures are those the window's thread collects.
TEST_F(MovementWindowTest, SummaryFromTheKeptFiguresLeavesTheWindowFree) {
    if (onTestServer())
        GTEST_SKIP() << "a server keeps no month-end figures";
    MonthBalances::startBuilding();
    MonthBalances::waitUntilBuilt();
    ASSERT_TRUE(MonthBalances::totalsCheaper(QDate(2000, 1, 1), Clock::today(), Clock::today()));
    TF_Jxchz summary;
    summary.show();
    activate(&summary);
    searchLeavingTheWindowFree(summary, true, QStringLiteral("g_name"), QStringLiteral("5"));
    EXPECT_EQ(gridColumn(summary.cxGrid1, QStringLiteral("g_sn")),
              QStringList({"00000000", "C", "D", "G1", "G11"}));
    const QStringList aside = rowTexts(kSummaryFigures);
    collectMovementSummary(summary.filter(), operatorName);
    EXPECT_EQ(rowTexts(kSummaryFigures), aside);
}

// A long report list totals its grid's footers as it first reads its rows: nothing is read
// again for them, so rows changed afterwards leave the footers as the search found them.
TEST_F(MovementWindowTest, AReportListTotalsItsFootersAsItFirstReadsItsRows) {
    execSql(QStringLiteral("create table t (id integer primary key, v real)"));
    execSql(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where "
                           "i<3000) insert into t select i,0.5 from n"));
    DataGrid grid;
    grid.setColumns(
        {GridColumn(QStringLiteral("id"), QStringLiteral("编号"), 60)
             .withFooter(SummaryKind::Count, QStringLiteral("记录数：")),
         GridColumn(QStringLiteral("v"), QStringLiteral("数量"), 60, QStringLiteral("#0.00"))
             .withFooter(SummaryKind::Sum, {}, QStringLiteral("#0.00"))});
    grid.setFooterVisible(true);
    openReportRowsInOrder(grid, F_DataModule->QueryTmp(),
                          QStringLiteral("select * from t order by id"), {});
    execSql(QStringLiteral("update t set v=0"));
    EXPECT_EQ(grid.rowCount(), 3000);
    EXPECT_EQ(grid.footerValue(QStringLiteral("v")).toDouble(), 1500);
}

// Without the purchase-price right the cost amounts and the cost box go; without both
// rights 打印 is disabled.
TEST_F(MovementWindowTest, SummaryWindowHidesWhatThePriceRightsHide) {
    canSeePurchasePrice = false;
    TF_Jxchz w;
    w.show();
    activate(&w);
    for (const char* f : {"gl_kczje", "rkzje", "glkczje"})
        EXPECT_FALSE(w.cxGrid1->column(QString::fromLatin1(f))->visible) << f;
    EXPECT_TRUE(w.cxGrid1->column(QStringLiteral("ckzje"))->visible);
    EXPECT_FALSE(w.chkCost->isVisibleTo(&w));
    EXPECT_FALSE(w.btnPrint->isEnabled());
}

// Opened for one goods item the detail matches its number exactly; 取消审核 on a posted
// receipt un-audits it and its rows leave the list.
TEST_F(MovementWindowTest, DetailOpensForOneGoodsAndCancelsAnAudit) {
    receive(QStringLiteral("CJ25032000009"), QStringLiteral("2025-03-20"), QStringLiteral("G1"), 3,
            6);
    TF_Jxcmx w;
    w.setRequest({QStringLiteral("G1"), QStringLiteral("苹果汁"), kMain, QDate(2025, 3, 1),
                  QDate(2025, 3, 31)});
    w.show();
    activate(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("商品库存明细表(苹果汁)"));
    EXPECT_TRUE(w.chkExact->isChecked());
    EXPECT_EQ(w.comCk->currentText(), QStringLiteral("主仓库"));
    const QStringList numbers = gridColumn(w.cxGrid1, QStringLiteral("gl_djh"));
    EXPECT_EQ(numbers.size(), 10);
    EXPECT_TRUE(numbers.contains(QStringLiteral("CJ25032000009")));
    EXPECT_FALSE(numbers.contains(QStringLiteral("SC25031300001"))); // G11's
    EXPECT_TRUE(w.btnSync->isEnabled());

    ASSERT_TRUE(w.cxGrid1->locate(QStringLiteral("gl_djh"), QStringLiteral("CJ25032000009")));
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    QTest::mouseClick(w.btnUnaudit, Qt::LeftButton);
    EXPECT_FALSE(
        gridColumn(w.cxGrid1, QStringLiteral("gl_djh")).contains(QStringLiteral("CJ25032000009")));
    EXPECT_EQ(getScalar(QStringLiteral("select j_status from jxc_jhd where gl_djh=?"),
                        {QStringLiteral("CJ25032000009")}),
              QStringLiteral("0"));
    // A row without a number (nothing to un-audit) says why and changes nothing: 所有时间
    // shows the opening row first; a settlement's carried row and an average-cost edit's row
    // name themselves.
    const auto unauditOpeningRow = [&] {
        w.btnDate->findChild<QMenu*>(QStringLiteral("PopupMenu_Date"))->actions().last()->trigger();
        EXPECT_EQ(w.tdate1->date(), QDate(2000, 1, 1));
        EXPECT_GT(w.cxGrid1->rowCount(), 0); // waits for the rows of the search
        QTableView* view = w.cxGrid1->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 1)).center());
        EXPECT_EQ(variantText(w.cxGrid1->currentValue(QStringLiteral("dnote"))),
                  QStringLiteral("期初数"));
        const QStringList before = rowTexts(QStringLiteral("select * from jxc_goodslist"));
        prompt.clear();
        QTest::mouseClick(w.btnUnaudit, Qt::LeftButton);
        EXPECT_EQ(rowTexts(QStringLiteral("select * from jxc_goodslist")), before);
        return prompt.texts();
    };
    EXPECT_EQ(unauditOpeningRow(), QStringList{QStringLiteral("该记录不是单据，不能取消审核！")});
    execSql(QStringLiteral("update jxc_goodslist set ghs_name='数据结算结转' where gl_flag='qc'"));
    EXPECT_EQ(unauditOpeningRow(),
              QStringList{QStringLiteral("“数据结算结转”的期初记录不是单据，不能取消审核！")});
    execSql(QStringLiteral("update jxc_goodslist set ghs_name='修改库存均价' where gl_flag='qc'"));
    EXPECT_EQ(unauditOpeningRow(),
              QStringList{QStringLiteral("“修改库存均价”的记录不是单据，不能取消审核！")});
}

// A month of thousands of rows: the detail holds the pages it shows, its footer counts and
// totals every row, and Ctrl+End reaches the last row of the list in its order.
TEST_F(MovementWindowTest, DetailOfALongMonthHoldsOnlyTheShownPages) {
    execSql(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i+1 from n where i<3000) insert "
        "into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,gl_dj,gl_sl,"
        "gl_zje,gl_kc,gl_kczje) select 'cj','CJ2503'||(10000+i),'2025-03-'||(10+i%18),case when "
        "i%3=0 then 'G11' else 'G1' end,'苹果汁',case when "
        "i%2=0 then '100001' else '100002' end,case when i%2=0 then '主仓库' else '分仓库' end,"
        "2,1,2,0,0 from n"));
    QVariantList binds;
    const QStringList all = rows(movementDetailSql({kFrom, kTo}, binds), binds, {"rksl"});
    ASSERT_GT(all.size(), 3000);
    double received = 0;
    for (const QString& row : all)
        received += row.toDouble();

    TF_Jxcmx w;
    w.show();
    activate(&w);
    typeMarch(w.tdate1, w.tdate2);
    const auto* model = qobject_cast<const PagedQueryModel*>(w.cxGrid1->model());
    ASSERT_NE(model, nullptr);
    // A server's list is read whole, sorted before its first row.
    const int held = onTestServer() ? int(all.size()) : 1200;
    EXPECT_EQ(w.cxGrid1->rowCount(), all.size());
    EXPECT_LE(model->heldRows(), held);
    EXPECT_EQ(w.cxGrid1->footerText(QStringLiteral("gl_djh")),
              QStringLiteral("记录数：%1").arg(all.size()));
    EXPECT_DOUBLE_EQ(w.cxGrid1->footerValue(QStringLiteral("rksl")).toDouble(), received);

    focusOn(w.cxGrid1->view());
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(w.cxGrid1->currentRow(), all.size() - 1);
    // The last by warehouse name, goods, date and id.
    EXPECT_EQ(variantText(w.cxGrid1->currentValue(QStringLiteral("gl_djh"))),
              getScalar(QStringLiteral("select gl_djh from jxc_goodslist where gl_kdrq>=? and "
                                       "gl_kdrq<=? order by ck_name desc,g_sn desc,gl_kdrq "
                                       "desc,id desc limit 1"),
                        {kFrom, kTo + QStringLiteral(" 23:59:59")}));
    EXPECT_LE(model->heldRows(), held);
}

// 入库统计表: a department picked through the typed partner field and F5, then 数据过滤,
// then the field emptied and queried again.
TEST_F(MovementWindowTest, ReceiptStatisticsPickAPartnerAndFilterTheRows) {
    TF_Rktj w;
    w.show();
    activate(&w);
    typeMarch(w.tdate1, w.tdate2);
    EXPECT_EQ(w.grid(0)->rowCount(), 3);
    EXPECT_EQ(w.grid(0)->footerText(QStringLiteral("gl_kdrq")), QStringLiteral("3"));
    typeInto(w.tghs, QStringLiteral("默认部门"));
    EXPECT_TRUE(w.partnerPanel->isVisible());
    press(Qt::Key_F5);
    EXPECT_FALSE(w.partnerPanel->isVisible());
    EXPECT_EQ(w.partner(), QStringLiteral("d100001"));
    EXPECT_EQ(gridColumn(w.grid(0), QStringLiteral("gl_djh")), QStringList{"SC25031300001"});
    typeInto(w.tghs, QString());
    press(Qt::Key_F2);
    EXPECT_EQ(w.grid(0)->rowCount(), 3);
    w.filterMenu->actions().at(1)->trigger(); // 采购入库单
    EXPECT_EQ(gridColumn(w.grid(0), QStringLiteral("gl_flag")), QStringList({"cj", "cj"}));
    press(Qt::Key_F2);
    EXPECT_EQ(w.grid(0)->rowCount(), 3);
}

// 销售毛利统计表 without the purchase-price right: the cost columns are gone from the grid,
// from what a print gets and from the exported workbook; the summary hides them too.
TEST_F(MovementWindowTest, MarginHidesCostsInGridPrintAndExport) {
    canSeePurchasePrice = false;
    TF_Xsmltj w;
    w.show();
    activate(&w);
    typeMarch(w.tdate1, w.tdate2);
    DataGrid* g = w.grid(0);
    EXPECT_EQ(g->rowCount(), 6);
    for (const char* f : {"gl_cbj", "glcbj", "xslr"})
        EXPECT_FALSE(g->column(QString::fromLatin1(f))->visible) << f;
    EXPECT_TRUE(g->column(QStringLiteral("gl_zje"))->visible);
    EXPECT_FALSE(w.btnPrint->isEnabled());
    const ReportTable printed = shownGridTable(*g);
    for (int r = 0; r < printed.rows.size(); ++r) {
        EXPECT_TRUE(printed.value(r, QStringLiteral("glcbj")).isNull());
        EXPECT_TRUE(printed.value(r, QStringLiteral("gl_cbj")).isNull());
    }
    const QString path = dataPath(QStringLiteral("tmp/margin.xlsx"));
    ASSERT_TRUE(g->exportToXlsx(path));
    const QStringList headers = readWorkbook(path).first().headers;
    EXPECT_TRUE(headers.contains(QStringLiteral("销售额")));
    EXPECT_FALSE(headers.contains(QStringLiteral("成本价")));
    EXPECT_FALSE(headers.contains(QStringLiteral("成本额")));

    QTest::mouseClick(w.tableButtons.at(1), Qt::LeftButton); // 汇总表
    EXPECT_EQ(w.currentGrid()->rowCount(), 4);
    EXPECT_FALSE(w.currentGrid()->column(QStringLiteral("glzcb"))->visible);
    EXPECT_FALSE(w.currentGrid()->column(QStringLiteral("zlr"))->visible);
    // The class applies once chosen in the panel: 食品 holds no goods of its own.
    QTest::mouseClick(w.tClass, Qt::LeftButton);
    ASSERT_TRUE(w.classPanel->isVisible());
    EXPECT_EQ(w.currentGrid()->rowCount(), 4);
}

// A 汇总表 of hundreds of groups: the first page comes goods item by goods item, newest goods
// number first; the count and the footer take in every group; Ctrl+End reaches the last.
TEST_F(MovementWindowTest, MarginSummaryOfManyGoodsCountsEveryGroup) {
    execSql(QStringLiteral(
        "with recursive n(i) as (select 100 union all select i+1 from n where i<399) insert into "
        "jxc_goods (g_sn,g_name,g_jm,gc_sn,dw_name,gg_name,color_name,g_bz,g_kc,g_pjjj,g_zdkc,"
        "g_jy) select 'L'||i,'长清单'||i,'L'||i,'1001','个','','','',0,0,0,0 from n"));
    execSql(
        QStringLiteral(
            "with recursive n(i) as (select 100 union all select i+1 from n where i<399) insert "
            "into "
            "jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,ghs_sn,ghs_name,gl_dj,"
            "gl_sl,gl_zje,gl_zcb,gl_lr,gl_kc,gl_kczje) select "
            "'xs','XS250325'||i,'2025-03-25','L'||i,"
            "'长清单'||i,?,'主仓库',case when i%2=0 then '100002' else '100003' end,'',1,2,i,i*0.5,"
            "i*0.5,0,0 from n"),
        {kMain});
    const LedgerReportFilter march{kFrom, kTo};
    QVariantList binds;
    const QStringList all = rows(marginSummarySql(march, binds), binds, {"g_sn", "zje"});
    ASSERT_EQ(all.size(), 304);
    double sales = 0;
    for (const QString& row : all)
        sales += row.section(QLatin1Char('/'), 1).toDouble();

    TF_Xsmltj w;
    w.show();
    activate(&w);
    QTest::mouseClick(w.tableButtons.at(1), Qt::LeftButton); // 汇总表
    typeMarch(w.tdate1, w.tdate2);
    DataGrid* g = w.currentGrid();
    EXPECT_EQ(variantText(g->value(0, QStringLiteral("g_sn"))), QStringLiteral("L399"));
    EXPECT_EQ(g->rowCount(), 304);
    // The footer the grid draws is filled once the count is in.
    EXPECT_TRUE(
        waitUntil([g] { return g->footerText(QStringLiteral("g_sn")) == QStringLiteral("304"); },
                  "the footer's count"));
    EXPECT_DOUBLE_EQ(g->footerValue(QStringLiteral("zje")).toDouble(), sales);
    focusOn(g->view());
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g->currentRow(), 303);
    EXPECT_EQ(variantText(g->currentValue(QStringLiteral("g_sn"))), QStringLiteral("D"));
}
