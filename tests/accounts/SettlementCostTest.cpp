#include "support/AccountSetFixture.h"

#include "accounts/NzjsLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/ErrorLog.h"
#include "dataaccess/Transaction.h"
#include "engine/Parameters.h"
#include "engine/Recost.h"
#include "engine/SchemaUpgrade.h"
#include "engine/StockRepair.h"
#include "platform/Clock.h"

#include <QDate>
#include <QFile>

namespace {

// A ledger row of G1 in the main warehouse: kind, date, quantity, amount, unit price.
struct Row {
    const char* flag;
    const char* date;
    double qty, amount, price;
};

// The same rows, settled at 2024-02-15 between the earlier and the later ones or not.
struct SettlementCase {
    const char* name;
    std::vector<Row> before, after;
    bool unpostLast;      // the last later row is un-audited again
    bool recompute;       // then the ledger recompute from the first day
    const char* expected; // "gl_kc gl_pjjj gl_kczje kc_cbj" at the end
};

class SettlementCostTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        usePlainLedgerParameters();
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_kc,g_pjjj) values "
                               "('G1','螺丝',0,0)"));
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                               "('G1','100001',0,0,0)"));
    }

    static QString post(const Row& r) {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,"
                               "gl_sl,gl_zje,gl_dj) values (?,?,?,'G1','100001',?,?,?)"),
                {QLatin1String(r.flag), QLatin1String(r.flag) + QLatin1String(r.date),
                 QLatin1String(r.date), r.qty, r.amount, r.price});
        const QString id = QString::number(lastInsertId());
        recostLedger(id, QStringLiteral("0"));
        return id;
    }

    // The books after the date: every later row's running state and the stock cost.
    QStringList run(const SettlementCase& c, bool settle) {
        execSql(QStringLiteral("delete from jxc_goodslist"));
        execSql(QStringLiteral("update jxc_kcsp set kc_cbj=0"));
        for (const Row& r : c.before)
            post(r);
        if (settle)
            settlePeriod(QStringLiteral("2024-02-15"), QStringLiteral("2024-03-10"));
        QString last;
        for (const Row& r : c.after)
            last = post(r);
        if (c.unpostLast) {
            recostLedger(last, QStringLiteral("1"));
            execSql(QStringLiteral("delete from jxc_goodslist where id=?"), {last.toLongLong()});
        }
        if (c.recompute)
            recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
        QStringList books = rowTexts(QStringLiteral(
            "select gl_flag,gl_kdrq,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist "
            "where gl_kdrq>'2024-02-15' order by gl_kdrq,id"));
        books << rowTexts(QStringLiteral(
                              "select g.gl_kc,g.gl_pjjj,g.gl_kczje,k.kc_cbj from jxc_goodslist g,"
                              "jxc_kcsp k where k.g_sn=g.g_sn and k.ck_sn=g.ck_sn order by "
                              "g.gl_kdrq desc,g.id desc limit 1"))
                     .value(0);
        return books;
    }
};

const std::vector<Row> kTwoPrices{{"cj", "2024-02-01", 10, 100, 10},
                                  {"cj", "2024-02-02", 10, 200, 20}};
const Row kReturn{"ct", "2024-03-01", -5, -125, 25};

// A purchase return after the date holds the remainder's average within the prices of the
// stock it leaves, 10 and 20, on the settled set as on the unsettled one: 300 - 125 for 15.
const SettlementCase kCases[] = {
    {"the recompute over the carried rows",
     {kTwoPrices[0], kTwoPrices[1], kReturn},
     {},
     false,
     true,
     "15 11.67 175 11.67"},
    {"a return after the date", kTwoPrices, {kReturn}, false, false, "15 11.67 175 11.67"},
    {"a back-dated receipt after the date and its un-audit",
     kTwoPrices,
     {kReturn, {"cj", "2024-02-20", 6, 30, 5}},
     true,
     true,
     "15 11.67 175 11.67"},
    {"a receipt, a sale and a return after the date",
     kTwoPrices,
     {{"cj", "2024-02-20", 6, 30, 5}, {"xs", "2024-02-21", 3, 60, 20}, kReturn},
     false,
     true,
     "18 9.27 166.92 9.27"},
};

TEST_F(SettlementCostTest, LaterBusinessCostsTheSameWithOrWithoutTheSettlement) {
    for (const SettlementCase& c : kCases) {
        const QStringList unsettled = run(c, false);
        const QStringList settled = run(c, true);
        EXPECT_EQ(settled, unsettled) << c.name;
        EXPECT_EQ(settled.value(settled.size() - 1), QLatin1String(c.expected)) << c.name;
    }
}

// At four quantity and three amount decimals: 195.138 units carried at 245.183, then taken out
// to a department, to another warehouse and by a sale, an overflow at the average, a receipt at
// 259.427 and a production return at 255.119 whose remainder (34,420.001 for 142.0519, 242.306
// a unit) lies below the prices the stock was built from: it is held at 245.183 as posted, on
// the settled set as on the unsettled one, and the recompute of either changes no row.
TEST_F(SettlementCostTest, AReturnsRemainderAfterTheCarriedRowIsHeldAsPosted) {
    qtyDecimals = 4;
    amountDecimals = 3;
    SettlementCase held{"a production return held after the carried row",
                        {{"cj", "2024-02-01", 195.138, 47844.521, 245.183}},
                        {{"ly", "2024-02-20", 38, -9317.0, 245.183},
                         {"bs", "2024-02-21", -37.7089, -9245.599, 245.183},
                         {"xs", "2024-02-22", 38.3838, 11515.14, 300},
                         {"by", "2024-02-23", 105.6044, 25892.418, 245.183},
                         {"cj", "2024-02-24", 7.9882, 2072.355, 259.427},
                         {"st", "2024-02-25", -52.586, -13415.688, 255.119}},
                        false,
                        false,
                        "142.0519 245.183 34828.711 245.183"};
    const QStringList posted = run(held, false);
    EXPECT_EQ(posted.value(posted.size() - 1), QLatin1String(held.expected));
    EXPECT_EQ(run(held, true), posted);
    held.recompute = true;
    EXPECT_EQ(run(held, false), posted);
    EXPECT_EQ(run(held, true), posted);
}

// A set settled before the carried rows kept their price range: the carried stock counts as
// bought at its average, and the recompute leaves the books as the walks left them.
TEST_F(SettlementCostTest, RowsCarriedWithoutTheirRangeHoldAtTheCarriedAverage) {
    for (const Row& r : kTwoPrices)
        post(r);
    settlePeriod(QStringLiteral("2024-02-15"), QStringLiteral("2024-03-10"));
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_zdjj,gl_zgjj from jxc_goodslist")),
              QStringList{"10 20"});
    execSql(QStringLiteral("update jxc_goodslist set gl_zdjj=null,gl_zgjj=null"));
    post(kReturn);
    const QStringList walked = rowTexts(QStringLiteral(
        "select gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by id"));
    // The carried row brings its stock in from nothing.
    EXPECT_EQ(walked, (QStringList{"0 0 20 15 300", "20 300 15 15 225"}));
    recomputeStockLedger(QStringLiteral("2000-01-01"), kAllWarehousesKey);
    EXPECT_EQ(rowTexts(QStringLiteral(
                  "select gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by id")),
              walked);
}

// A set an older version settled ahead of time holds a stock sync of 1 at 15 dated before the
// carried row (receipts of 10 at 10 and 10 at 20 and a sale of 5, carried as 15 at 15, priced 10
// to 20; a purchase return of 6 at 30 and a sale of 2 after the date): the stock row counts it
// (8), the carried row does not. Opened, the set moves it after the carried row, names it in the
// error log, and the ledger holds the 8 of the stock row: 16 at 15, less 6 at 30 (held at 10,
// the lowest price) and 2 at 10. A purchase return of 3 at 40 then books what the recomputes
// from the first day and from the day after the settlement give it, at two quantity and amount
// decimals and at four and three. A sync made on a day inside the settled period is dated the
// day after it.
TEST_F(SettlementCostTest, ARowBeforeTheCarriedRowMovesAfterItAsTheSetIsOpened) {
    for (const auto& [quantities, amounts] : {std::pair{2, 2}, std::pair{4, 3}}) {
        qtyDecimals = quantities;
        amountDecimals = amounts;
        execSql(QStringLiteral("delete from jxc_goodslist"));
        execSql(QStringLiteral("delete from jxc_nj"));
        execSql(QStringLiteral("update jxc_kcsp set kc_cbj=0,kc_sl=0"));
        for (const Row& r : {kTwoPrices[0], kTwoPrices[1], Row{"xs", "2024-02-03", 5, 100, 20}})
            post(r);
        settlePeriod(QStringLiteral("2024-02-15"), QStringLiteral("2024-03-10"));
        post({"ct", "2024-02-20", -6, -180, 30});
        post({"xs", "2024-02-21", 2, 40, 20});
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,"
                               "gl_sl,gl_zje,gl_dj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,"
                               "ghs_name,gl_note) values ('qc','','2024-02-10','G1','100001',1,"
                               "15,15,0,0,1,15,15,'同步','库存同步')"));
        const QString sync = QString::number(lastInsertId());
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=8"));
        const QString ledger = QStringLiteral(
            "select id,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje from jxc_goodslist order by id");
        const QString stock = QStringLiteral("select kc_sl,kc_cbj,kc_zje from jxc_kcsp");

        QFile::remove(errorLogPath());
        execSql(QStringLiteral("delete from jxc_sjjl where sj_step='2026-12-17 12:00'"));
        upgradeDatabase();
        EXPECT_EQ(getScalar(QStringLiteral("select gl_kdrq from jxc_goodslist where id=?"), {sync}),
                  QStringLiteral("2024-02-15"));
        QFile log(errorLogPath());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(
            QString::fromUtf8(log.readAll()).contains(QStringLiteral("库存明细第%1行").arg(sync)));
        EXPECT_EQ(rowTexts(QStringLiteral("select gl_kc,gl_kczje from jxc_goodslist order by "
                                          "gl_kdrq desc,id desc limit 1")),
                  QStringList{QStringLiteral("8 80")})
            << quantities;
        EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());

        post({"ct", "2024-02-22", -3, -120, 40});
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=5"));
        const QStringList posted = rowTexts(ledger) + rowTexts(stock);
        for (const char* from : {"2000-01-01", "2024-02-16"}) {
            Transaction tx;
            recomputeStockLedger(QString::fromLatin1(from), kAllWarehousesKey);
            EXPECT_EQ(rowTexts(ledger) + rowTexts(stock), posted) << from << " " << quantities;
        }
        // 80 less 3 at 40 leaves 5 held at 10.
        EXPECT_EQ(rowTexts(QStringLiteral("select gl_kc,gl_kczje from jxc_goodslist order by "
                                          "gl_kdrq desc,id desc limit 1")),
                  QStringList{QStringLiteral("5 50")})
            << quantities;

        const FixedClock clock(QDateTime(QDate(2024, 2, 10), QTime(9, 0)));
        execSql(QStringLiteral("update jxc_kcsp set kc_sl=6"));
        ASSERT_EQ(syncStock(stockMismatches(kAllWarehousesKey, {}), StockSyncMode::LedgerFromStock),
                  1);
        EXPECT_EQ(getScalar(QStringLiteral("select gl_kdrq from jxc_goodslist where "
                                           "ghs_name='同步' order by id desc limit 1")),
                  QStringLiteral("2024-02-16"));
        EXPECT_TRUE(stockMismatches(kAllWarehousesKey, {}).isEmpty());
    }
}

} // namespace
