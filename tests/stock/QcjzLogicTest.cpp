/*
 * Tests opening balances, each for one pair of goods and warehouse. Adding one writes a stock row,
 * a ledger row with no document number and the goods' stock and prices. Modifying it replaces
 * these, and deleting it asks first and removes them. An opening is refused a second time, and
 * once the pair has business after it. The batch opens every goods of a class, or of the whole
 * catalogue, that has no stock in the warehouse, at its preset price. Each test checks the prompt
 * texts and compares snapshot() before and after, to show a refusal writes nothing.
 */
#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/StockRepair.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "stock/QcjzLogic.h"

#include <QDate>

namespace {

const QString kG3 = QStringLiteral("G3");

// g_kc, g_jj, g_scjj and g_pjjj of the goods as one text.
QString goodsPrices(const QString& goods) {
    return rowTexts(QStringLiteral("select g_kc,g_jj,g_scjj,g_pjjj from jxc_goods where g_sn=?"),
                    {goods})
        .value(0);
}

// "qty value" of the stock row and "qty value" after the pair's last ledger row, then what the
// pair's rows brought in, the amount of each (all of them bring stock in or revalue it).
QStringList keptAndBooked(const QString& goods, const QString& warehouse) {
    // Three rows joined in this order: the stock row, the running balance on the latest ledger row
    // (by date, then id) and the sum of all the pair's ledger rows.
    return rowTexts(QStringLiteral("select kc_sl,kc_zje from jxc_kcsp where g_sn=? and ck_sn=?"),
                    {goods, warehouse}) +
           rowTexts(QStringLiteral("select gl_kc,gl_kczje from jxc_goodslist where g_sn=? and "
                                   "ck_sn=? order by gl_kdrq desc,id desc limit 1"),
                    {goods, warehouse}) +
           rowTexts(QStringLiteral("select sum(gl_sl),sum(gl_zje) from jxc_goodslist where "
                                   "g_sn=? and ck_sn=?"),
                    {goods, warehouse});
}

} // namespace

class QcjzLogicTest : public StocktakeTest {
protected:
    // Each opening goes through the fixture's prompt, so refusals can be read back from it.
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
    // A ledger row reads: kind, quantity, amount, then the running quantity and cost after it.
    EXPECT_EQ(ledgerOf(kG3), QStringList{QStringLiteral("qc 10 50 | 10 5")});
    EXPECT_EQ(ledgerOf(kG3, kSecond), QStringList{QStringLiteral("qc 4 24 | 4 6")});
    // The case gives 1 when the opening's gl_djh is empty. The row also carries today's date, the
    // operator and a gl_sysl equal to the quantity.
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
    // The main warehouse's ledger is left with one qc row of 8 and 44, so the opening row is
    // replaced and not followed by a second one.
    ASSERT_TRUE(modifyOpeningBalance({kG3, kMain, 8, 5.5}, prompt));
    EXPECT_EQ(stockOf(kG3), QStringLiteral("8 5.5"));
    EXPECT_EQ(ledgerOf(kG3), QStringList{QStringLiteral("qc 8 44 | 8 5.5")});
    // (44 + 24) / 12
    EXPECT_EQ(goodsPrices(kG3), QStringLiteral("12 5.5 5.5 5.67"));
}

TEST_F(QcjzLogicTest, AfterBusinessModifyAndDeleteAreRefused) {
    ASSERT_TRUE(add(kG3, kMain, 10, 5));
    sell(QStringLiteral("XS24030110001"), todayText(), kG3, 1);
    // Business is judged per pair: the sale in the main warehouse leaves the second one free.
    EXPECT_TRUE(hasBusiness(kG3, kMain));
    EXPECT_FALSE(hasBusiness(kG3, kSecond));
    const QStringList before = snapshot();
    prompt.clear();
    // Each refusal adds its own text, in call order, as the texts() check below shows.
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
    // A scripted No to the confirmation stops the delete and leaves the stock as it was. The next
    // call has no scripted answer and goes on.
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(deleteOpeningBalance(kG3, kMain, prompt));
    EXPECT_EQ(stockOf(kG3), QStringLiteral("10 5"));

    ASSERT_TRUE(deleteOpeningBalance(kG3, kMain, prompt));
    EXPECT_EQ(stockOf(kG3), QStringLiteral("none"));
    EXPECT_TRUE(ledgerOf(kG3).isEmpty());
    // Only the second warehouse's 4 at 6 is left, so the stock is 4 and every price is 6.
    EXPECT_EQ(goodsPrices(kG3), QStringLiteral("4 6 6 6"));
    // The newest log row holds the goods number and name, the operator, the warehouse and the
    // quantity removed.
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

    // G1 and G2 are in class 1000001, but G2 already has a stock row, so only G1 is added, 5 at
    // its g_jj of 3.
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
    // 00000000 gets no stock from the batch and is refused one by one too.
    EXPECT_FALSE(add(QStringLiteral("00000000"), kMain, 1, 1));
}

// A row without a number after the opening, an average-cost edit or a stock sync, is business:
// the opening is neither modified nor deleted, the refusal names the row, and business after
// it stands on what the ledger holds. Value in (and the edit's revaluation) is the stock value
// kept, and the ledger's, after each step.
TEST_F(QcjzLogicTest, ACostEditOrAStockSyncAfterTheOpeningKeepsItAsItIs) {
    // after is what is done right after the opening. ledger is the ledger after a receipt of 5 at
    // 10, and values is keptAndBooked after it.
    struct Case {
        const char* name;
        void (*after)();
        QStringList ledger; // after a receipt of 5 at 10
        QStringList values;
    };
    // Cost edit: tj adds 20, so 100 becomes 120 at 12, and the receipt brings 15 worth 170, 11.33
    // each. Sync: stock is 12 against a ledger of 10, so qc books the 2 missing units at 10, and
    // the receipt brings 17 at 10, also 170.
    const Case cases[] = {
        {"修改库存均价",
         [] { ASSERT_EQ(editAverageCost(kG3, kMain, 12), QString()); },
         {QStringLiteral("qc 10 100 | 10 10"), QStringLiteral("tj 0 20 | 10 12"),
          QStringLiteral("cj 5 50 | 15 11.33")},
         {QStringLiteral("15 170"), QStringLiteral("15 170"), QStringLiteral("15 170")}},
        {"库存同步",
         [] {
             // Stock that moved outside the ledger, brought into it.
             execSql(QStringLiteral("update jxc_kcsp set kc_sl=12 where g_sn=? and ck_sn=?"),
                     {kG3, kMain});
             execSql(QStringLiteral("update jxc_goods set g_kc=12 where g_sn=?"), {kG3});
             ASSERT_EQ(syncStock(stockMismatches(kMain, kG3), StockSyncMode::LedgerFromStock), 1);
         },
         {QStringLiteral("qc 10 100 | 10 10"), QStringLiteral("qc 2 20 | 12 10"),
          QStringLiteral("cj 5 50 | 17 10")},
         {QStringLiteral("17 170"), QStringLiteral("17 170"), QStringLiteral("17 170")}},
    };
    // Each case's receipt gets its own serial, so no two numbers clash.
    int serial = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ledger, stock rows and goods stock are cleared, so each case starts from the same single
        // opening of 10 at 10.
        execSql(QStringLiteral("delete from jxc_goodslist"));
        execSql(QStringLiteral("delete from jxc_kcsp"));
        execSql(QStringLiteral("update jxc_goods set g_kc=0"));
        ASSERT_TRUE(add(kG3, kMain, 10, 10));
        EXPECT_FALSE(hasBusiness(kG3, kMain));
        c.after();
        EXPECT_TRUE(hasBusiness(kG3, kMain));
        QVariantList binds;
        // openingStockSql fills binds itself and is run as a subquery. The pair must still be
        // listed, with ggsn carrying the goods number.
        const QString listed = openingStockSql(kMain, binds);
        EXPECT_EQ(
            rowTexts(QStringLiteral("select g_sn,ggsn from (") + listed + QStringLiteral(") x"),
                     binds),
            QStringList{QStringLiteral("G3 G3")})
            << "drawn as a goods item with business";

        // Before any document exists, the refusal names the kind of record, taken from the case
        // name.
        const QString named =
            QStringLiteral("该商品已有【") + QString::fromUtf8(c.name) + QStringLiteral("】记录，");
        const QStringList before = snapshot();
        prompt.clear();
        EXPECT_FALSE(modifyOpeningBalance({kG3, kMain, 20, 10}, prompt));
        EXPECT_FALSE(deleteOpeningBalance(kG3, kMain, prompt));
        EXPECT_EQ(prompt.texts(), (QStringList{named + QStringLiteral("不能修改建账信息！"),
                                               named + QStringLiteral("不能删除建账信息！")}));
        EXPECT_EQ(snapshot(), before);

        receive(QStringLiteral("CJ") + Clock::today().toString(QStringLiteral("yyMMdd")) +
                    QString::number(++serial),
                todayText(), kG3, 5, 10);
        EXPECT_EQ(ledgerOf(kG3), c.ledger);
        EXPECT_EQ(keptAndBooked(kG3, kMain), c.values);
        // A document now: the refusal says business.
        prompt.clear();
        // After the numbered receipt, the refusal falls back to the general business text.
        EXPECT_FALSE(modifyOpeningBalance({kG3, kMain, 20, 10}, prompt));
        EXPECT_EQ(prompt.last(), QStringLiteral("该商品发生过业务，不能修改建账信息！"));
    }
}
