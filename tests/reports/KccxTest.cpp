#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DataModule.h"
#include "dataaccess/DmQuery.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/PurchasePosting.h"
#include "engine/SalesPosting.h"
#include "platform/Numeric.h"
#include "platform/grid/PagedQueryModel.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "reports/Kccx.h"
#include "reports/KccxLogic.h"
#include "reports/Kccx_Hd.h"
#include "reports/Kccx_Jj.h"
#include "reports/Kccx_Js.h"
#include "reports/Kccx_Tb.h"
#include "reports/ReportQueries.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

const QString kW1 = QStringLiteral("100001");
const QString kW2 = QStringLiteral("100002");

// G1 (minimum stock 5, preset price 12): 10 at 5 in the first warehouse on 03-01, 30 at 7 in
// the second on 03-05, 8 sold from the first on 03-07 at 15:30; G2: 4 at 3 received and sold
// in the first; G3 without stock rows; G4 disabled with 6 at 2.
class KccxTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        execSql(QStringLiteral("update jxc_xtcs set cs_shdj='0',cs_kc=1,cs_xsws=2,cs_cbjs=2,"
                               "cs_zjews=0,cs_ys='1',cs_huojia='1'"));
        ASSERT_TRUE(loadParameters(prompt));
        execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values (?,'二号仓')"), {kW2});
        goods("G1", "螺丝", 5, 0);
        goods("G2", "螺母", 0, 0);
        goods("G3", "垫片", 0, 0);
        goods("G4", "旧件", 0, 1);
        receive("CJ24030110001", "2024-03-01", "G1", 10, 5, kW1);
        receive("CJ24030510001", "2024-03-05", "G1", 30, 7, kW2);
        sell("XS24030710001", "2024-03-07 15:30:00", "G1", 8, kW1);
        receive("CJ24030110002", "2024-03-01", "G2", 4, 3, kW1);
        sell("XS24030210001", "2024-03-02", "G2", 4, kW1);
        receive("CJ24030110003", "2024-03-01", "G4", 6, 2, kW1);
    }

    static void goods(const char* sn, const char* name, int minimum, int disabled) {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
                               "hj_name,gc_sn,g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,g_sj,g_zdkc,g_jy) "
                               "values (?,?,?,'个','','','','1000',0,0,0,0,0,12,?,?)"),
                {QString::fromLatin1(sn), QString::fromUtf8(name), QString::fromLatin1(sn), minimum,
                 disabled});
    }

    static void receive(const char* no, const char* date, const char* g, double qty, double price,
                        const QString& w) {
        execSql(QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,"
                               "j_note,a_name,j_status,j_jsfs,j_yhje) values (?,'100001',?,?,?,?,"
                               "'100001','','admin',1,0,0)"),
                {QString::fromLatin1(no), w, QString::fromLatin1(date), qty * price, qty * price});
        execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,t_ph) "
                               "values (?,?,?,?,?,'admin','')"),
                {QString::fromLatin1(no), price, qty, qty * price, QString::fromLatin1(g)});
        postPurchase(QString::fromLatin1(no));
    }

    static void sell(const char* no, const char* date, const char* g, double qty,
                     const QString& w) {
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,"
                               "u_sn,ls_note,a_name,ls_status,ls_jsfs,ls_yhje) values (?,'100001',"
                               "?,?,?,?,'100001','','admin',1,0,0)"),
                {QString::fromLatin1(no), w, QString::fromLatin1(date), qty * 10, qty * 10});
        execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,ls_cbj,ls_zcb,"
                               "ls_dzl,g_sn,a_name,t_ph,t_zp) values (?,10,?,?,0,0,1,?,'admin','',"
                               "'')"),
                {QString::fromLatin1(no), qty, qty * 10, QString::fromLatin1(g)});
        postSale(QString::fromLatin1(no));
    }

    // "g_sn kcsl cbjj kczje xszje" of every row of the current-stock query.
    static QStringList current(const CurrentStockFilter& f) {
        QVariantList binds;
        const QString sql = currentStockSql(f, binds);
        QStringList out;
        for (const QSqlRecord& r : selectRecords(sql, binds))
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.value(QStringLiteral("g_sn")).toString())
                       .arg(r.value(QStringLiteral("kcsl")).toDouble())
                       .arg(r.value(QStringLiteral("cbjj")).toDouble())
                       .arg(r.value(QStringLiteral("kczje")).toDouble())
                       .arg(r.value(QStringLiteral("xszje")).toDouble());
        return out;
    }

    static QStringList asOf(const QString& date, const QString& w, const QString& key = {}) {
        QVariantList binds;
        const QString sql = stockAsOfSql(date, w, {}, key, binds);
        QStringList out;
        for (const QSqlRecord& r : selectRecords(sql, binds))
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.value(QStringLiteral("g_sn")).toString())
                       .arg(r.value(QStringLiteral("gl_kc")).toDouble())
                       .arg(r.value(QStringLiteral("gl_pjjj")).toDouble())
                       .arg(r.value(QStringLiteral("gl_kczje")).toDouble());
        return out;
    }

    static CurrentStockFilter all() {
        CurrentStockFilter f;
        f.warehouse = QStringLiteral("-1");
        return f;
    }
};

TEST_F(KccxTest, CurrentStockPerWarehouseAndSummed) {
    // Over all warehouses: (2 x 5 + 30 x 7) / 32 = 6.875 -> 6.88, the value 10 + 210 held; G2
    // sums to 0 and shows the goods' average and no value; G3 has no stock row; G4 is disabled.
    EXPECT_EQ(current(all()), (QStringList{"G1 32 6.88 220 384", "G2 0 3 0 0"}));
    CurrentStockFilter one = all();
    one.warehouse = kW1;
    EXPECT_EQ(current(one), (QStringList{"G1 2 5 10 24", "G2 0 3 0 0"}));
    one.hideZero = true;
    EXPECT_EQ(current(one), QStringList{"G1 2 5 10 24"});
    CurrentStockFilter disabled = all();
    disabled.showDisabled = true;
    disabled.key = QStringLiteral("G4");
    EXPECT_EQ(current(disabled), QStringList{"G4 6 2 12 72"});
    CurrentStockFilter byName = all();
    byName.key = QStringLiteral("螺母");
    byName.classSn = QStringLiteral("1000");
    EXPECT_EQ(current(byName), QStringList{"G2 0 3 0 0"});
    byName.classSn = QStringLiteral("1001");
    EXPECT_TRUE(current(byName).isEmpty());
}

// Goods names are stored as typed: a key holding ' " % ; or _ finds the goods item of that
// very name, compared as it was stored, and a wildcard of the key matches only itself.
TEST_F(KccxTest, KeysFindGoodsNamesAsStored) {
    const QList<std::pair<const char*, const char*>> named{
        {"Q1", "5' 水管"}, {"Q2", "8\" 扳手"}, {"Q3", "100% 纯棉"},    {"Q4", "甲;乙"},
        {"Q5", "型_1"},    {"Q6", "型X1"},     {"Q7", "(大) 3.5-4/5"},
    };
    int no = 10001;
    for (const auto& [sn, name] : named) {
        goods(sn, name, 0, 0);
        const QByteArray number = "CJ240302" + QByteArray::number(no++);
        receive(number.constData(), "2024-03-02", sn, 1, 1, kW1);
    }
    for (const auto& [sn, name] : named) {
        SCOPED_TRACE(name);
        EXPECT_EQ(reportGoodsKey(QStringLiteral("  %1 ").arg(QString::fromUtf8(name))),
                  QString::fromUtf8(name));
        CurrentStockFilter f = all();
        f.key = QString::fromUtf8(name);
        QStringList found;
        for (const QString& row : current(f))
            found << row.section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(found, QStringList{QString::fromLatin1(sn)});
    }
}

TEST_F(KccxTest, TotalsAgreeWithTheLedger) {
    for (const QString& w : {kW1, kW2}) {
        CurrentStockFilter f = all();
        f.warehouse = w;
        f.showDisabled = true;
        QVariantList binds;
        const QString sql = currentStockSql(f, binds);
        const QSqlRecord totals =
            selectRecords(QStringLiteral("select sum(kcsl),sum(kczje) from (%1) t").arg(sql), binds)
                .first();
        const QSqlRecord ledger =
            selectRecords(QStringLiteral("select sum(gl_kc),sum(gl_kczje) from jxc_goodslist x "
                                         "where ck_sn=? and g_sn<>'00000000' and id=(select "
                                         "y.id from jxc_goodslist y where y.g_sn=x.g_sn and "
                                         "y.ck_sn=x.ck_sn order by y.gl_kdrq desc,y.id desc "
                                         "limit 1)"),
                          {w})
                .first();
        EXPECT_DOUBLE_EQ(totals.value(0).toDouble(), ledger.value(0).toDouble()) << w.toStdString();
        EXPECT_DOUBLE_EQ(totals.value(1).toDouble(), ledger.value(1).toDouble()) << w.toStdString();
    }
}

// Uneven receipts and partial issues: the stock value shown is the money the ledger holds (a
// sale takes out its share of the value, not its quantity at the rounded average), in each
// warehouse and summed over them, and the average over all warehouses is that value over the
// quantity. The second tab shows the same value for the same day.
TEST_F(KccxTest, StockValueIsWhatTheLedgerHolds) {
    goods("G5", "铆钉", 0, 0);
    receive("CJ24040110001", "2024-04-01", "G5", 1000, 1.5, kW1);
    receive("CJ24040110002", "2024-04-01", "G5", 1, 6, kW1);
    sell("XS24040210001", "2024-04-02", "G5", 333, kW1); // 333 x 1506 / 1001 = 501.00 out
    receive("CJ24040110003", "2024-04-01", "G5", 2, 1, kW2);
    receive("CJ24040110004", "2024-04-01", "G5", 1, 2, kW2);
    sell("XS24040210002", "2024-04-02", "G5", 1, kW2); // 4 / 3 = 1.33 out
    CurrentStockFilter f = all();
    f.key = QStringLiteral("G5");
    f.warehouse = kW1;
    EXPECT_EQ(current(f), QStringList{"G5 668 1.5 1005 8016"});
    f.warehouse = kW2;
    EXPECT_EQ(current(f), QStringList{"G5 2 1.34 2.67 24"}); // 2.67 / 2 = 1.335
    // 1007.67 / 670 = 1.504 -> 1.50.
    f.warehouse = QStringLiteral("-1");
    EXPECT_EQ(current(f), QStringList{"G5 670 1.5 1007.67 8040"});
    EXPECT_EQ(asOf(QStringLiteral("2024-04-30"), kW1, QStringLiteral("G5")),
              QStringList{"G5 668 1.5 1005"});

    // The footer over all warehouses: the sum of every pair's value.
    QVariantList binds;
    const QString sql = currentStockSql(all(), binds);
    const double footer =
        getScalar(QStringLiteral("select sum(kczje) from (%1) t").arg(sql), binds).toDouble();
    const double held =
        getScalar(QStringLiteral("select sum(gl_kczje) from jxc_goodslist x join jxc_goods g on "
                                 "g.g_sn=x.g_sn where g.g_jy=0 and x.id=(select y.id from "
                                 "jxc_goodslist y where y.g_sn=x.g_sn and y.ck_sn=x.ck_sn order "
                                 "by y.gl_kdrq desc,y.id desc limit 1)"))
            .toDouble();
    EXPECT_TRUE(sameAt(footer, held, 2)) << footer << " " << held;
    EXPECT_TRUE(sameAt(footer, 1227.67, 2)) << footer;
}

TEST_F(KccxTest, StockAsOfADay) {
    EXPECT_EQ(asOf(QStringLiteral("2024-02-29"), kW1), QStringList{});
    EXPECT_EQ(asOf(QStringLiteral("2024-03-01"), kW1), (QStringList{"G1 10 5 50", "G2 4 3 12"}));
    // The sale at 15:30 belongs to its day; disabled goods are left out.
    EXPECT_EQ(asOf(QStringLiteral("2024-03-07"), kW1), (QStringList{"G1 2 5 10", "G2 0 3 0"}));
    EXPECT_EQ(asOf(QStringLiteral("2024-03-06"), kW1), (QStringList{"G1 10 5 50", "G2 0 3 0"}));
    EXPECT_EQ(asOf(QStringLiteral("2024-03-04"), kW2), QStringList{});
    EXPECT_EQ(asOf(QStringLiteral("2024-03-05"), kW2), QStringList{"G1 30 7 210"});
    EXPECT_EQ(asOf(QStringLiteral("2024-03-31"), kW2, QStringLiteral("二号")),
              QStringList{"G1 30 7 210"});
}

QStringList column(DataGrid* grid, const QString& field) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << variantText(grid->value(grid->sourceRow(r), field));
    return out;
}

bool shows(const DataGrid* grid, const char* field) {
    for (const GridColumn& c : grid->columns())
        if (c.field == QLatin1String(field))
            return c.visible;
    return false;
}

void clickTab(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// The stock window by keys and clicks: the list, a key typed, the warehouse chosen, the red
// rows, the average-cost edit, the stock check, the second tab with a typed date.
TEST_F(KccxTest, WindowWalk) {
    TF_Kccx w;
    w.show();
    activate(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("当前库存查询"));
    EXPECT_EQ(w.comCk->itemText(0), QStringLiteral("所有仓库"));
    EXPECT_EQ(w.comCk2->itemText(0), QStringLiteral("主仓库"));
    EXPECT_EQ(w.tClass->text(), QStringLiteral("所有类别"));
    EXPECT_EQ(column(w.cxGrid1, QStringLiteral("g_sn")), (QStringList{"G1", "G2"}));
    EXPECT_TRUE(w.btnHd->isEnabled());
    EXPECT_TRUE(w.btnMx->isEnabled());
    EXPECT_EQ(w.lblHint->text(), QStringLiteral("红色代表当前库存小于最低库存"));

    typeInto(w.tkey, QStringLiteral("螺"));
    press(Qt::Key_F2);
    EXPECT_EQ(column(w.cxGrid1, QStringLiteral("g_sn")), (QStringList{"G1", "G2"}));
    choose(w.comCk, 1);
    EXPECT_EQ(column(w.cxGrid1, QStringLiteral("kcsl")), (QStringList{"2", "0"}));
    // G1's 2 is below its minimum 5: red; G2's 0 is not below 0.
    const QModelIndex first = w.cxGrid1->view()->model()->index(0, 0);
    const QModelIndex second = w.cxGrid1->view()->model()->index(1, 0);
    EXPECT_EQ(first.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(second.data(Qt::ForegroundRole).isValid());

    // 修改均价 of G1 in the first warehouse: -1 is refused, 6 taken.
    w.cxGrid1->setCurrentRow(0);
    whenModal([](QWidget* dialog) {
        auto* jj = qobject_cast<TF_Kccx_Jj*>(dialog);
        ASSERT_NE(jj, nullptr);
        EXPECT_EQ(jj->lblSn->text(), QStringLiteral("G1"));
        EXPECT_EQ(jj->lblCk->text(), QStringLiteral("主仓库"));
        EXPECT_EQ(jj->tNew->text(), QStringLiteral("5.00"));
        selectAll();
        type(QStringLiteral("-1"));
        press(Qt::Key_F5);
        EXPECT_TRUE(jj->isVisible());
        selectAll();
        type(QStringLiteral("6"));
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnJj, Qt::LeftButton);
    EXPECT_EQ(prompt.messages().value(0).text, QStringLiteral("商品均价不能为负数！"));
    EXPECT_EQ(column(w.cxGrid1, QStringLiteral("cbjj")), (QStringList{"6", "3"}));

    // 查看明细 opens the movement detail on the focused goods item.
    w.cxGrid1->setCurrentRow(0);
    const QString name = column(w.cxGrid1, QStringLiteral("g_name")).value(0);
    ASSERT_FALSE(name.isEmpty());
    whenModal([name](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("商品库存明细表(%1)").arg(name));
        press(Qt::Key_Escape);
    });
    QTest::mouseClick(w.btnMx, Qt::LeftButton);

    // 库存核对 lists a tampered stock row.
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=9 where g_sn='G1' and ck_sn='100002'"));
    whenModal([](QWidget* dialog) {
        auto* hd = qobject_cast<TF_kccx_Hd*>(dialog);
        ASSERT_NE(hd, nullptr);
        EXPECT_EQ(column(hd->cxGrid1, QStringLiteral("g_sn")), QStringList{"G1"});
        EXPECT_EQ(column(hd->cxGrid1, QStringLiteral("kc_sl")), QStringList{"9"});
        EXPECT_EQ(column(hd->cxGrid1, QStringLiteral("gl_kc")), QStringList{"30"});
        // 重新计算 from its proposed date: the stock rows stay as they are.
        whenModal([](QWidget* js) {
            EXPECT_EQ(js->windowTitle(), QStringLiteral("重新计算结存数据"));
            press(Qt::Key_F5);
        });
        QTest::mouseClick(hd->btnJs, Qt::LeftButton);
        EXPECT_EQ(column(hd->cxGrid1, QStringLiteral("kc_sl")), QStringList{"9"});
        // 库存同步 with its first way: the stock row takes the ledger's 30.
        whenModal([](QWidget* tb) {
            auto* sync = qobject_cast<TF_Kccx_Tb*>(tb);
            ASSERT_NE(sync, nullptr);
            EXPECT_EQ(sync->comType->currentText(), QStringLiteral("用结存数量替换当前库存数量"));
            QTest::mouseClick(sync->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(hd->btnTb, Qt::LeftButton);
        EXPECT_EQ(hd->cxGrid1->rowCount(), 0);
        press(Qt::Key_Escape);
    });
    QTest::mouseClick(w.btnHd, Qt::LeftButton);

    clickTab(w.cxPageControl1, 1);
    EXPECT_EQ(w.comCk2->currentText(), QStringLiteral("主仓库"));
    // The day typed is taken; its stock in the first warehouse is what the ledger held then.
    typeInto(w.tdate, QStringLiteral("2024-03-06"));
    EXPECT_TRUE(w.tdate->text().endsWith(QStringLiteral("-03-06")));
    QTest::mouseClick(w.btnSearch2, Qt::LeftButton);
    QStringList held;
    for (const QString& row : asOf(w.tdate->text(), kW1))
        held << row.section(QLatin1Char(' '), 1, 1);
    EXPECT_EQ(column(w.cxGrid2, QStringLiteral("gl_kc")), held);
    EXPECT_TRUE(prompt.messages().last().text == QStringLiteral("同步完成！"));
    EXPECT_EQ(getScalar(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G1' and "
                                       "ck_sn='100002'")),
              QStringLiteral("30"));
    EXPECT_EQ(held.size(), 2);
    // F2 queries this tab too.
    typeInto(w.tName, QStringLiteral("G1"));
    press(Qt::Key_F2);
    EXPECT_EQ(column(w.cxGrid2, QStringLiteral("g_sn")), QStringList{"G1"});
    press(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    expectNoDialogAwaited();
}

// A search started by `start` reads outside the window's thread: an event posted as it starts is
// handled while the grid still says it is counting, without rows; the rows then come.
void searchLeavingTheWindowFree(DataGrid* grid, const std::function<void()>& start) {
    const auto* model = qobject_cast<const PagedQueryModel*>(grid->model());
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(waitUntil([model] { return !model->isCounting(); }, "the list read before"));
    bool handled = false;
    bool countingThen = false;
    QMetaObject::invokeMethod(
        grid,
        [&] {
            handled = true;
            countingThen = model->isCounting() && model->rowCount() == 0;
        },
        Qt::QueuedConnection);
    start();
    ASSERT_TRUE(
        waitUntil([&handled] { return handled; }, "the event posted as the search started"));
    EXPECT_TRUE(countingThen);
    EXPECT_TRUE(waitUntil([model] { return !model->isCounting(); }, "the list read aside"));
}

// The stock window's list and the stock check's (each of its rows seeks its pair's last ledger
// row) are read outside the window's thread, as the window opens, on F2, on a warehouse chosen
// and after 修改均价; the rows and totals then are those of the statements, and the check still
// lists the stock row that differs from the ledger, after 重新计算 too.
TEST_F(KccxTest, TheStockListsAreReadOutsideTheWindowsThread) {
    TF_Kccx w;
    w.show();
    activate(&w);
    searchLeavingTheWindowFree(w.cxGrid1, [] { press(Qt::Key_F2); });
    EXPECT_EQ(column(w.cxGrid1, QStringLiteral("g_sn")), (QStringList{"G1", "G2"}));
    EXPECT_EQ(w.cxGrid1->footerValue(QStringLiteral("kcsl")).toDouble(), 32);
    EXPECT_EQ(w.cxGrid1->footerValue(QStringLiteral("kczje")).toDouble(), 220);
    searchLeavingTheWindowFree(w.cxGrid1, [&] { choose(w.comCk, 1); });
    EXPECT_EQ(column(w.cxGrid1, QStringLiteral("kcsl")), (QStringList{"2", "0"}));
    // After 修改均价 of G2 the list is read again the same way, and G2's row is made current
    // once it is in.
    w.cxGrid1->setCurrentRow(1);
    whenModal([](QWidget*) { press(Qt::Key_F5); });
    QTest::mouseClick(w.btnJj, Qt::LeftButton);
    const auto* stock = qobject_cast<const PagedQueryModel*>(w.cxGrid1->model());
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(stock->isCounting());
    EXPECT_TRUE(waitUntil([&w] { return w.cxGrid1->currentRow() == 1; },
                          "G2's row made current once the list is in"));
    EXPECT_EQ(variantText(w.cxGrid1->currentValue(QStringLiteral("g_sn"))), QStringLiteral("G2"));

    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=9 where g_sn='G1' and ck_sn='100002'"));
    bool checked = false;
    whenModal([&](QWidget* dialog) {
        auto* hd = qobject_cast<TF_kccx_Hd*>(dialog);
        ASSERT_NE(hd, nullptr);
        SCOPED_TRACE("库存核对");
        searchLeavingTheWindowFree(hd->cxGrid1,
                                   [&] { QTest::mouseClick(hd->btnSearch, Qt::LeftButton); });
        EXPECT_EQ(column(hd->cxGrid1, QStringLiteral("g_sn")), QStringList{"G1"});
        EXPECT_EQ(column(hd->cxGrid1, QStringLiteral("kc_sl")), QStringList{"9"});
        EXPECT_EQ(column(hd->cxGrid1, QStringLiteral("gl_kc")), QStringList{"30"});
        // After 重新计算 and its result box the list is read again the same way: it is still
        // being read when the window's thread is given back its events.
        whenModal([](QWidget*) { press(Qt::Key_F5); });
        QTest::mouseClick(hd->btnJs, Qt::LeftButton);
        EXPECT_EQ(prompt.last(), QStringLiteral("重新计算完成！"));
        const auto* list = qobject_cast<const PagedQueryModel*>(hd->cxGrid1->model());
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isCounting());
        EXPECT_EQ(column(hd->cxGrid1, QStringLiteral("kc_sl")), QStringList{"9"});
        checked = true;
        press(Qt::Key_Escape);
    });
    QTest::mouseClick(w.btnHd, Qt::LeftButton);
    EXPECT_TRUE(checked);
    expectNoDialogAwaited();
}

// The new average typed with a third decimal is rounded half up to the money decimals when the
// field is left by Enter, and stored so: the stock as it stands takes it.
TEST_F(KccxTest, TheNewAverageRoundsAsMoneyFieldsDo) {
    TF_Kccx w;
    w.show();
    activate(&w);
    choose(w.comCk, 1);
    w.cxGrid1->setCurrentRow(0);
    whenModal([](QWidget* dialog) {
        auto* jj = qobject_cast<TF_Kccx_Jj*>(dialog);
        ASSERT_NE(jj, nullptr);
        ASSERT_EQ(focused(), jj->tNew);
        for (const auto& [typed, shown] :
             {std::pair{"3.504", "3.50"}, std::pair{"3.505", "3.51"}}) {
            selectAll();
            type(QString::fromLatin1(typed));
            EXPECT_EQ(jj->tNew->text(), QString::fromLatin1(typed));
            press(Qt::Key_Return);
            EXPECT_EQ(jj->tNew->text(), QString::fromLatin1(shown)) << typed;
            EXPECT_TRUE(jj->isVisible());
        }
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnJj, Qt::LeftButton);
    EXPECT_EQ(prompt.messages().size(), 0);
    EXPECT_EQ(column(w.cxGrid1, QStringLiteral("cbjj")).value(0), QStringLiteral("3.51"));
    EXPECT_EQ(
        getScalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='G1' and ck_sn=?"), {kW1}),
        QStringLiteral("3.51"));
    // G1's 2 left in the first warehouse are worth 7.02.
    EXPECT_EQ(getScalar(QStringLiteral("select gl_pjjj||' '||gl_kc||' '||gl_kczje from "
                                       "jxc_goodslist where gl_flag='tj'")),
              QStringLiteral("3.51 2.0 7.02"));
    expectNoDialogAwaited();
}

// Another role gets no stock check and no average edit without its right; no prices without
// the price rights.
TEST_F(KccxTest, RightsHideButtonsAndPrices) {
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,tjgl,wlzk,qtcz,rcgl) "
                           "values ('100002','仓管','','','111111111111','1','','','')"));
    roleSn = QStringLiteral("100002");
    canSeePurchasePrice = false;
    canSeeSalesPrice = true;
    TF_Kccx w;
    w.show();
    activate(&w);
    EXPECT_FALSE(w.btnHd->isEnabled());
    EXPECT_FALSE(w.btnJj->isEnabled());
    EXPECT_FALSE(w.btnPrint->isEnabled());
    EXPECT_TRUE(w.btnExcel->isEnabled());
    EXPECT_FALSE(shows(w.cxGrid1, "cbjj"));
    EXPECT_FALSE(shows(w.cxGrid1, "kczje"));
    EXPECT_TRUE(shows(w.cxGrid1, "xszje"));
    press(Qt::Key_Escape);
}

} // namespace
