#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Recost.h"
#include "engine/SchemaUpgrade.h"
#include "engine/StockRepair.h"
#include "platform/DateText.h"

#include <functional>

namespace {

const QString kW1 = QStringLiteral("100001");
const QString kW2 = QStringLiteral("100002");

// Small ledgers posted row by row as the documents do (the stock row moving with each row),
// then repaired by the stock tools.
class StockRepairTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        usePlainLedgerParameters();
        execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_default,ck_pos,ck_asn,"
                               "ck_aname) values ('100002','二号仓库','EH',0,0,'','')"));
        for (const char* g : {"G1", "G2"})
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,g_kc,g_pjjj,g_jy) "
                                   "values (?,?,'1000',0,0,0)"),
                    {QString::fromLatin1(g), QStringLiteral("商品") + QLatin1String(g)});
    }

    // Appends a ledger row, moves the stock row and the goods total by it, re-costs from it.
    QString post(const QString& flag, const QString& date, double qty, double price,
                 const QString& goods = QStringLiteral("G1"), const QString& warehouse = kW1,
                 const QString& docNo = {}) {
        const bool out = flag == u"xs" || flag == u"xt";
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,"
                               "ck_name,gl_sl,gl_zje,gl_dj,gl_cbj,gl_zcb,gl_lr,gl_kc,gl_pjjj,"
                               "gl_kczje,gl_sqsl,gl_sqje) values (?,?,?,?,?,'仓',?,?,?,0,0,0,0,0,0,"
                               "0,0)"),
                {flag, docNo.isEmpty() ? flag.toUpper() + date : docNo, date, goods, warehouse, qty,
                 qty * price, price});
        const QString id = QString::number(lastInsertId());
        const double move = out ? -qty : qty;
        if (execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+?,kc_xssl=kc_xssl+? where "
                                   "g_sn=? and ck_sn=?"),
                    {move, out ? qty : 0.0, goods, warehouse}) == 0)
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                                   "(?,?,?,0,?)"),
                    {goods, warehouse, move, out ? qty : 0.0});
        execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+? where g_sn=?"), {move, goods});
        recostLedger(id, QStringLiteral("0")); // which keeps the goods' average
        return id;
    }

    // A history over two goods and two warehouses, with a back-dated receipt and a sale.
    void history() {
        post(QStringLiteral("qc"), QStringLiteral("2024-01-01"), 10, 5);
        post(QStringLiteral("cj"), QStringLiteral("2024-01-05"), 10, 7);
        post(QStringLiteral("xs"), QStringLiteral("2024-01-06 10:30:00"), 4, 12);
        post(QStringLiteral("cj"), QStringLiteral("2024-01-03"), 5, 8.2);
        post(QStringLiteral("cj"), QStringLiteral("2024-01-02"), 3, 4, QStringLiteral("G1"), kW2);
        post(QStringLiteral("cj"), QStringLiteral("2024-01-02"), 7, 3.3333, QStringLiteral("G2"),
             kW2);
        post(QStringLiteral("xs"), QStringLiteral("2024-01-04"), 2, 5, QStringLiteral("G2"), kW2);
    }

    // Every stored value the tools may change.
    static QStringList books() {
        return columnTexts(QStringLiteral(
                   "select 'l '||id||' '||gl_flag||' '||gl_sl||' '||gl_dj||' '||gl_zje||' '||"
                   "gl_sqsl||' '||gl_sqje||' '||gl_kc||' '||gl_pjjj||' '||gl_kczje||' '||"
                   "gl_cbj||' '||gl_zcb||' '||gl_lr from jxc_goodslist order by id")) +
               columnTexts(QStringLiteral("select 'k '||g_sn||' '||ck_sn||' '||kc_sl||' '||kc_cbj"
                                          "||' '||kc_xssl||' '||coalesce(''||kc_zje,'-') from "
                                          "jxc_kcsp order by id")) +
               columnTexts(QStringLiteral("select 'g '||g_sn||' '||g_kc||' '||g_pjjj from "
                                          "jxc_goods order by g_sn"));
    }

    // The id of the pair's last row, as the walk orders the rows.
    static qint64 latestRow(const QString& goods, const QString& warehouse) {
        return getScalar(QStringLiteral("select id from jxc_goodslist where g_sn=? and ck_sn=? "
                                        "order by gl_kdrq desc,id desc limit 1"),
                         {goods, warehouse})
            .toLongLong();
    }

    static QString row(const QString& id) {
        return columnTexts(QStringLiteral("select gl_sqsl||' '||gl_sqje||' | '||gl_kc||' '||"
                                          "gl_pjjj||' '||gl_kczje from jxc_goodslist where id=?"),
                           {id.toLongLong()})
            .value(0);
    }
};

TEST_F(StockRepairTest, RecomputeOfACleanHistoryChangesNoStoredValue) {
    history();
    const QStringList before = books();
    QList<std::pair<int, int>> told;
    EXPECT_EQ(recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey,
                                   [&](int done, int total) {
                                       told.append({done, total});
                                   }),
              3);
    EXPECT_EQ(books(), before);
    // Told at the start and after each goods item's warehouses.
    ASSERT_EQ(told.size(), 3);
    EXPECT_EQ(told.first(), std::make_pair(0, 3));
    EXPECT_EQ(told.last(), std::make_pair(3, 3));
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
    EXPECT_EQ(syncOutboundCost(QStringLiteral("2000-01-01"), kAllWarehousesKey), 2);
    EXPECT_EQ(books(), before);
}

// A set that kept three quantity decimals took receipts and sales of 0.001 to 0.009, then went
// to two. The login's clean-up and the recompute leave every quantity as written: the ledger's
// running quantity still equals the stock row, and the stock value does not move.
TEST_F(StockRepairTest, QuantitiesOfThreePlacesStayAsWrittenOnceTheSetKeepsTwo) {
    qtyDecimals = 3;
    execSql(QStringLiteral("update jxc_xtcs set cs_cbjs=3"));
    post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 1.5, 1.2);
    post(QStringLiteral("cj"), QStringLiteral("2024-01-02"), 0.005, 1.3);
    post(QStringLiteral("xs"), QStringLiteral("2024-01-03"), 0.004, 2);
    post(QStringLiteral("cj"), QStringLiteral("2024-01-04"), 0.007, 1.1);
    post(QStringLiteral("xs"), QStringLiteral("2024-01-05"), 0.009, 2);
    post(QStringLiteral("cj"), QStringLiteral("2024-01-02"), 0.003, 4, QStringLiteral("G2"), kW2);
    post(QStringLiteral("xs"), QStringLiteral("2024-01-03"), 0.001, 5, QStringLiteral("G2"), kW2);
    upgradeDatabase();
    const QStringList before = books();
    ASSERT_EQ(rowTexts(QStringLiteral("select g_sn,kc_sl from jxc_kcsp order by id")),
              (QStringList{QStringLiteral("G1 1.499"), QStringLiteral("G2 0.002")}));
    const double value = ledgerStockValue(kAllWarehousesKey);

    execSql(QStringLiteral("update jxc_xtcs set cs_cbjs=2"));
    qtyDecimals = 2;
    execSql(QStringLiteral("drop table jxc_sjjl")); // the login's clean-up runs again
    upgradeDatabase();
    EXPECT_EQ(books(), before);
    recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
    EXPECT_EQ(books(), before);
    EXPECT_EQ(ledgerStockValue(kAllWarehousesKey), value);
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
}

TEST_F(StockRepairTest, ATamperedRowIsFoundByTheCheckAndRepairedByTheRecompute) {
    history();
    const QStringList before = books();
    // The latest row of G1 in the first warehouse loses its balance and value.
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=99,gl_kczje=1,gl_pjjj=0.5 where id=?"),
            {latestRow(QStringLiteral("G1"), kW1)});
    execSql(QStringLiteral("update jxc_kcsp set kc_cbj=0.5,kc_xssl=0 where g_sn='G1' and "
                           "ck_sn='100001'"));
    execSql(QStringLiteral("update jxc_goods set g_kc=3 where g_sn='G2'"));

    const QList<StockMismatch> found = stockMismatches(kAllWarehousesKey, {});
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().goods, QStringLiteral("G1"));
    EXPECT_EQ(found.first().warehouse, kW1);
    EXPECT_EQ(found.first().stock, 21);
    EXPECT_EQ(found.first().ledgerQty, 99);
    EXPECT_EQ(found.first().name, QStringLiteral("商品G1"));
    // The key narrows the list: by goods, by warehouse name; the other warehouse has none.
    EXPECT_EQ(stockMismatches(kAllWarehousesKey, QStringLiteral("商品G")).size(), 1);
    EXPECT_EQ(stockMismatches(kAllWarehousesKey, QStringLiteral("仓")).size(), 1);
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, QStringLiteral("G2")).isEmpty());
    EXPECT_TRUE(stockMismatches(kW2, {}).isEmpty());

    recomputeStockLedger(QStringLiteral("2024-01-01"), kAllWarehousesKey);
    EXPECT_EQ(books(), before);
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
}

// A stock row whose kept value is not its ledger's (lost, or never written) is listed by the
// check though the quantities agree, and either sync or the recompute gives it the ledger's
// value again without touching the ledger.
TEST_F(StockRepairTest, AKeptStockValueOffTheLedgerIsListedAndMadeRight) {
    history();
    const QStringList before = books();
    const QString ledgerValue = getScalar(
        QStringLiteral("select gl_kczje from jxc_goodslist where id=?"), {latestRow("G2", kW2)});
    EXPECT_EQ(getScalar(QStringLiteral("select kc_zje from jxc_kcsp where g_sn='G2' and "
                                       "ck_sn='100002'")),
              ledgerValue);
    const struct {
        const char* kept;
        std::function<void(const QList<StockMismatch>&)> repair;
    } cases[] = {
        {"kc_zje+5", [](const auto& l) { syncStock(l, StockSyncMode::StockFromLedger); }},
        {"null", [](const auto& l) { syncStock(l, StockSyncMode::LedgerFromStock); }},
        {"0", [](const auto&) { recomputeStockLedger("2024-01-03", kAllWarehousesKey); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        execSql(QStringLiteral("update jxc_kcsp set kc_zje=%1 where g_sn='G2' and ck_sn='100002'")
                    .arg(QLatin1String(c.kept)));
        const QList<StockMismatch> found = stockMismatches(kAllWarehousesKey, {});
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().goods, QStringLiteral("G2"));
        EXPECT_EQ(found.first().stock, found.first().ledgerQty);
        c.repair(found);
        EXPECT_EQ(books(), before);
        EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
    }
}

// A recompute of one warehouse deletes the carried opening rows of every warehouse: the stock
// rows of the others keep the value their ledger holds without them.
TEST_F(StockRepairTest, ARecomputeOfOneWarehouseLeavesTheOthersKeptValuesTrue) {
    history();
    const QString id =
        post(QStringLiteral("qc"), QStringLiteral("2024-01-09"), 3, 6, QStringLiteral("G2"), kW2);
    execSql(QStringLiteral("update jxc_goodslist set ghs_name='库存同步' where id=?"),
            {id.toLongLong()});
    const QString synced =
        getScalar(QStringLiteral("select kc_zje from jxc_kcsp where g_sn='G2' and ck_sn=?"), {kW2});

    recomputeStockLedger(QStringLiteral("2024-01-01"), kW1);

    const QString kept =
        getScalar(QStringLiteral("select kc_zje from jxc_kcsp where g_sn='G2' and ck_sn=?"), {kW2});
    EXPECT_NE(kept, synced);
    EXPECT_EQ(kept, getScalar(QStringLiteral("select gl_kczje from jxc_goodslist where id=?"),
                              {latestRow(QStringLiteral("G2"), kW2)}));
}

// More pairs than the recompute reads at a time (2,000), the boundary inside a goods item's
// warehouses: each pair is walked once, a goods item's warehouses together, and the progress
// counts every pair.
TEST_F(StockRepairTest, ARecomputeOverManyPairsWalksEachOnce) {
    history();
    {
        Transaction tx;
        for (int i = 1; i <= 1999; ++i)
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                                   "(?,?,0,1,0)"),
                    {QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')), kW1});
        tx.commit();
    }
    const QStringList before = books();
    // The pair after the 2,000th (G1 in the second warehouse) loses its balance and value.
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=99,gl_kczje=1 where id=?"),
            {latestRow(QStringLiteral("G1"), kW2)});
    int last = -1;
    bool rising = true;
    EXPECT_EQ(recomputeStockLedger(QStringLiteral("2024-01-01"), kAllWarehousesKey,
                                   [&](int done, int total) {
                                       rising = rising && done > last && total == 2002;
                                       last = done;
                                   }),
              2002);
    EXPECT_TRUE(rising);
    EXPECT_EQ(last, 2002);
    EXPECT_EQ(books(), before);
}

TEST_F(StockRepairTest, RecomputeFromADateStartsFromTheLastEarlierRow) {
    const QString opening = post(QStringLiteral("qc"), QStringLiteral("2024-01-01"), 10, 5);
    const QString receipt = post(QStringLiteral("cj"), QStringLiteral("2024-02-01"), 10, 7);
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=0,gl_pjjj=0,gl_kczje=0,gl_sqsl=0,"
                           "gl_sqje=0"));
    execSql(QStringLiteral("update jxc_goodslist set gl_kc=10,gl_pjjj=5,gl_kczje=50 where id=?"),
            {opening.toLongLong()});
    recomputeStockLedger(QStringLiteral("2024-02-01"), kW1);
    // Opening balance 10 at 5.00 (value 50), then 10 at 7: 20 at 6, value 120.
    EXPECT_EQ(row(receipt), QStringLiteral("10.0 50.0 | 20.0 6.0 120.0"));
    EXPECT_EQ(getScalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='G1'")),
              QStringLiteral("6"));
    EXPECT_EQ(getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn='G1'")),
              QStringLiteral("6"));
}

TEST_F(StockRepairTest, RecomputeKeepsStockReducesDuplicatesAndResumsTotals) {
    history();
    post(QStringLiteral("qc"), QStringLiteral("2024-01-01"), 1, 1, QStringLiteral("G2"), kW1);
    execSql(QStringLiteral("update jxc_goodslist set ghs_name='期初结转' where g_sn='G2' and "
                           "ck_sn='100001'"));
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,ck_sn,gl_sl,gl_dj,"
                           "gl_zje,ghs_name,gl_kc,gl_pjjj,gl_kczje,gl_sqsl,gl_sqje) values ('qc',"
                           "'2024-01-01','G1','100002',0,0,0,'同步',3,4,12,3,12)"));
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                           "('G1','100002',50,1,0)"));
    execSql(QStringLiteral("update jxc_goods set g_kc=0"));
    execSql(QStringLiteral("update jxc_kcsp set kc_cbj=77 where g_sn='G1' and ck_sn='100001'"));

    recomputeStockLedger(QStringLiteral("2024-01-01"), kW2);

    // Opening rows '期初结转' go in every warehouse; '同步' rows stay.
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_goodslist where "
                                       "ghs_name='期初结转'")),
              QStringLiteral("0"));
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_goodslist where "
                                       "ghs_name='同步'")),
              QStringLiteral("1"));
    // One stock row per pair, the first one; quantities untouched.
    EXPECT_EQ(columnTexts(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G1' and "
                                         "ck_sn='100002'")),
              QStringList{QStringLiteral("3")});
    // The other warehouse is not walked; totals are re-summed for all goods.
    EXPECT_EQ(getScalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='G1' and "
                                       "ck_sn='100001'")),
              QStringLiteral("77"));
    EXPECT_EQ(getScalar(QStringLiteral("select g_kc from jxc_goods where g_sn='G1'")),
              QStringLiteral("24"));
    EXPECT_EQ(getScalar(QStringLiteral("select g_kc from jxc_goods where g_sn='G2'")),
              QStringLiteral("6"));
}

TEST_F(StockRepairTest, StockSyncTakesEitherSide) {
    post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 5);
    post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 4, 5, QStringLiteral("G1"), kW2);
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=8 where g_sn='G1' and ck_sn='100001'"));

    const QList<StockMismatch> list = stockMismatches(kAllWarehousesKey, {});
    ASSERT_EQ(list.size(), 1);
    {
        EXPECT_EQ(syncStock(list, StockSyncMode::StockFromLedger), 1);
        EXPECT_EQ(getScalar(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G1' and "
                                           "ck_sn='100001'")),
                  QStringLiteral("10"));
        EXPECT_EQ(getScalar(QStringLiteral("select g_kc from jxc_goods where g_sn='G1'")),
                  QStringLiteral("14"));
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=8 where g_sn='G1' and ck_sn='100001'"));
    }
    EXPECT_EQ(syncStock(list, StockSyncMode::LedgerFromStock), 1);
    EXPECT_EQ(columnTexts(QStringLiteral(
                  "select gl_flag||' '||gl_kdrq||' '||gl_sl||' '||gl_dj||' '||gl_sqsl||' '||"
                  "gl_kc||' '||gl_pjjj||' '||gl_kczje||' '||ghs_name||' '||gl_note||' '||a_name "
                  "from jxc_goodslist where ghs_name='同步'")),
              QStringList{QStringLiteral("qc %1 -2.0 5.0 10.0 8.0 5.0 40.0 同步 库存同步 %2")
                              .arg(todayText(), operatorName)});
    EXPECT_EQ(getScalar(QStringLiteral("select kc_sl from jxc_kcsp where g_sn='G1' and "
                                       "ck_sn='100001'")),
              QStringLiteral("8"));
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
}

// Goods over several ranges of the goods table (a server reads the ledger a range at a time):
// the check and the cost sync find every pair, in goods order, once.
TEST_F(StockRepairTest, TheToolsFindEveryPairOverManyGoods) {
    QStringList goods;
    for (int i = 0; i < 250; ++i) {
        const QString g = QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'));
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,g_kc,g_pjjj,g_jy) "
                               "values (?,?,'1000',0,0,0)"),
                {g, g});
        goods << g;
    }
    QStringList expected;
    for (int i = 0; i < goods.size(); i += 7) {
        post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 5, goods[i]);
        post(QStringLiteral("xs"), QStringLiteral("2024-01-02"), 1, 9, goods[i], kW2);
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=3 where g_sn=? and ck_sn=?"),
                {goods[i], kW1});
        expected << goods[i];
    }
    QStringList found;
    for (const StockMismatch& m : stockMismatches(kAllWarehousesKey, {}))
        found << m.goods + QLatin1Char(' ') + m.warehouse;
    QStringList inW1;
    for (const QString& g : expected)
        inW1 << g + QLatin1Char(' ') + kW1;
    EXPECT_EQ(found, inW1);
    // Each goods item's sale in the second warehouse is a pair the cost sync walks.
    EXPECT_EQ(syncOutboundCost(QStringLiteral("2024-01-01"), kAllWarehousesKey), expected.size());
}

TEST_F(StockRepairTest, AverageCostEdit) {
    post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 5);
    post(QStringLiteral("cj"), QStringLiteral("2024-01-02"), 10, 7, QStringLiteral("G1"), kW2);
    const QString latest = post(QStringLiteral("xs"), QStringLiteral("2024-01-03"), 2, 9);
    post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 2, 3, QStringLiteral("G2"), kW2);
    post(QStringLiteral("xs"), QStringLiteral("2024-01-02"), 2, 3, QStringLiteral("G2"), kW2);

    EXPECT_EQ(editAverageCost(QStringLiteral("G1"), kW1, -1),
              QStringLiteral("商品均价不能为负数！"));
    EXPECT_EQ(editAverageCost(QStringLiteral("G1"), kW1, 6), QString());
    // The latest row stays as it was; the edit is a row of its own that adds the difference.
    EXPECT_EQ(row(latest), QStringLiteral("10.0 50.0 | 8.0 5.0 40.0"));
    EXPECT_EQ(columnTexts(QStringLiteral("select gl_sl||' '||gl_dj||' '||gl_zje||' '||gl_kdrq||' "
                                         "'||gl_sqsl||' '||gl_sqje||' '||gl_kc||' '||gl_pjjj||' '||"
                                         "gl_kczje from jxc_goodslist where gl_flag='tj'")),
              QStringList{QStringLiteral("0.0 6.0 8.0 %1 8.0 40.0 8.0 6.0 48.0").arg(todayText())});
    // (8 x 6 + 10 x 7) / 18 = 6.5555.. -> 6.56
    EXPECT_EQ(columnTexts(QStringLiteral("select g_pjjj||' '||g_cbj from jxc_goods where "
                                         "g_sn='G1'")),
              QStringList{QStringLiteral("6.56 6.56")});

    // A goods item without stock keeps its cost price in one warehouse, and its average is its
    // last row's, the edit's; over all warehouses it takes both.
    execSql(QStringLiteral("update jxc_goods set g_pjjj=3,g_cbj=3 where g_sn='G2'"));
    EXPECT_EQ(editAverageCost(QStringLiteral("G2"), kW2, 0), QString());
    EXPECT_EQ(columnTexts(QStringLiteral("select g_pjjj||' '||g_cbj from jxc_goods where "
                                         "g_sn='G2'")),
              QStringList{QStringLiteral("0.0 3.0")});
    EXPECT_EQ(editAverageCost(QStringLiteral("G2"), kAllWarehousesKey, 2.5), QString());
    EXPECT_EQ(columnTexts(QStringLiteral("select g_pjjj||' '||g_cbj from jxc_goods where "
                                         "g_sn='G2'")),
              QStringList{QStringLiteral("2.5 2.5")});
    EXPECT_EQ(getScalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='G2'")),
              QStringLiteral("2.5"));
}

TEST_F(StockRepairTest, OutboundCostSyncCostsRowsAtTheRunningAverage) {
    post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 20, 5);
    const QString early = post(QStringLiteral("xs"), QStringLiteral("2024-01-01"), 1, 10);
    const QString sale = post(QStringLiteral("xs"), QStringLiteral("2024-01-05"), 10, 10,
                              QStringLiteral("G1"), kW1, QStringLiteral("XS1"));
    const QString loss = post(QStringLiteral("bs"), QStringLiteral("2024-01-06"), -3, 4,
                              QStringLiteral("G1"), kW1, QStringLiteral("BS1"));
    // Tamper the costs as a stale posting would have left them.
    paraFixedCost = QStringLiteral("1");
    execSql(QStringLiteral("update jxc_goodslist set gl_cbj=6,gl_zcb=60,gl_lr=40 where id in "
                           "(?,?)"),
            {early.toLongLong(), sale.toLongLong()});
    execSql(QStringLiteral("update jxc_goodslist set gl_dj=4,gl_zje=-12 where id=?"),
            {loss.toLongLong()});
    execSql(QStringLiteral("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje) values "
                           "('BS1','G1',3,4,12)"));
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj,ls_zje,ls_cbj,"
                           "ls_zcb) values ('XS1','G1',10,10,100,6,60)"));

    syncOutboundCost(QStringLiteral("2024-01-02"), kAllWarehousesKey);

    auto costs = [](const QString& id) {
        return columnTexts(QStringLiteral("select gl_dj||' '||gl_zje||' '||gl_cbj||' '||gl_zcb||' '"
                                          "||gl_lr from jxc_goodslist where id=?"),
                           {id.toLongLong()})
            .value(0);
    };
    EXPECT_EQ(costs(sale), QStringLiteral("10.0 100.0 5.0 50.0 50.0"));
    EXPECT_EQ(costs(loss), QStringLiteral("5.0 -15.0 0.0 0.0 0.0"));
    // Rows before the date keep their cost.
    EXPECT_EQ(costs(early), QStringLiteral("10.0 10.0 6.0 60.0 40.0"));
    EXPECT_EQ(columnTexts(QStringLiteral("select ls_cbj||' '||ls_zcb from jxc_lsxssp")),
              QStringList{QStringLiteral("5.0 50.0")});
    EXPECT_EQ(columnTexts(QStringLiteral("select bs_dj||' '||bs_zje from jxc_bssp")),
              QStringList{QStringLiteral("5.0 15.0")});
}

} // namespace

// A set whose values were kept as the rounded average times the quantity: the recompute walks
// it under the money the rows book, changes no quantity, and tells how far the value moved.
TEST_F(StockRepairTest, TheRecomputeTellsHowFarItMovedTheStockValue) {
    post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 1000, 1.5);
    const QString last = post(QStringLiteral("cj"), QStringLiteral("2024-01-02"), 1, 6);
    execSql(QStringLiteral("update jxc_goodslist set gl_kczje=1501.5 where id=?"),
            {last.toLongLong()});
    const double before = ledgerStockValue(kAllWarehousesKey);
    EXPECT_EQ(before, 1501.5);
    recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
    EXPECT_EQ(row(last), QStringLiteral("1000.0 1500.0 | 1001.0 1.5 1506.0"));
    EXPECT_EQ(stockValueChangeNote(before, ledgerStockValue(kAllWarehousesKey)),
              QStringLiteral("\r\n\r\n库存金额由1501.50元变为1506.00元。"));
    EXPECT_EQ(stockValueChangeNote(1506, 1506.001), QString());
}
