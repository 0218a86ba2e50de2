// What sets a cost where no document says so: a row that moves nothing (a goods item's opening
// of 0 at 0), the goods' average over warehouses when one of them is below zero, the average a
// pair's history starts from (fixed cost prices too), and quantities of more places than the set
// keeps. Every case is posted through the engine and then recomputed from the first day: the
// recompute gives every row what its posting gave it.

#include "ReportsTestSupport.h"

#include "accounts/NzjsLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/LossPosting.h"
#include "engine/OpeningStockPosting.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/PurchasePosting.h"
#include "engine/StockRepair.h"
#include "engine/TextUtils.h"
#include "engine/TransferPosting.h"
#include "engine/Unposting.h"
#include "masterdata/bom/BillOfMaterials.h"
#include "masterdata/goods/GoodsService.h"
#include "platform/Clock.h"
#include "platform/Numeric.h"
#include "reports/JxchzLogic.h"
#include "reports/KccxLogic.h"

#include <QDate>
#include <QSqlRecord>

namespace {

const QString kW1 = QStringLiteral("100001");
const QString kW2 = QStringLiteral("100002");
const QString kW3 = QStringLiteral("100003");

class StockCostRulesTest : public ReportsTest {
protected:
    int serial = 10000;

    QString number(const char* prefix, const QString& date) {
        return QString::fromLatin1(prefix) + date.mid(2, 2) + date.mid(5, 2) + date.mid(8, 2) +
               QString::number(++serial);
    }

    // A posted receipt (or purchase return) of `qty` for `amount` (its line's unit price that
    // amount over the quantity).
    QString purchase(bool isReturn, const QString& goods, const QString& date, double qty,
                     double amount, const QString& warehouse) {
        const QString no = number(isReturn ? "CT" : "CJ", date);
        const double due = isReturn ? -amount : amount;
        execSql(isReturn
                    ? QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,"
                                     "th_sfje,u_sn,th_note,a_name,th_status,th_jsfs) values "
                                     "(?,'100001',?,?,?,?,'100001','','admin',1,0)")
                    : QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,"
                                     "j_sfje,u_sn,j_note,a_name,j_status,j_jsfs,j_yhje) values "
                                     "(?,'100001',?,?,?,?,'100001','','admin',1,0,0)"),
                {no, warehouse, date, due, due});
        execSql(QStringLiteral("insert into %1 (gl_djh,%2_dj,%2_sl,%2_zje,g_sn,a_name,t_ph) "
                               "values (?,?,?,?,?,'admin','')")
                    .arg(isReturn ? QStringLiteral("jxc_thsp") : QStringLiteral("jxc_jhsp"),
                         isReturn ? QStringLiteral("th") : QStringLiteral("jh")),
                {no, roundTo(amount / qty, amountDecimals), qty, amount, goods});
        isReturn ? postPurchaseReturn(no) : postPurchase(no);
        return no;
    }
    void buy(const QString& goods, const QString& date, double qty, double amount,
             const QString& warehouse = kW1) {
        purchase(false, goods, date, qty, amount, warehouse);
    }
    QString giveBack(const QString& goods, const QString& date, double qty, double amount,
                     const QString& warehouse = kW1) {
        return purchase(true, goods, date, qty, amount, warehouse);
    }
    // A posted overflow of `qty`, valued as its posting values it.
    QString overflow(const QString& goods, const QString& date, double qty,
                     const QString& warehouse = kW1) {
        const QString no = number("BY", date);
        execSql(QStringLiteral("insert into jxc_byd (gl_djh,ck_sn,by_byrq,by_status,u_sn,by_note,"
                               "a_name) values (?,?,?,1,'100001','','admin')"),
                {no, warehouse, date});
        execSql(QStringLiteral("insert into jxc_bysp (gl_djh,g_sn,by_sl,by_dj,by_zje,by_note,"
                               "a_name) values (?,?,?,0,0,'','admin')"),
                {no, goods, qty});
        postOverflow(no);
        return no;
    }
    void unaudit(const QString& docNo) {
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        ASSERT_EQ(unpostDocument(docNo, prompt), UnpostOutcome::Unposted) << docNo.toStdString();
    }
    // A goods item's books with its own number, its documents' numbers and the rows' ids left
    // out: two goods items with the same business show the same. With fixed cost prices a stock
    // row keeps the cost it was made with, which no walk sets: it is left out then.
    static QStringList booksOf(const QString& goods) {
        return rowTexts(QStringLiteral("select gl_flag,gl_kdrq,ck_sn,gl_sl,gl_dj,gl_zje,gl_sqsl,"
                                       "gl_sqje,gl_kc,gl_pjjj,gl_kczje,coalesce(''||gl_cbj,''),"
                                       "coalesce(''||gl_zcb,''),gl_lr from jxc_goodslist where "
                                       "g_sn=? order by gl_kdrq,id"),
                        {goods}) +
               rowTexts(QStringLiteral("select ck_sn,kc_sl,%1,kc_zje,kc_xssl from jxc_kcsp where "
                                       "g_sn=? order by ck_sn")
                            .arg(toBool(paraFixedCost) ? QStringLiteral("''")
                                                       : QStringLiteral("kc_cbj")),
                        {goods}) +
               rowTexts(QStringLiteral("select g_kc,g_pjjj from jxc_goods where g_sn=?"), {goods});
    }
    // 期初建账 of 0 at 0 in the warehouse.
    static void openNothing(const QString& goods, const QString& warehouse) {
        Transaction tx;
        posting::PreparedStatements st;
        postOpeningBalance(st, goods, warehouse, 0, 0);
        tx.commit();
    }
    static QString goodsAverage(const QString& goods) {
        return getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"), {goods});
    }

    // A posted sale or customer return of one line; `cost` the line's cost (fixed cost prices).
    QString trade(bool isReturn, const QString& goods, const QString& date, double qty,
                  const QString& warehouse = kW1, double cost = 0) {
        SaleDoc doc;
        doc.number = number(isReturn ? "XT" : "XS", date);
        doc.date = date;
        doc.employee = QStringLiteral("100002");
        doc.warehouse = warehouse;
        doc.due = doc.paid = qty * 2;
        const QList<SaleLine> lines{{goods, qty, 2, cost}};
        isReturn ? takeBack(doc, lines) : sell(doc, lines);
        return doc.number;
    }

    // Every running column of the ledger, the costs of its sales and returns and the stock rows.
    static QStringList books() {
        return rowTexts(QStringLiteral("select id,gl_flag,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,"
                                       "coalesce(''||gl_cbj,''),coalesce(''||gl_zcb,'') from "
                                       "jxc_goodslist order by id")) +
               rowTexts(QStringLiteral(
                   "select g_sn,ck_sn,kc_sl,kc_cbj,kc_zje from jxc_kcsp order by g_sn,ck_sn")) +
               rowTexts(QStringLiteral("select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn"));
    }
    // The books as the recompute from `from` leaves them, rolled back.
    static QStringList recomputed(const QString& from = QStringLiteral("2000-01-01")) {
        Transaction tx;
        recomputeStockLedger(from, kAllWarehousesKey);
        return books();
    }

    // A posted transfer of `qty` of the goods, entered at a price its posting replaces.
    QString transfer(const QString& goods, const QString& date, const QString& out,
                     const QString& in, double qty) {
        const QString no = number("DB", date);
        execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,u_sn,"
                               "db_note,a_name) values (?,?,?,?,1,'100001','','admin')"),
                {no, out, in, date});
        execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_zje,a_name) "
                               "values (?,?,?,1,?,'admin')"),
                {no, goods, qty, qty});
        postTransfer(
            no,
            getScalar(QStringLiteral("select id from jxc_kcdbd where gl_djh=?"), {no}).toLongLong(),
            date);
        return no;
    }

    // The stock value over every warehouse, to the cent.
    static QString stockValue(const QString& goods) {
        return QString::number(
            getScalar(QStringLiteral("select sum(kc_zje) from jxc_kcsp where g_sn=?"), {goods})
                .toDouble(),
            'f', 2);
    }

    // Goods of the default class, which 当前库存查询 lists.
    static void goodsItem(const QString& sn, const QString& name) {
        addGoods(sn, name);
        execSql(QStringLiteral("update jxc_goods set gc_sn='1000' where g_sn=?"), {sn});
    }

    // Goods "新商品<suffix>" added through the goods service as the goods window adds them, with
    // the opening row of 0 at 0 it writes in warehouse 1 today.
    bool addedAsTheWindowAddsIt(const QString& sn, const QString& suffix) {
        GoodsInput in;
        in.className = QStringLiteral("默认类别");
        in.classSn = QStringLiteral("1000");
        in.classCid = 2;
        in.sn = sn;
        in.name = QStringLiteral("新商品") + suffix;
        in.unit = QStringLiteral("个");
        in.warehouseSn = kW1;
        return createGoods(in, GoodsEditMode::Add, BomOwner::stagedFor(QStringLiteral("-1admin")),
                           prompt)
            .has_value();
    }

    // "quantity average value" of the stock row.
    static QString stockRow(const QString& goods, const QString& warehouse = kW1) {
        return rowTexts(QStringLiteral("select kc_sl,kc_cbj,kc_zje from jxc_kcsp where g_sn=? and "
                                       "ck_sn=?"),
                        {goods, warehouse})
            .value(0);
    }
    // "unit cost, total cost" of a sale's or return's ledger row.
    static QString costOf(const QString& docNo) {
        return rowTexts(QStringLiteral("select gl_cbj,abs(gl_zcb) from jxc_goodslist where "
                                       "gl_djh=?"),
                        {docNo})
            .value(0);
    }
    // The 成本均价 当前库存查询 shows for the goods in the warehouse, or over all of them.
    static QString shownAverage(const QString& goods, const QString& warehouse) {
        CurrentStockFilter filter;
        filter.warehouse = warehouse;
        filter.key = goods;
        filter.showDisabled = true;
        QVariantList binds;
        const QString sql = currentStockSql(filter, binds);
        for (const QSqlRecord& r : selectRecords(sql, binds))
            if (r.value(QStringLiteral("g_sn")).toString() == goods)
                return variantText(r.value(QStringLiteral("cbjj")));
        return QStringLiteral("(none)");
    }
};

// Goods added on the 10th through the goods service, with no stock: an opening row of 0 at 0
// dated that day. Last week's business entered afterwards stands before it: 6 bought for 8.00
// (at 0.13: for 0.78), 6.01 sold on the 6th. The row of nothing after them changes nothing, so
// the stock below zero keeps its average, and a customer return of 100 on the 11th comes in at
// it, 133.00 (13.00).
TEST_F(StockCostRulesTest, AnOpeningOfNothingSetsNoAverage) {
    const struct {
        const char* name;
        double bought, average, back;
    } cases[] = {{"1.33", 8.00, 1.33, 133.00}, {"0.13", 0.78, 0.13, 13.00}};
    int n = 0;
    for (const auto& c : cases) {
        const QString goods = QStringLiteral("2000000%1").arg(++n);
        FixedClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
        ASSERT_TRUE(addedAsTheWindowAddsIt(goods, QString::fromLatin1(c.name)))
            << prompt.last().toStdString();
        ASSERT_EQ(rowTexts(QStringLiteral("select gl_kdrq,gl_sl,gl_zje from jxc_goodslist where "
                                          "g_sn=?"),
                           {goods}),
                  QStringList{QStringLiteral("2024-05-10 0 0")});

        buy(goods, QStringLiteral("2024-05-05"), 6, c.bought);
        trade(false, goods, QStringLiteral("2024-05-06"), 6.01);
        const QString average = QString::number(c.average);
        EXPECT_EQ(stockRow(goods).section(u' ', 0, 1), QStringLiteral("-0.01 ") + average)
            << c.name;
        EXPECT_EQ(shownAverage(goods, kW1), average) << c.name;

        clock.set(QDateTime(QDate(2024, 5, 11), QTime(9, 0)));
        const QString back = trade(true, goods, QStringLiteral("2024-05-11"), 100);
        EXPECT_EQ(costOf(back), average + QLatin1Char(' ') + QString::number(c.back)) << c.name;
    }
    EXPECT_EQ(recomputed(), books());
}

// Warehouse 1 holds 17 at 30; warehouse 2 sold 15 it did not hold when the goods cost 16. The
// goods' average counts the warehouse that holds stock: 30, not (17 x 30 - 15 x 16) / 2 = 135. A
// customer return into warehouse 2 dated before its sale starts the pair's history where it
// started, at 16: the sale keeps its cost of 240.00. 当前库存查询 shows the same average over all
// warehouses, and for 0.01 held worth 0.01 at 1.33 it shows 1.33, not 1.00.
TEST_F(StockCostRulesTest, TheGoodsAverageCountsTheWarehousesHoldingStock) {
    goodsItem(QStringLiteral("G1"), QStringLiteral("螺丝"));
    buy(QStringLiteral("G1"), QStringLiteral("2024-05-01"), 1, 16);
    const QString sale = trade(false, QStringLiteral("G1"), QStringLiteral("2024-05-03"), 15, kW2);
    EXPECT_EQ(costOf(sale), QStringLiteral("16 240"));
    buy(QStringLiteral("G1"), QStringLiteral("2024-05-04"), 16, 494);
    EXPECT_EQ(stockRow(QStringLiteral("G1")), QStringLiteral("17 30 510"));
    EXPECT_EQ(getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn='G1'")),
              QStringLiteral("30"));
    EXPECT_EQ(shownAverage(QStringLiteral("G1"), kAllWarehousesKey), QStringLiteral("30"));

    const QString back = trade(true, QStringLiteral("G1"), QStringLiteral("2024-05-02"), 5.09, kW2);
    EXPECT_EQ(costOf(back), QStringLiteral("16 81.44"));
    EXPECT_EQ(costOf(sale), QStringLiteral("16 240"));
    EXPECT_EQ(stockRow(QStringLiteral("G1"), kW2), QStringLiteral("-9.91 16 -158.56"));
    EXPECT_EQ(getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn='G1'")),
              QStringLiteral("30"));
    EXPECT_EQ(recomputed(), books());

    goodsItem(QStringLiteral("G2"), QStringLiteral("垫片"));
    buy(QStringLiteral("G2"), QStringLiteral("2024-05-01"), 3, 4);
    trade(false, QStringLiteral("G2"), QStringLiteral("2024-05-02"), 2.99);
    trade(false, QStringLiteral("G2"), QStringLiteral("2024-05-02"), 1, kW2);
    EXPECT_EQ(stockRow(QStringLiteral("G2")), QStringLiteral("0.01 1.33 0.01"));
    EXPECT_EQ(shownAverage(QStringLiteral("G2"), kW1), QStringLiteral("1.33"));
    EXPECT_EQ(shownAverage(QStringLiteral("G2"), kAllWarehousesKey), QStringLiteral("1.33"));
}

// With fixed cost prices: warehouse 2 holds only a sale of 15 (cost 12, as the goods cost then),
// the goods' average is made 165 by an average edit in warehouse 1, and a customer return of 5.09
// into warehouse 2 is dated before the sale. The pair's history starts where it started: the
// return comes in at 12 and the sale takes 5.09 + 9.91 at 12, as posted so recomputed.
TEST_F(StockCostRulesTest, AReturnBeforeAPairsFirstRowPostsAsTheRecomputeWalksIt) {
    execSql(QStringLiteral("update jxc_xtcs set cs_cs009=1"));
    ASSERT_TRUE(loadParameters(prompt));
    goodsItem(QStringLiteral("G1"), QStringLiteral("螺丝"));
    buy(QStringLiteral("G1"), QStringLiteral("2024-05-01"), 10, 120);
    trade(false, QStringLiteral("G1"), QStringLiteral("2024-05-03"), 15, kW2, 12);
    ASSERT_EQ(editAverageCost(QStringLiteral("G1"), kW1, 165), QString());
    ASSERT_EQ(getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn='G1'")),
              QStringLiteral("165"));
    trade(true, QStringLiteral("G1"), QStringLiteral("2024-05-02"), 5.09, kW2, 12);
    EXPECT_EQ(stockRow(QStringLiteral("G1"), kW2).section(u' ', 0, 0), QStringLiteral("-9.91"));
    EXPECT_EQ(
        getScalar(QStringLiteral("select kc_zje from jxc_kcsp where g_sn='G1' and ck_sn=?"), {kW2}),
        QStringLiteral("-118.92"));
    EXPECT_EQ(recomputed(), books());
}

// An older version wrote a kit component of 0.375 at two quantity decimals: 1.375 on hand. A
// sale of 0.5 leaves the stock row and the ledger at the same quantity, 0.88, as the window
// shows it; selling those 0.88 leaves nothing worth nothing, and a unit bought at 2.00 afterwards
// is held at 2.00.
TEST_F(StockCostRulesTest, StockOfMorePlacesThanTheSetKeepsStaysWithItsLedger) {
    goodsItem(QStringLiteral("G1"), QStringLiteral("螺丝"));
    buy(QStringLiteral("G1"), QStringLiteral("2024-05-01"), 1, 2);
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,gl_sl,"
                           "gl_zje,gl_dj) values ('by','BY2405021','2024-05-02','G1','100001',"
                           "0.375,0.75,2)"));
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=1.375 where g_sn='G1'"));
    execSql(QStringLiteral("update jxc_goods set g_kc=1.375 where g_sn='G1'"));
    recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
    ASSERT_EQ(stockRow(QStringLiteral("G1")), QStringLiteral("1.375 2 2.75"));

    trade(false, QStringLiteral("G1"), QStringLiteral("2024-05-03"), 0.5);
    const QString lastQty = QStringLiteral(
        "select gl_kc from jxc_goodslist where g_sn='G1' order by gl_kdrq desc,id desc limit 1");
    EXPECT_EQ(stockRow(QStringLiteral("G1")).section(u' ', 0, 0), QStringLiteral("0.88"));
    EXPECT_EQ(getScalar(lastQty), QStringLiteral("0.88"));
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());

    trade(false, QStringLiteral("G1"), QStringLiteral("2024-05-04"), 0.88);
    EXPECT_EQ(stockRow(QStringLiteral("G1")).section(u' ', 0, 0), QStringLiteral("0"));
    EXPECT_EQ(stockRow(QStringLiteral("G1")).section(u' ', 2, 2), QStringLiteral("0"));
    EXPECT_EQ(getScalar(lastQty), QStringLiteral("0"));
    buy(QStringLiteral("G1"), QStringLiteral("2024-05-05"), 1, 2);
    EXPECT_EQ(stockRow(QStringLiteral("G1")), QStringLiteral("1 2 2"));
    EXPECT_EQ(recomputed(), books());
}

// Goods added on the 10th through the goods service, last week's documents entered afterwards in
// two warehouses: each sells beyond what it holds, customers return in parts, and a transfer
// moves stock between them. The stock over both warehouses is worth what was bought less the
// cost of what was sold plus the cost of what came back and the one revaluation the rules state,
// to the cent; the transfer's source loses what its destination gains; 进销存汇总表 at cost
// foots the same way, its closing value the stock's.
// A settlement through the 4th keeps that value, and the recomputes from the first day and from
// the day after the settlement change no row.
TEST_F(StockCostRulesTest, TheStockHoldsWhatCameInLessWhatWentOut) {
    const QString goods = QStringLiteral("20000001");
    FixedClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    ASSERT_TRUE(addedAsTheWindowAddsIt(goods, QString())) << prompt.last().toStdString();

    buy(goods, QStringLiteral("2024-05-01"), 10, 13.30);
    buy(goods, QStringLiteral("2024-05-01"), 6, 8.00, kW2);
    const QStringList sold{trade(false, goods, QStringLiteral("2024-05-02"), 12),
                           trade(false, goods, QStringLiteral("2024-05-06"), 4, kW2)};
    const QStringList back{trade(true, goods, QStringLiteral("2024-05-03"), 1),
                           trade(true, goods, QStringLiteral("2024-05-04"), 0.5),
                           trade(true, goods, QStringLiteral("2024-05-07"), 0.4, kW2),
                           trade(true, goods, QStringLiteral("2024-05-08"), 0.35, kW2)};
    const QString moved = transfer(goods, QStringLiteral("2024-05-05"), kW2, kW1, 3);
    ASSERT_EQ(stockRow(goods).section(u' ', 0, 0), QStringLiteral("2.5"));
    ASSERT_EQ(stockRow(goods, kW2).section(u' ', 0, 0), QStringLiteral("-0.25"));

    // The one revaluation the rules state: the transfer brings warehouse 1 back through zero,
    // and what it holds, 2.5, is taken at the price the transfer came in at, 1.33 (3.33, where
    // -0.66 + 4.00 would say 3.34).
    const QString revalued = QStringLiteral(
        "select gl_djh,ck_sn,round(gl_kczje-gl_sqje-case when gl_flag in ('xs','xt') then -gl_zcb "
        "else gl_zje end,2) from jxc_goodslist where g_sn=? and round(gl_kczje-gl_sqje-case when "
        "gl_flag in ('xs','xt') then -gl_zcb else gl_zje end,2)<>0");
    ASSERT_EQ(rowTexts(revalued, {goods}), QStringList{moved + QStringLiteral(" 100001 -0.01")});
    double expected = 13.30 + 8.00 - 0.01;
    for (const QString& no : sold)
        expected -= costOf(no).section(u' ', 1, 1).toDouble();
    for (const QString& no : back)
        expected += costOf(no).section(u' ', 1, 1).toDouble();
    const QString value = stockValue(goods);
    EXPECT_EQ(value, QString::number(expected, 'f', 2));
    EXPECT_EQ(
        getScalar(QStringLiteral("select sum(gl_zje) from jxc_goodslist where gl_djh=?"), {moved}),
        QStringLiteral("0"));

    MovementSummaryFilter all{QStringLiteral("2000-01-01"), QStringLiteral("2024-12-31")};
    all.atCost = true;
    collectMovementSummary(all, operatorName);
    QVariantList binds;
    const QString summary = movementSummarySql(all, operatorName, binds);
    const QStringList rows = ReportsTest::rows(
        summary, binds,
        {"g_sn", "gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"});
    ASSERT_EQ(rows.size(), 1);
    const QStringList v = rows.first().split(u'/');
    EXPECT_NEAR(v[1].toDouble() + v[3].toDouble() - v[5].toDouble(), v[7].toDouble(), 1e-9);
    EXPECT_EQ(QString::number(v[2].toDouble() + v[4].toDouble() - v[6].toDouble() - 0.01, 'f', 2),
              QString::number(v[8].toDouble(), 'f', 2));
    EXPECT_EQ(QString::number(v[8].toDouble(), 'f', 2), value);
    EXPECT_EQ(recomputed(), books());

    settlePeriod(QStringLiteral("2024-05-04"), QStringLiteral("2024-05-10"));
    EXPECT_EQ(stockValue(goods), value);
    const QStringList settled = books();
    EXPECT_EQ(recomputed(), settled);
    EXPECT_EQ(recomputed(QStringLiteral("2024-05-05")), settled);
}

// The settings the cases below run at: quantity and amount decimals, and the cost rules.
struct CostSetting {
    const char* name;
    int qty, amount;
    bool fixedCost;
};

// Every cost follows from the ledger's rows in the order of their dates: no figure an earlier
// posting or walk stored starts a pair's history. Each case runs at two quantity and amount
// decimals and at four and three, with the moving average and with fixed cost prices, on a day
// of its own (the clock stands at 2024-06-10), and ends with the books as posted equal to the
// books the recompute from the first day and from a later day give, the goods' averages too.
class CostFromTheLedgerTest : public StockCostRulesTest,
                              public ::testing::WithParamInterface<CostSetting> {
protected:
    void SetUp() override {
        StockCostRulesTest::SetUp();
        const CostSetting& c = GetParam();
        execSql(QStringLiteral("update jxc_xtcs set cs_cbjs=?,cs_xsws=?,cs_cs009=?"),
                {c.qty, c.amount, c.fixedCost ? 1 : 0});
        ASSERT_TRUE(loadParameters(prompt));
        execSql(
            QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_asn,ck_default) values "
                           "('100003','三号仓库','SHCK','100003,',0)"));
    }
    void TearDown() override {
        EXPECT_EQ(recomputed(), books());
        EXPECT_EQ(recomputed(QStringLiteral("2024-06-03")), books());
        StockCostRulesTest::TearDown();
    }
    static bool fixedCost() { return GetParam().fixedCost; }
    static QString amount(double x) { return QString::number(roundTo(x, amountDecimals)); }

    const FixedClock clock{QDateTime(QDate(2024, 6, 10), QTime(9, 0))};
};

// A document entered and un-audited leaves every other row as it was without it: warehouse 2's
// only receipt (10 at 50) before its sale of 15, while warehouse 1 holds 20 at 16; a back-dated
// receipt of 5.09 at 50 that became the pair's first row (the sale: 750.00 meanwhile); the first
// of two back-dated first rows. Each goods item is compared with a twin that never had the
// document: the sale costs 15 x 16 = 240.00 again.
TEST_P(CostFromTheLedgerTest, ADocumentEnteredAndDeletedLeavesTheOthersAsTheyWere) {
    struct Twin {
        const char* goods;
        bool withDocument;
    };
    for (const Twin& t : {Twin{"A1", true}, Twin{"A2", false}}) {
        const QString g = QString::fromLatin1(t.goods);
        goodsItem(g, g);
        buy(g, QStringLiteral("2024-06-01"), 20, 320);
        if (t.withDocument)
            buy(g, QStringLiteral("2024-06-02"), 10, 500, kW2);
        trade(false, g, QStringLiteral("2024-06-03"), 15, kW2, 16);
    }
    unaudit(getScalar(QStringLiteral("select gl_djh from jxc_goodslist where g_sn='A1' and "
                                     "gl_flag='cj' and ck_sn=?"),
                      {kW2}));
    EXPECT_EQ(booksOf(QStringLiteral("A1")), booksOf(QStringLiteral("A2")));
    EXPECT_EQ(costOf(getScalar(QStringLiteral("select gl_djh from jxc_goodslist where g_sn='A1' "
                                              "and gl_flag='xs'"))),
              QStringLiteral("16 240"));

    // Back-dated: 17 at 16 in warehouse 1 when warehouse 2 sells 15 on the 4th.
    for (const char* g : {"B1", "B2", "C1", "C2"}) {
        const QString goods = QString::fromLatin1(g);
        goodsItem(goods, goods);
        buy(goods, QStringLiteral("2024-06-01"), 10, 120);
        buy(goods, QStringLiteral("2024-06-02"), 10, 200);
        trade(false, goods, QStringLiteral("2024-06-03"), 3, kW1, 16);
        trade(false, goods, QStringLiteral("2024-06-04"), 15, kW2, 16);
    }
    buy(QStringLiteral("B1"), QStringLiteral("2024-06-03"), 5.09, 254.5, kW2);
    if (!fixedCost()) {
        EXPECT_EQ(costOf(getScalar(QStringLiteral("select gl_djh from jxc_goodslist where "
                                                  "g_sn='B1' and gl_flag='xs' and ck_sn=?"),
                                   {kW2})),
                  QStringLiteral("50 750"));
    }
    unaudit(getScalar(
        QStringLiteral("select gl_djh from jxc_goodslist where g_sn='B1' and gl_flag='cj' and "
                       "ck_sn=?"),
        {kW2}));
    EXPECT_EQ(booksOf(QStringLiteral("B1")), booksOf(QStringLiteral("B2")));

    buy(QStringLiteral("C1"), QStringLiteral("2024-06-03"), 5.09, 254.5, kW2);
    buy(QStringLiteral("C2"), QStringLiteral("2024-06-03"), 5.09, 254.5, kW2);
    buy(QStringLiteral("C1"), QStringLiteral("2024-06-02"), 2, 60, kW2);
    unaudit(getScalar(QStringLiteral("select gl_djh from jxc_goodslist where g_sn='C1' and "
                                     "gl_kdrq='2024-06-02' and ck_sn=?"),
                      {kW2}));
    EXPECT_EQ(booksOf(QStringLiteral("C1")), booksOf(QStringLiteral("C2")));
}

// The goods' average is the stocked warehouses' weighted average after every kind of posting, as
// 当前库存查询 shows it over all warehouses: 10 at 10 and 10 at 20, 5 sold from warehouse 1 (16.67,
// not 15), then a transfer, an overflow, a purchase return and a customer return. A customer
// return into a third warehouse costs that average, whether or not the recompute ran before it.
TEST_P(CostFromTheLedgerTest, TheGoodsAverageIsTheOneTheStockQueryShows) {
    for (const char* g : {"D1", "D2"}) {
        const QString goods = QString::fromLatin1(g);
        goodsItem(goods, goods);
        buy(goods, QStringLiteral("2024-06-01"), 10, 100);
        buy(goods, QStringLiteral("2024-06-01"), 10, 200, kW2);
        const auto same = [&](const char* after) {
            EXPECT_EQ(goodsAverage(goods), shownAverage(goods, kAllWarehousesKey))
                << g << " after " << after;
        };
        same("the receipts");
        trade(false, goods, QStringLiteral("2024-06-02"), 5, kW1, 10);
        same("the sale");
        EXPECT_EQ(goodsAverage(goods), amount(250.0 / 15));
        transfer(goods, QStringLiteral("2024-06-03"), kW2, kW1, 2);
        same("the transfer");
        overflow(goods, QStringLiteral("2024-06-03"), 1.5, kW2);
        same("the overflow");
        giveBack(goods, QStringLiteral("2024-06-04"), 1, 40, kW1);
        same("the purchase return");
    }
    EXPECT_EQ(goodsAverage(QStringLiteral("D1")), goodsAverage(QStringLiteral("D2")));
    const QString d1 = trade(true, QStringLiteral("D1"), QStringLiteral("2024-06-05"), 2, kW3,
                             goodsAverage(QStringLiteral("D1")).toDouble());
    recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
    const QString d2 = trade(true, QStringLiteral("D2"), QStringLiteral("2024-06-05"), 2, kW3,
                             goodsAverage(QStringLiteral("D2")).toDouble());
    EXPECT_EQ(costOf(d1), costOf(d2));
    EXPECT_EQ(costOf(d1).section(u' ', 0, 0), goodsAverage(QStringLiteral("D1")));
    EXPECT_EQ(booksOf(QStringLiteral("D1")), booksOf(QStringLiteral("D2")));
}

// An opening of 0 at 0 moves nothing and sets no cost: warehouse 1 holds 0.99 at 1.33, the
// opening goes into warehouse 2, and a sale of 3 from warehouse 2 costs 3.99, before the opening's
// day or after it. With every warehouse at or below zero the opening leaves the goods' average
// at 1.33, which a return that brings warehouse 1 to 99.99 keeps.
TEST_P(CostFromTheLedgerTest, AnOpeningOfNothingSetsNoCost) {
    for (const auto& [g, saleDay] :
         {std::pair{"E1", "2024-06-05"}, std::pair{"E2", "2024-06-12"}}) {
        const QString goods = QString::fromLatin1(g);
        goodsItem(goods, goods);
        buy(goods, QStringLiteral("2024-06-01"), 1, 1.33);
        trade(false, goods, QStringLiteral("2024-06-02"), 0.01, kW1, 1.33);
        openNothing(goods, kW2);
        const QString sale = trade(false, goods, QString::fromLatin1(saleDay), 3, kW2, 1.33);
        EXPECT_EQ(costOf(sale), QStringLiteral("1.33 3.99")) << g;
    }
    const QString goods = QStringLiteral("E3");
    goodsItem(goods, goods);
    buy(goods, QStringLiteral("2024-06-01"), 1, 1.33);
    trade(false, goods, QStringLiteral("2024-06-02"), 1.5, kW1, 1.33);
    openNothing(goods, kW2);
    EXPECT_EQ(goodsAverage(goods), QStringLiteral("1.33"));
    trade(true, goods, QStringLiteral("2024-06-11"), 100.49, kW1, 1.33);
    EXPECT_EQ(stockRow(goods).section(u' ', 0, 1), QStringLiteral("99.99 1.33"));
    EXPECT_EQ(goodsAverage(goods), QStringLiteral("1.33"));
}

// With no warehouse holding stock the goods' cost is the running average of its last row, not
// the price a posting carried: bought only at 10, warehouse 1 sold down to -2, warehouse 2 sold
// down to 0 after a purchase return of 1 at 40 dated before its sale. The goods' average stays
// 10, and a first sale of 5 from a third warehouse costs 50.00, not 200.00.
TEST_P(CostFromTheLedgerTest, WithNoStockTheGoodsCostIsItsLastAverage) {
    const QString goods = QStringLiteral("F1");
    goodsItem(goods, goods);
    buy(goods, QStringLiteral("2024-06-01"), 10, 100);
    trade(false, goods, QStringLiteral("2024-06-02"), 12, kW1, 10);
    buy(goods, QStringLiteral("2024-06-01"), 5, 50, kW2);
    trade(false, goods, QStringLiteral("2024-06-04"), 5, kW2, 10);
    giveBack(goods, QStringLiteral("2024-06-03"), 1, 40, kW2);
    EXPECT_EQ(goodsAverage(goods), QStringLiteral("10"));
    const QString sale = trade(false, goods, QStringLiteral("2024-06-05"), 5, kW3, 10);
    EXPECT_EQ(costOf(sale), QStringLiteral("10 50"));
}

// A back-dated overflow that becomes a pair's first row starts where its place in the ledger
// says, as posted so recomputed: warehouse 1 bought 10 at 12 and 10 at 20 and sold 3, warehouse 2
// sold 15; its average was edited to 30 today, and an overflow of 5.09 dated before the sale
// comes in at the 16 warehouse 1 then held.
TEST_P(CostFromTheLedgerTest, ABackDatedOverflowStartsWhereItStands) {
    const QString goods = QStringLiteral("H1");
    goodsItem(goods, goods);
    buy(goods, QStringLiteral("2024-06-01"), 10, 120);
    buy(goods, QStringLiteral("2024-06-02"), 10, 200);
    trade(false, goods, QStringLiteral("2024-06-03"), 3, kW1, 16);
    trade(false, goods, QStringLiteral("2024-06-05"), 15, kW2, 12);
    ASSERT_EQ(editAverageCost(goods, kW2, 30), QString());
    overflow(goods, QStringLiteral("2024-06-04"), 5.09, kW2);
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_sqsl,gl_kc,gl_kczje from jxc_goodslist where "
                                      "g_sn=? and gl_flag='by'"),
                       {goods}),
              QStringList{QStringLiteral("0 5.09 81.44")});
}

// A row a tool adds is dated today, whatever later rows the pair holds: with a sale of 2 dated
// next week, a stock sync (the stock row says 9, the ledger 8: one more today, 11 at 10) and an
// average edit to 12 are dated today, and a receipt of 10 at 30 dated today and entered after
// them keeps its 300.00: the 11 at 12 the operator saw and the receipt make 432.00.
TEST_P(CostFromTheLedgerTest, AToolRowIsDatedToday) {
    const QString goods = QStringLiteral("K1");
    goodsItem(goods, goods);
    buy(goods, QStringLiteral("2024-06-01"), 10, 100);
    trade(false, goods, QStringLiteral("2024-06-17"), 2, kW1, 10);
    execSql(QStringLiteral("update jxc_kcsp set kc_sl=9 where g_sn=?"), {goods});
    execSql(QStringLiteral("update jxc_goods set g_kc=9 where g_sn=?"), {goods});
    ASSERT_EQ(syncStock(stockMismatches(kAllWarehousesKey, {}), StockSyncMode::LedgerFromStock), 1);
    ASSERT_EQ(editAverageCost(goods, kW1, 12), QString());
    buy(goods, QStringLiteral("2024-06-10"), 10, 300);
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_kdrq,ghs_name from jxc_goodslist where g_sn=? "
                                      "and gl_djh='' order by id"),
                       {goods}),
              (QStringList{QStringLiteral("2024-06-10 同步"),
                           QStringLiteral("2024-06-10 修改库存均价")}));
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_zje,gl_sqsl,gl_sqje,gl_kc,gl_kczje from "
                                      "jxc_goodslist where g_sn=? and gl_flag='cj' and "
                                      "gl_kdrq='2024-06-10'"),
                       {goods}),
              QStringList{QStringLiteral("300 11 132 21 432")});
    EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Settings, CostFromTheLedgerTest,
                         ::testing::Values(CostSetting{"TwoDecimals", 2, 2, false},
                                           CostSetting{"FourAndThree", 4, 3, false},
                                           CostSetting{"TwoDecimalsFixedCost", 2, 2, true},
                                           CostSetting{"FourAndThreeFixedCost", 4, 3, true}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
