#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "platform/DateText.h"
#include "stock/QcjzLogic.h"

namespace {

const QString kG3 = QStringLiteral("G3");

QString goodsPrices(const QString& goods) {
    return rowTexts(QStringLiteral("select g_kc,g_jj,g_scjj,g_pjjj from jxc_goods where g_sn=?"),
                    {goods})
        .value(0);
}

} // namespace

class QcjzLogicTest : public StocktakeTest {
protected:
    bool add(const QString& goods, const QString& warehouse, double qty, double cost) {
        return addOpeningBalance({goods, warehouse, qty, cost}, prompt);
    }
};

TEST_F(QcjzLogicTest, OpeningStockInTwoWarehousesAveragesByStock) {
    ASSERT_TRUE(add(kG3, kMain, 10, 5));
    ASSERT_TRUE(add(kG3, kSecond, 4, 6));
    EXPECT_EQ(stockOf(kG3), QStringLiteral("10 5"));
    EXPECT_EQ(stockOf(kG3, kSecond), QStringLiteral("4 6"));
    // (10 × 5 + 4 × 6) / 14, not the last warehouse's cost.
    EXPECT_EQ(goodsPrices(kG3), QStringLiteral("14 6 6 5.29"));
    EXPECT_EQ(ledgerOf(kG3), QStringList{QStringLiteral("qc 10 50 | 10 5")});
    EXPECT_EQ(ledgerOf(kG3, kSecond), QStringList{QStringLiteral("qc 4 24 | 4 6")});
    EXPECT_EQ(
        rowTexts(QStringLiteral("select case when gl_djh='' then 1 else 0 end,gl_kdrq,ghs_name,"
                                "gl_sysl,gl_checker from jxc_goodslist where g_sn=? and ck_sn=?"),
                 {kG3, kMain}),
        QStringList{QStringLiteral("1 ") + todayText() + QStringLiteral(" 期初建账 10 admin")});

    // A second opening of the same goods and warehouse is refused.
    const QStringList before = snapshot();
    EXPECT_FALSE(add(kG3, kMain, 1, 1));
    EXPECT_EQ(prompt.last(), QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(QcjzLogicTest, ModifyFollowsTheNewQuantityAndCost) {
    ASSERT_TRUE(add(kG3, kMain, 10, 5));
    ASSERT_TRUE(add(kG3, kSecond, 4, 6));
    ASSERT_TRUE(modifyOpeningBalance({kG3, kMain, 8, 5.5}, prompt));
    EXPECT_EQ(stockOf(kG3), QStringLiteral("8 5.5"));
    EXPECT_EQ(ledgerOf(kG3), QStringList{QStringLiteral("qc 8 44 | 8 5.5")});
    // (44 + 24) / 12
    EXPECT_EQ(goodsPrices(kG3), QStringLiteral("12 5.5 5.5 5.67"));
}

TEST_F(QcjzLogicTest, AfterBusinessModifyAndDeleteAreRefused) {
    ASSERT_TRUE(add(kG3, kMain, 10, 5));
    sell(QStringLiteral("XS24030110001"), todayText(), kG3, 1);
    EXPECT_TRUE(hasBusiness(kG3, kMain));
    EXPECT_FALSE(hasBusiness(kG3, kSecond));
    const QStringList before = snapshot();
    prompt.clear();
    EXPECT_FALSE(modifyOpeningBalance({kG3, kMain, 20, 5}, prompt));
    EXPECT_FALSE(deleteOpeningBalance(kG3, kMain, prompt));
    EXPECT_EQ(prompt.texts(),
              (QStringList{QStringLiteral("该商品发生过业务，不能修改建账信息！"),
                           QStringLiteral("该商品发生过业务，不能删除建账信息！")}));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(QcjzLogicTest, DeleteAsksThenRemovesTheOpeningAndLogsIt) {
    ASSERT_TRUE(add(kG3, kMain, 10, 5));
    ASSERT_TRUE(add(kG3, kSecond, 4, 6));
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(deleteOpeningBalance(kG3, kMain, prompt));
    EXPECT_EQ(stockOf(kG3), QStringLiteral("10 5"));

    ASSERT_TRUE(deleteOpeningBalance(kG3, kMain, prompt));
    EXPECT_EQ(stockOf(kG3), QStringLiteral("none"));
    EXPECT_TRUE(ledgerOf(kG3).isEmpty());
    EXPECT_EQ(goodsPrices(kG3), QStringLiteral("4 6 6 6"));
    EXPECT_EQ(columnTexts(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringList{QStringLiteral("删除期初建账商品数据商品编号：G3，商品名称：商品G3，"
                                         "操作员：admin，仓库编号：100001，库存数量：10")});
}

TEST_F(QcjzLogicTest, BatchSetsUpGoodsWithoutStockAtTheirPresetPrice) {
    execSql(
        QStringLiteral("update jxc_goods set gc_sn='1000001',g_jj=3 where g_sn in ('G1','G2')"));
    execSql(
        QStringLiteral("update jxc_goods set gc_sn='1000002',g_jj=null,g_jy=1 where g_sn='G3'"));
    ASSERT_TRUE(add(QStringLiteral("G2"), kMain, 2, 4));

    EXPECT_EQ(batchOpeningBalances(kMain, QStringLiteral("1000001"), 5), 1);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("5 3"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("2 4"));
    EXPECT_EQ(stockOf(kG3), QStringLiteral("none"));

    // 全部商品: the disabled G3 too, without a preset price at 0; never the discount goods.
    EXPECT_EQ(batchOpeningBalances(kMain, QString(), 5), 1);
    EXPECT_EQ(stockOf(kG3), QStringLiteral("5 0"));
    EXPECT_EQ(stockOf(QStringLiteral("00000000")), QStringLiteral("none"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")), QStringList{QStringLiteral("qc 5 15 | 5 3")});
    EXPECT_EQ(goodsPrices(QStringLiteral("G1")), QStringLiteral("5 3 3 3"));
    EXPECT_FALSE(add(QStringLiteral("00000000"), kMain, 1, 1));
}
