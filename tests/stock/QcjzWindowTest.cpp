#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "stock/Qcjz.h"
#include "stock/Qcjz_Add.h"
#include "stock/Qcjz_Pl.h"
#include "support/widgets/Keyboard.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// G1: 10 at 5 received into the main warehouse (business); G2 and G3 without stock.
class QcjzWindowTest : public StocktakeTest {
protected:
    void SetUp() override {
        StocktakeTest::SetUp();
        receive(QStringLiteral("CJ24030110001"), QStringLiteral("2024-03-01"), QStringLiteral("G1"),
                10, 5);
        execSql(QStringLiteral("update jxc_goods set g_jj=4 where g_sn='G3'"));
        prompt.clear();
    }
    void TearDown() override {
        window.reset();
        StocktakeTest::TearDown();
    }

    std::unique_ptr<TF_Qcjz> window;
};

TEST_F(QcjzWindowTest, OpeningStockAddedChangedAndRefusedAfterBusiness) {
    window = std::make_unique<TF_Qcjz>();
    TF_Qcjz& w = *window;
    w.show();
    activate(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("库存商品期初建帐"));
    ASSERT_GE(w.cxGridGoods1View->rowCount(), 3);
    EXPECT_EQ(w.cxGridKcspView->rowCount(), 1); // G1, green: it has had business

    // The goods search, then F2 opens the dialog with the preset purchase price.
    focusOn(w.tkey);
    type(QStringLiteral("G3"));
    ASSERT_EQ(w.cxGridGoods1View->rowCount(), 1);
    whenModal([](QWidget* d) {
        auto* dialog = qobject_cast<TF_Qcjz_Add*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->gsn->text(), QStringLiteral("G3"));
        EXPECT_DOUBLE_EQ(dialog->tcbj->value(), 4);
        selectAll();
        type(QStringLiteral("10"));
        press(Qt::Key_Return);
        selectAll();
        type(QStringLiteral("5.5"));
        press(Qt::Key_F5);
    });
    press(Qt::Key_F2);
    expectNoDialogAwaited();
    EXPECT_EQ(stockOf(QStringLiteral("G3")), QStringLiteral("10 5.5"));
    EXPECT_EQ(w.cxGridKcspView->rowCount(), 2);

    // The same goods again is refused.
    press(Qt::Key_F2);
    EXPECT_EQ(prompt.last(), QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));

    // F3 on G1, which has had business, is refused; on G3 it changes the opening.
    w.cxGridKcspView->locate(QStringLiteral("g_sn"), QStringLiteral("G1"));
    press(Qt::Key_F3);
    EXPECT_EQ(prompt.last(), QStringLiteral("该商品发生过业务，不能修改建账信息！"));
    w.cxGridKcspView->locate(QStringLiteral("g_sn"), QStringLiteral("G3"));
    whenModal([](QWidget*) {
        selectAll();
        type(QStringLiteral("8"));
        press(Qt::Key_F5);
    });
    press(Qt::Key_F3);
    expectNoDialogAwaited();
    EXPECT_EQ(stockOf(QStringLiteral("G3")), QStringLiteral("8 5.5"));
    EXPECT_EQ(goodsOf(QStringLiteral("G3")), QStringLiteral("8 5.5"));

    // The batch: every goods of the catalogue without a stock row here, at its preset price.
    whenModal([](QWidget* d) {
        auto* dialog = qobject_cast<TF_Qcjz_Pl*>(d);
        ASSERT_NE(dialog, nullptr);
        focusOn(dialog->comFw);
        press(Qt::Key_Down);
        press(Qt::Key_F5);
    });
    w.btnPl->click();
    expectNoDialogAwaited();
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("1 0"));
    EXPECT_EQ(w.cxGridKcspView->rowCount(), 3);
}
