#include "MovementHistory.h"
#include "platform/Clock.h"
#include "support/BuildHold.h"

#include "dataaccess/BalanceBuilder.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerMovements.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/QueryPeriod.h"
#include "engine/Recost.h"
#include "engine/StockRepair.h"
#include "reports/JxchzLogic.h"
#include "reports/JxcmxLogic.h"
#include "reports/RktjLogic.h"
#include "reports/ShdzdLogic.h"
#include "reports/XsmltjLogic.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlRecord>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <string_view>

namespace {

QStringList sorted(QStringList rows) {
    rows.sort();
    return rows;
}

class MovementReportsTest : public MovementTest {
protected:
    static QStringList detail(const MovementDetailFilter& f, const char* columns) {
        QVariantList binds;
        const QString sql = movementDetailSql(f, binds);
        return rows(sql, binds, QString::fromLatin1(columns).split(QLatin1Char(',')));
    }
    static QStringList summary(const MovementSummaryFilter& f) {
        collectMovementSummary(f, operatorName);
        QVariantList binds;
        const QString sql = movementSummarySql(f, operatorName, binds);
        return rows(
            sql, binds,
            {"g_sn", "gl_kc", "gl_kczje", "rksl", "rkzje", "cksl", "ckzje", "glkc", "glkczje"});
    }
    template <typename F>
    static QStringList ledger(F statement, const LedgerReportFilter& f, const char* columns) {
        QVariantList binds;
        const QString sql = statement(f, binds);
        return rows(sql, binds, QString::fromLatin1(columns).split(QLatin1Char(',')));
    }
    static QStringList stats(ReceiptIssueKind kind, const LedgerReportFilter& f) {
        QVariantList binds;
        const QString sql = receiptIssueSql(kind, f, binds);
        return rows(sql, binds, {"gl_djh", "g_sn", "gl_sl"});
    }
    // The summary with the balances sought in the ledger, as on a database without the
    // month-end balances (the connection asks again whether it keeps them).
    static QStringList sought(const MovementSummaryFilter& f) {
        execSql(QStringLiteral("alter table jxc_kcyegx rename to jxc_kcyegx_hidden"));
        MonthBalances::connectionClosed(kWorkConnection);
        const QStringList rows = summary(f);
        execSql(QStringLiteral("alter table jxc_kcyegx_hidden rename to jxc_kcyegx"));
        MonthBalances::connectionClosed(kWorkConnection);
        return rows;
    }
    // For each period, the summary as the connection makes it equals the one sought in the
    // ledger: the period's goods, every goods item, each warehouse, at cost.
    static void agreeWithTheLedger(const QList<QPair<QString, QString>>& periods,
                                   const char* when) {
        for (const auto& [from, to] : periods) {
            MovementSummaryFilter f{from, to};
            for (int scope = 0; scope < 5; ++scope) {
                f.periodOnly = scope == 0 || scope == 3;
                f.warehouse = scope == 2 ? kBranch : scope == 4 ? kMain : QString();
                f.atCost = scope == 3;
                const QStringList expected = sought(f);
                EXPECT_EQ(summary(f), expected)
                    << when << " " << from.toStdString() << " " << scope;
            }
        }
    }
    // The background builds what is not complete, and the test waits for it.
    static void buildInBackground() {
        MonthBalances::startBuilding();
        MonthBalances::waitUntilBuilt();
    }
    static std::string keptMonths() {
        return getScalar(QStringLiteral("select group_concat(ny,',') from (select ny from "
                                        "jxc_kcyeny order by ny)"))
            .toStdString();
    }
    LedgerReportFilter march() const { return {kFrom, kTo}; }
    void bindOperatorToBranch() {
        paraWarehouseBinding = QStringLiteral("1");
        roleSn = QStringLiteral("200001");
        operatorSn = QStringLiteral("100002"); // 分仓库 holds 100002 in ck_asn, 主仓库 does not
    }
};

} // namespace

// Each goods item's opening, received, issued and closing figures over March, and for every
// listed item opening + received - issued = closing.
TEST_F(MovementReportsTest, SummaryBalancesOpeningMovementsAndClosing) {
    const QStringList march = summary({kFrom, kTo});
    EXPECT_EQ(march, QStringList({
                         // Discount: the purchase discount received, the sales discount issued.
                         "00000000/0/0/0/-10/0/-5/0/0",
                         // D moved only in 主; its stock in 分 still counts at both ends.
                         "D/14/70/0/0/3/27/11/55",
                         // Received: 10 bought, 2 back from the customer, 5 transferred in, 1 back
                         // from the department, -2 by the stocktake; issued: 2 returned, 11 sold, 5
                         // transferred out, 1 lost, 3 requisitioned.
                         "G1/30/150/16/104/22/189/24/101",
                         // 3 overflow, 4 produced, 1 sold at -1; 1 reworked.
                         "G11/5/20/8/38/1/4/12/48",
                     }));
    for (const QString& row : march) {
        const QStringList v = row.split(QLatin1Char('/'));
        EXPECT_DOUBLE_EQ(v[1].toDouble() + v[3].toDouble() - v[5].toDouble(), v[7].toDouble())
            << row.toStdString();
    }
    // Every row is the operator's; another operator's summary leaves them alone.
    EXPECT_EQ(
        getScalar(QStringLiteral("select count(*) from jxc_jxchz where a_name<>?"), {operatorName}),
        QStringLiteral("0"));
    const QString other = QStringLiteral("另一操作员");
    collectMovementSummary({kFrom, kTo}, other);
    const auto othersRows = [&] {
        return getScalar(QStringLiteral("select count(*)||'/'||sum(hz_glkczje) from jxc_jxchz "
                                        "where a_name=?"),
                         {other});
    };
    const QString others = othersRows();
    EXPECT_NE(others.left(2), QStringLiteral("0/"));
    // Each operator's next search replaces only its own rows.
    EXPECT_EQ(summary({kFrom, kTo}), march);
    EXPECT_EQ(othersRows(), others);
    MovementSummaryFilter branch{kFrom, kTo};
    branch.warehouse = kBranch;
    collectMovementSummary(branch, other);
    EXPECT_EQ(summary({kFrom, kTo}), march);
}

TEST_F(MovementReportsTest, SummaryAtCostAllGoodsAndOneWarehouse) {
    MovementSummaryFilter atCost{kFrom, kTo};
    atCost.atCost = true;
    atCost.key = QStringLiteral("G1");
    // The customer return at its cost 16 (not 24), the sales at cost 80 + 8 (not 120 + 12);
    // G11's negative sale comes in at its cost 4.
    EXPECT_EQ(summary(atCost),
              QStringList({"G1/30/150/16/96/22/145/24/101", "G11/5/20/8/32/1/4/12/48"}));

    // Unticked 统计本期: C, which did not move, is listed with its balances.
    MovementSummaryFilter all{kFrom, kTo};
    all.periodOnly = false;
    all.key = QStringLiteral("C");
    EXPECT_EQ(summary(all), QStringList{"C/7/21/0/0/0/0/7/21"});
    all.key.clear();
    EXPECT_EQ(summary(all).size(), 5);

    MovementSummaryFilter branch{kFrom, kTo};
    branch.warehouse = kBranch;
    EXPECT_EQ(summary(branch), QStringList({"G1/0/0/5/25/1/5/4/20", "G11/5/20/3/12/0/0/8/32"}));

    // A class with only sub-classes holds nothing of its own.
    MovementSummaryFilter food{kFrom, kTo};
    food.periodOnly = false;
    food.classSn = QStringLiteral("1002");
    EXPECT_TRUE(summary(food).isEmpty());
    food.classSn = QStringLiteral("100201");
    EXPECT_EQ(summary(food), QStringList{"C/7/21/0/0/0/0/7/21"});

    // The period ends with its last day: the sale at 23:30 on 03-31 is in; April is not.
    EXPECT_EQ(summary({kFrom, QStringLiteral("2025-03-30")}).filter(QStringLiteral("G1/")),
              QStringList{"G1/30/150/16/104/21/177/25/109"});
}

// Sought in the ledger, the balances of a few hundred goods items: each item's own, in each
// warehouse, before and after rows in the period, also with no row before it.
TEST_F(MovementReportsTest, SummaryOfManyGoodsGivesEachItsOwnBalances) {
    constexpr int kGoods = 257;
    const auto sn = [](int i) { return QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')); };
    for (int i = 1; i <= kGoods; ++i) {
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,dw_name,gg_name,"
                               "color_name,g_bz,g_kc,g_pjjj,g_zdkc,g_jy) values "
                               "(?,?,?,'1001','个','','','',0,0,0,0)"),
                {sn(i), QStringLiteral("批量%1").arg(i), sn(i)});
        // Every item i in stock before March in 主 but every fifth; every third also in 分;
        // every even one received in March in 主.
        if (i % 5 != 0)
            post("cj", QStringLiteral("CJM%1").arg(i), "2025-02-10", sn(i), kMain, i, 2);
        if (i % 3 == 0)
            post("cj", QStringLiteral("CJN%1").arg(i), "2025-02-11", sn(i), kBranch, 1, 3);
        if (i % 2 == 0)
            post("cj", QStringLiteral("CJP%1").arg(i), "2025-03-10", sn(i), kMain, 4, 2);
    }
    for (const bool periodOnly : {false, true}) {
        MovementSummaryFilter f{kFrom, kTo};
        f.periodOnly = periodOnly;
        QStringList expected;
        for (int i = 1; i <= kGoods; ++i) {
            const int main = i % 5 != 0 ? i : 0;
            const int branch = i % 3 == 0 ? 1 : 0;
            const int received = i % 2 == 0 ? 4 : 0;
            if (received == 0 && (periodOnly || main + branch == 0))
                continue; // not moved, or no row at all
            const int opening = main + branch;
            const int value = 2 * main + 3 * branch;
            expected << QStringLiteral("%1/%2/%3/%4/%5/0/0/%6/%7")
                            .arg(sn(i))
                            .arg(opening)
                            .arg(value)
                            .arg(received)
                            .arg(2 * received)
                            .arg(opening + received)
                            .arg(value + 2 * received);
        }
        EXPECT_EQ(summary(f).filter(QRegularExpression(QStringLiteral("^M"))), expected)
            << periodOnly;
    }
}

// The summary from the kept month-end figures (balances, and movements from the running totals)
// equals the one sought and counted in the ledger, for periods on and off month edges, before
// the history and past today: before anything is built (the ledger is read), once the background
// built every month, after walks (the walked pairs sought in the ledger until the background
// seeks them again), after months were forgotten, and after walks of very many pairs.
TEST_F(MovementReportsTest, KeptMonthBalancesAgreeWithTheLedger) {
    if (!MonthBalances::kept())
        GTEST_SKIP() << "a server keeps no month-end balances";
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    const QList<QPair<QString, QString>> periods{
        {QStringLiteral("2025-06-01"), QStringLiteral("2025-06-30")},
        {kFrom, kTo},
        {QStringLiteral("2025-02-15"), QStringLiteral("2025-03-12")},
        // Long enough for the running totals, each end carried over part of a month.
        {QStringLiteral("2025-02-15"), QStringLiteral("2025-06-20")},
        {QStringLiteral("2025-03-31"), QStringLiteral("2025-04-01")},
        {QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")},
        {QStringLiteral("2000-01-01"), today},
        {QStringLiteral("2025-01-01"), QStringLiteral("2099-12-31")},
        {QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31")},
    };
    const auto agree = [&](const char* when) { agreeWithTheLedger(periods, when); };
    // Every month from the ledger's first to the last that ended, and the figures after every
    // row.
    const auto everyMonth = [] {
        QStringList months;
        const QDate lastMonth = Clock::today().addDays(1 - Clock::today().day());
        for (QDate m(2025, 1, 1); m < lastMonth; m = m.addMonths(1))
            months << m.toString(QStringLiteral("yyyy-MM"));
        return (months << QStringLiteral("9999-11")).join(QLatin1Char(',')).toStdString();
    };
    const auto walks = [] { return getScalar(QStringLiteral("select count(*) from jxc_kcyegx")); };

    agree("nothing built");
    EXPECT_EQ(keptMonths(), "");
    buildInBackground();
    EXPECT_EQ(keptMonths(), everyMonth());
    EXPECT_NE(getScalar(QStringLiteral("select count(*) from jxc_kcye where ny='2025-03'")),
              QStringLiteral("0"));
    agree("built");

    // A walk from a date: the reports seek its pair's figures in the ledger from that month on,
    // until the background has sought them again; the other pairs' stay.
    execSql(QStringLiteral("update jxc_goodslist set gl_sl=gl_sl+1,gl_zje=gl_zje+5 where "
                           "gl_djh='CJ25030100001'"));
    recostGoodsLedger(QStringLiteral("G1"), kMain, QStringLiteral("2025-03-01"));
    EXPECT_EQ(getScalar(QStringLiteral("select g_sn||ck_sn||ny from jxc_kcyegx")),
              QStringLiteral("G1") + kMain + QStringLiteral("2025-03"));
    agree("walked");
    buildInBackground();
    EXPECT_EQ(walks(), QStringLiteral("0"));
    EXPECT_EQ(keptMonths(), everyMonth());
    agree("walked, sought again");
    // A row dated after the bound makes the report carry a month instead of the figures after
    // every row.
    execSql(QStringLiteral("update jxc_goodslist set gl_kdrq='2099-01-01' where "
                           "gl_djh='CJ25030100001'"));
    recostGoodsLedger(QStringLiteral("G1"), kMain, QStringLiteral("2025-03-01"));
    agree("a row in 2099");
    buildInBackground();
    agree("a row in 2099, sought again");
    execSql(QStringLiteral("update jxc_goodslist set gl_kdrq='2025-03-01' where "
                           "gl_djh='CJ25030100001'"));
    recostGoodsLedger(QStringLiteral("G1"), kMain, QStringLiteral("2025-03-01"));
    buildInBackground();

    // A change without a walk forgets the months from its date on: the reports carry the
    // figures of a month before over more rows, or read the ledger, until they are built again.
    {
        Transaction tx;
        MonthBalances::forgetFrom(QStringLiteral("2025-03-31"));
        tx.commit();
    }
    EXPECT_EQ(keptMonths(), "2025-01,2025-02");
    agree("forgotten from March");
    buildInBackground();
    EXPECT_EQ(keptMonths(), everyMonth());

    // After walks of very many pairs (here 3,000 more), the months from the earliest walk on
    // are built anew rather than sought pair by pair; the reports read the ledger meanwhile.
    execSql(QStringLiteral("update jxc_goodslist set gl_sl=gl_sl+1,gl_zje=gl_zje+5 where "
                           "gl_djh='CJ25021000001'"));
    recostGoodsLedger(QStringLiteral("G1"), kMain, QStringLiteral("2025-02-10"));
    execSql(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where "
                           "i<3000) insert into jxc_kcyegx (g_sn,ck_sn,ny) select 'X'||i,?,"
                           "'2025-04' from n"),
            {kMain});
    EXPECT_FALSE(MonthBalances::readyBefore(QDate(2025, 6, 1), Clock::today()));
    agree("many walks");
    buildInBackground();
    EXPECT_EQ(walks(), QStringLiteral("0"));
    EXPECT_EQ(keptMonths(), everyMonth());
    agree("many walks, built again");

    // Rows in the running month: a period that starts after some of them takes its opening
    // balances back from the figures after every row (fewer days of rows than from last
    // month's), and one that starts in an ended month from that month's.
    const QDate now = Clock::today();
    const QString day = QStringLiteral("yyyy-MM-dd");
    post("cj", "CJNOW1", now.addDays(1 - now.day()).toString(day), "G1", kMain, 5, 6,
         QStringLiteral("100001"));
    post("cj", "CJNOW2", now.toString(day), "G1", kMain, 2, 7, QStringLiteral("100001"));
    recostGoodsLedger(QStringLiteral("G1"), kMain, now.addDays(1 - now.day()).toString(day));
    buildInBackground();
    agreeWithTheLedger(
        {{now.toString(day), now.toString(day)}, {QStringLiteral("2025-03-30"), now.toString(day)}},
        "rows this month");

    // A period that ends before it starts moves nothing.
    for (const bool periodOnly : {true, false}) {
        MovementSummaryFilter reversed{QStringLiteral("2025-05-01"), QStringLiteral("2025-02-28")};
        reversed.periodOnly = periodOnly;
        EXPECT_EQ(summary(reversed), sought(reversed)) << periodOnly;
    }
}

// Walks from the ledger's first month, which no kept month comes before: a pair re-costed from
// there, a pair the walk brings into the kept months (its first row dated before them) and a
// pair whose only row went. Until the background seeks them again the summary takes their
// figures from the ledger and every other pair's as kept, and agrees with the ledger alone.
TEST_F(MovementReportsTest, WalksFromTheFirstMonthAgreeWithTheLedger) {
    if (!MonthBalances::kept())
        GTEST_SKIP() << "a server keeps no month-end balances";
    buildInBackground();
    execSql(QStringLiteral("update jxc_goodslist set gl_sl=gl_sl+1,gl_zje=gl_zje+5 where "
                           "gl_djh='CJ25021000001'"));
    recostGoodsLedger(QStringLiteral("G1"), kMain, QStringLiteral("2025-01-15"));
    post(QStringLiteral("cj"), QStringLiteral("CJ25012000001"), QStringLiteral("2025-01-20"),
         QStringLiteral("G11"), kMain, 2, 4);
    recostGoodsLedger(QStringLiteral("G11"), kMain, QStringLiteral("2025-01-20"));
    execSql(QStringLiteral("delete from jxc_goodslist where g_sn='C'"));
    {
        Transaction tx;
        MonthBalances::noteWalk(QStringLiteral("C"), kMain, QStringLiteral("2025-01-15"));
        tx.commit();
    }
    // G1's walk passes its transfer on to 分仓库.
    ASSERT_EQ(getScalar(QStringLiteral("select group_concat(g_sn||'/'||ck_sn,' ') from (select "
                                       "distinct g_sn,ck_sn from jxc_kcyegx order by 1,2)")),
              QStringLiteral("C/100001 G1/100001 G1/100002 G11/100001"));
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    const QList<QPair<QString, QString>> periods{
        {QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28")},
        {kFrom, kTo},
        {QStringLiteral("2025-02-01"), today},
        {QStringLiteral("2025-02-15"), QStringLiteral("2025-06-20")},
        // Short: its rows read, its balances from the kept figures at both ends.
        {QStringLiteral("2025-03-10"), QStringLiteral("2025-03-20")},
        {QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31")},
    };
    agreeWithTheLedger(periods, "walked from the first month");
    // C, whose only row went, is no longer listed; G11 has its new receipt in February's
    // opening.
    const QStringList all = summary({QStringLiteral("2025-02-01"), kTo});
    EXPECT_FALSE(all.join(QLatin1Char(',')).contains(QStringLiteral("C/")));
    MovementSummaryFilter february{QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28")};
    february.periodOnly = false;
    EXPECT_TRUE(summary(february).contains(QStringLiteral("G11/2/8/5/20/0/0/7/28")))
        << summary(february).join(QLatin1Char(' ')).toStdString();
}

// The background seeks a walked pair's figures again from one snapshot of the file and writes
// them at the end. Here the working connection walks the same pair once more and commits while
// the step holds what it made: the step's write fails, it is made again from the file as it is
// then, and the second walk is not forgotten unsought.
TEST_F(MovementReportsTest, BackgroundKeepsNoFiguresMadeBeforeAWalkCommitted) {
    if (!MonthBalances::kept())
        GTEST_SKIP() << "a server keeps no month-end balances";
    buildInBackground();
    const auto walkG1 = [] {
        execSql(QStringLiteral("update jxc_goodslist set gl_sl=gl_sl+1,gl_zje=gl_zje+5 where "
                               "gl_djh='CJ25030100001'"));
        recostGoodsLedger(QStringLiteral("G1"), kMain, QStringLiteral("2025-03-01"));
    };
    walkG1();
    {
        BuildHold hold;
        MonthBalances::startBuilding();
        ASSERT_TRUE(hold.waitUntilHeld());
        walkG1();
        hold.release();
        MonthBalances::waitUntilBuilt();
        EXPECT_GE(hold.reached(), 2); // made again
    }
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcyegx")), QStringLiteral("0"));
    for (const MovementSummaryFilter& f :
         {MovementSummaryFilter{QStringLiteral("2025-04-01"), QStringLiteral("2025-04-30")},
          MovementSummaryFilter{QStringLiteral("2025-02-15"), QStringLiteral("2025-06-20")},
          MovementSummaryFilter{QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31")}})
        EXPECT_EQ(summary(f), sought(f)) << f.from.toStdString();
}

// A month built from a snapshot of the file is not kept when the ledger changed without a walk
// and its months were forgotten (as a settlement does) before the build wrote it: the month is
// built again from the ledger as it is then.
TEST_F(MovementReportsTest, BackgroundKeepsNoMonthBuiltBeforeMonthsWereForgotten) {
    if (!MonthBalances::kept())
        GTEST_SKIP() << "a server keeps no month-end balances";
    {
        Transaction tx;
        MonthBalances::forgetFrom({});
        tx.commit();
    }
    {
        BuildHold hold;
        MonthBalances::startBuilding();
        ASSERT_TRUE(hold.waitUntilHeld());
        Transaction tx;
        execSql(QStringLiteral("update jxc_goodslist set gl_kc=gl_kc+100,gl_kczje=gl_kczje+500 "
                               "where g_sn='D'"));
        MonthBalances::forgetFrom(QStringLiteral("2025-01-01"));
        tx.commit();
        hold.release();
        MonthBalances::waitUntilBuilt();
        EXPECT_GE(hold.reached(), 2);
    }
    EXPECT_NE(keptMonths(), "");
    for (MovementSummaryFilter f :
         {MovementSummaryFilter{kFrom, kTo},
          MovementSummaryFilter{QStringLiteral("2025-02-15"), QStringLiteral("2025-06-20")},
          MovementSummaryFilter{QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31")}}) {
        f.periodOnly = false;
        EXPECT_EQ(summary(f), sought(f)) << f.from.toStdString();
    }
}

// A stock recompute forgets every kept month and builds again, inside it, those the movement
// reports read first (the last two months and the figures after every row), so that the next
// summary does not wait for them; they agree with the ledger.
TEST_F(MovementReportsTest, StockRecomputeBuildsTheMonthsTheReportsReadFirst) {
    if (!MonthBalances::kept())
        GTEST_SKIP() << "a server keeps no month-end balances";
    const MovementSummaryFilter march{kFrom, kTo};
    buildInBackground();
    ASSERT_NE(keptMonths().find("2025-02"), std::string::npos);
    recomputeStockLedger(QStringLiteral("2025-01-01"), kAllWarehousesKey);

    const QDate today = Clock::today();
    const QDate lastMonth = QDate(today.year(), today.month(), 1).addMonths(-1);
    EXPECT_EQ(keptMonths(),
              (lastMonth.addMonths(-1).toString(QStringLiteral("yyyy-MM,")) +
               lastMonth.toString(QStringLiteral("yyyy-MM,")) + QStringLiteral("9999-11"))
                  .toStdString());
    const QString dayText = QStringLiteral("yyyy-MM-dd");
    const QList<MovementSummaryFilter> periods{
        {lastMonth.toString(dayText), lastMonth.addMonths(1).addDays(-1).toString(dayText)},
        {lastMonth.addMonths(1).toString(dayText), today.toString(dayText)},
        march};
    for (MovementSummaryFilter f : periods) {
        f.periodOnly = false; // every goods item with its balances
        EXPECT_EQ(summary(f), sought(f)) << f.from.toStdString();
    }
}

// A recompute marks every pair of the ledger as walked: the build that follows it in the same
// work counts them, without reading each into memory, whether the months are then built anew or
// every month was forgotten.
TEST_F(MovementReportsTest, ManyWalkedPairsAreCountedNotReadBeforeTheMonthsAreBuiltAgain) {
    if (!MonthBalances::kept())
        GTEST_SKIP() << "a server keeps no month-end balances";
    sqlite3* const handle = sqliteHandle(QSqlDatabase::database(kWorkConnection, false));
    ASSERT_TRUE(handle);
    for (const bool forgotten : {false, true}) {
        SCOPED_TRACE(forgotten ? "every month forgotten" : "months kept");
        buildInBackground();
        Transaction tx;
        if (forgotten)
            MonthBalances::forgetFrom({});
        execSql(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n "
                               "where i<3000) insert into jxc_kcyegx (g_sn,ck_sn,ny) select "
                               "'X'||i,?,'2025-04' from n"),
                {kMain});
        // The rows handed out by the statements that read the walks.
        int rows = 0;
        sqlite3_trace_v2(
            handle, SQLITE_TRACE_ROW,
            [](unsigned, void* counted, void* statement, void*) {
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                if (sql && std::string_view(sql).find("jxc_kcyegx") != std::string_view::npos)
                    ++*static_cast<int*>(counted);
                return 0;
            },
            &rows);
        MonthBalances::buildRecent(Clock::today());
        sqlite3_trace_v2(handle, 0, nullptr, nullptr);
        tx.commit();
        EXPECT_LE(rows, 1);
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcyegx")),
                  QStringLiteral("0"));
        buildInBackground();
        MovementSummaryFilter march{kFrom, kTo};
        march.periodOnly = false;
        EXPECT_EQ(summary(march), sought(march));
    }
}

// Month-end balances kept by an earlier version, without the running totals, are made anew
// when the set is opened, though their months were complete.
TEST_F(MovementReportsTest, BalancesKeptWithoutTotalsAreMadeAnew) {
    if (!MonthBalances::kept())
        GTEST_SKIP() << "a server keeps no month-end balances";
    const MovementSummaryFilter march{kFrom, kTo};
    const QStringList expected = summary(march);
    buildInBackground();
    execSql(QStringLiteral("drop table jxc_kcye"));
    execSql(QStringLiteral("create table jxc_kcye (ny text not null,g_sn text collate nocase not "
                           "null,ck_sn text collate nocase not null,kc real,kczje real,primary "
                           "key (ny,g_sn,ck_sn)) without rowid"));
    ASSERT_NE(getScalar(QStringLiteral("select count(*) from jxc_kcyeny")), QStringLiteral("0"));
    {
        Transaction tx;
        MonthBalances::ensureTables();
        tx.commit();
    }
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcyeny")), QStringLiteral("0"));
    EXPECT_EQ(summary(march), expected);
    buildInBackground();
    EXPECT_NE(getScalar(QStringLiteral("select count(*) from jxc_kcyeny")), QStringLiteral("0"));
    EXPECT_EQ(summary(march), expected);
}

// The running totals are kept with the rules they were counted by: a set whose totals were
// counted by other rules (an earlier version's, which counted the average-cost edit as
// received, kept no rules) has them made anew at the upgrade; under the same rules they stay.
TEST_F(MovementReportsTest, BalancesKeptUnderOtherRulesAreMadeAnew) {
    if (!MonthBalances::kept())
        GTEST_SKIP() << "a server keeps no month-end balances";
    const MovementSummaryFilter march{kFrom, kTo};
    const QStringList expected = summary(march);
    buildInBackground();
    const QString months = getScalar(QStringLiteral("select count(*) from jxc_kcyeny"));
    ASSERT_NE(months, QStringLiteral("0"));
    const auto upgrade = [] {
        Transaction tx;
        MonthBalances::ensureTables();
        tx.commit();
    };
    upgrade();
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcyeny")), months);
    for (const char* older : {"update jxc_kcyegz set gz='0'", "drop table jxc_kcyegz"}) {
        SCOPED_TRACE(older);
        buildInBackground();
        ASSERT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcyeny")), months);
        execSql(QString::fromLatin1(older));
        upgrade();
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcyeny")),
                  QStringLiteral("0"));
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_kcye")), QStringLiteral("0"));
        EXPECT_EQ(summary(march), expected);
        buildInBackground();
        EXPECT_EQ(summary(march), expected);
    }
}

// Over most of the ledger's days the movements are totalled by kind and goods item; they
// equal those of its months, each counted row by row: every kind, both signs of a transfer
// and of a sale, stocktakes and opening rows as stored, and the discount item's amounts. All
// time holds every row; February and March leave the first and last rows out.
TEST_F(MovementReportsTest, WideSummaryAgreesWithItsMonths) {
    const auto isWide = [](const QString& from, const QString& to) {
        return periodIsWide(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_kdrq"), from, to);
    };
    using Period = QPair<QString, QString>;
    const QList<Period> months{{QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31")},
                               {QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28")},
                               {kFrom, kTo},
                               {QStringLiteral("2025-04-01"), QStringLiteral("2025-04-30")}};
    const QList<QPair<Period, QList<Period>>> cases{
        {{QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31")}, months},
        {{QStringLiteral("2025-02-01"), kTo}, months.mid(1, 2)}};
    for (const auto& [from, to] : months)
        ASSERT_FALSE(isWide(from, to));
    for (const auto& [wide, parts] : cases) {
        ASSERT_TRUE(isWide(wide.first, wide.second));
        for (const QString& warehouse : {QString(), kBranch}) {
            // g_sn -> opening, received and issued (quantity, amount), closing.
            std::map<QString, std::array<double, 8>> expected;
            for (const auto& [from, to] : parts) {
                MovementSummaryFilter month{from, to};
                month.warehouse = warehouse;
                for (const QString& row : summary(month)) {
                    const QStringList v = row.split(QLatin1Char('/'));
                    std::array<double, 8>& sums =
                        expected
                            .try_emplace(v[0],
                                         std::array<double, 8>{v[1].toDouble(), v[2].toDouble()})
                            .first->second;
                    for (int i = 3; i < 7; ++i)
                        sums[i - 1] += v[i].toDouble();
                    sums[6] = v[7].toDouble();
                    sums[7] = v[8].toDouble();
                }
            }
            MovementSummaryFilter f{wide.first, wide.second};
            f.warehouse = warehouse;
            const QStringList rows = summary(f);
            const std::string at = (wide.first + warehouse).toStdString();
            EXPECT_EQ(rows.size(), qsizetype(expected.size())) << at;
            for (const QString& row : rows) {
                const QStringList v = row.split(QLatin1Char('/'));
                ASSERT_TRUE(expected.contains(v[0])) << row.toStdString();
                const std::array<double, 8>& sums = expected.at(v[0]);
                for (int i = 1; i < 9; ++i)
                    EXPECT_DOUBLE_EQ(v[i].toDouble(), sums[i - 1])
                        << at << " " << row.toStdString();
            }
            if (warehouse.isEmpty()) {
                EXPECT_EQ(rows.filter(QStringLiteral("00000000/")),
                          QStringList{"00000000/0/0/0/-10/0/-5/0/0"});
            }
        }
    }
}

// Over 所有时间 (to 9999-12-31) the closing balances hold the rows of the running month too.
TEST_F(MovementReportsTest, AllTimeClosingHoldsTodaysRows) {
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    post("cj", "CJX", today, "G1", kMain, 5, 6, QStringLiteral("100001"));
    for (bool period : {true, false}) {
        MovementSummaryFilter f{QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31")};
        f.periodOnly = period;
        for (const QString& row : summary(f)) {
            const QStringList v = row.split(QLatin1Char('/'));
            EXPECT_DOUBLE_EQ(v[1].toDouble() + v[3].toDouble() - v[5].toDouble(), v[7].toDouble())
                << row.toStdString();
        }
    }
}

// At cost (按成本价统计) value moves otherwise than by what came in and went out only where
// re-costing revalues on purpose; both reports show that as 重估金额 (cgje), so that every row
// and the summary's footer add up to the cent: stock sold below zero and brought back through
// it at the receipt's own price (R1), a return that leaves no stock (R2), a return's remainder
// held within the prices the stock was built from (R3), a sale at a fixed cost price (R4), and
// the average-cost edit (R5), a row of its own. The discount item, which holds no stock, is
// left out at cost; otherwise nothing changes.
TEST_F(MovementReportsTest, AtCostRowsAddUpWithWhatWasRevalued) {
    for (const char* sn : {"R1", "R2", "R3", "R4", "R5"})
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,dw_name,gg_name,"
                               "color_name,g_bz,g_kc,g_pjjj,g_zdkc,g_jy) values "
                               "(?,?,?,'1001','个','','','',0,0,0,0)"),
                {QString::fromLatin1(sn), QStringLiteral("重估") + QLatin1String(sn),
                 QString::fromLatin1(sn)});
    const QString r1 = QStringLiteral("R1"), r2 = QStringLiteral("R2"), r3 = QStringLiteral("R3"),
                  r4 = QStringLiteral("R4"), r5 = QStringLiteral("R5");
    const QString north = QStringLiteral("100002");
    post("xs", "XSR1", "2025-03-02 09:00:00", r1, kMain, 5, 10, north, 0);
    post("cj", "CJR1", "2025-03-05", r1, kMain, 8, 6);
    post("cj", "CJR2", "2025-02-10", r2, kMain, 3, 5);
    post("ct", "CTR2", "2025-03-03", r2, kMain, -3, 7);
    post("cj", "CJR3A", "2025-02-11", r3, kMain, 5, 4);
    post("cj", "CJR3B", "2025-02-12", r3, kMain, 5, 6);
    post("ct", "CTR3", "2025-03-04", r3, kMain, -4, 9);
    post("cj", "CJR4", "2025-02-13", r4, kMain, 10, 5);
    post("xs", "XSR4", "2025-03-06 09:00:00", r4, kMain, 4, 9, north, 7);
    post("cj", "CJR5", "2025-02-14", r5, kMain, 10, 5);
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values (?,?,10,5)"),
            {r5, kMain});
    const QString fixedCost = paraFixedCost;
    paraFixedCost = QStringLiteral("1");
    for (const QString& g : {r1, r2, r3, r4})
        recostGoodsLedger(g, kMain, QStringLiteral("2025-01-01"));
    paraFixedCost = fixedCost;
    ASSERT_EQ(editAverageCost(r5, kMain, 6), QString());
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    ASSERT_EQ(getScalar(QStringLiteral("select count(*) from jxc_goodslist where g_sn=? and "
                                       "gl_flag='tj' and gl_kdrq=?"),
                        {r5, today}),
              QStringLiteral("1"));
    const std::map<QString, double> revalued{{r1, -30}, {r2, 6}, {r3, 10}, {r4, 8}, {r5, 10}};
    constexpr double kTolerance = 0.000001; // the figures are kept to six places

    // The summary, each way it is collected: every row and the footer add up.
    const auto summaryAddsUp = [&](const MovementSummaryFilter& f, bool ledgerAlone) {
        if (ledgerAlone) {
            execSql(QStringLiteral("alter table jxc_kcyegx rename to jxc_kcyegx_hidden"));
            MonthBalances::connectionClosed(kWorkConnection);
        }
        collectMovementSummary(f, operatorName);
        if (ledgerAlone) {
            execSql(QStringLiteral("alter table jxc_kcyegx_hidden rename to jxc_kcyegx"));
            MonthBalances::connectionClosed(kWorkConnection);
        }
        QVariantList binds;
        const QString where = QStringLiteral("%1 %2 %3").arg(f.from, f.to).arg(ledgerAlone);
        std::array<double, 5> footer{};
        std::map<QString, double> shown;
        for (const QSqlRecord& r :
             selectRecords(movementSummarySql(f, operatorName, binds), binds)) {
            const QString goods = r.value(QStringLiteral("g_sn")).toString();
            EXPECT_NE(goods, QStringLiteral("00000000")) << where.toStdString();
            std::array<double, 5> v{};
            int i = 0;
            for (const char* c : {"gl_kczje", "rkzje", "ckzje", "cgje", "glkczje"})
                v[i++] = r.value(QLatin1String(c)).toDouble();
            EXPECT_FALSE(r.value(QStringLiteral("cgje")).isNull()) << goods.toStdString();
            EXPECT_NEAR(v[0] + v[1] - v[2] + v[3], v[4], kTolerance)
                << goods.toStdString() << " " << where.toStdString();
            for (std::size_t k = 0; k < v.size(); ++k)
                footer[k] += v[k];
            shown[goods] = v[3];
        }
        EXPECT_NEAR(footer[0] + footer[1] - footer[2] + footer[3], footer[4], kTolerance)
            << where.toStdString();
        // The edit, dated today, revalues in the periods that reach today.
        for (const auto& [goods, value] : revalued)
            EXPECT_NEAR(shown[goods], goods == r5 && f.to < today ? 0.0 : value, kTolerance)
                << goods.toStdString() << " " << where.toStdString();
    };
    for (const QString& to : {kTo, today}) {
        for (const bool periodOnly : {true, false}) {
            MovementSummaryFilter f{kFrom, to};
            f.atCost = true;
            f.periodOnly = periodOnly;
            summaryAddsUp(f, false);
            if (MonthBalances::kept())
                summaryAddsUp(f, true);
        }
    }
    if (MonthBalances::kept()) {
        // From the month-end figures and the running totals kept with them.
        buildInBackground();
        MovementSummaryFilter f{kFrom, today};
        f.atCost = true;
        summaryAddsUp(f, false);
        f.to = QStringLiteral("9999-12-31");
        summaryAddsUp(f, false);
    }
    // At the selling price nothing is shown as revalued, and the discount item is listed.
    MovementSummaryFilter atPrice{kFrom, kTo};
    QVariantList binds;
    collectMovementSummary(atPrice, operatorName);
    const QString priceSql = movementSummarySql(atPrice, operatorName, binds);
    EXPECT_EQ(rows(priceSql, binds, {"g_sn", "cgje"}).filter(QStringLiteral("00000000")),
              QStringList{"00000000/"});
    for (const QSqlRecord& r : selectRecords(priceSql, binds))
        EXPECT_TRUE(r.value(QStringLiteral("cgje")).isNull());

    // The detail: each row at cost adds up, the revaluation shown on the rows that made it.
    MovementDetailFilter d{kFrom, today};
    d.atCost = true;
    binds.clear();
    const QString detailSql = movementDetailSql(d, binds);
    QStringList revaluing;
    double total = 0;
    for (const QSqlRecord& r : selectRecords(detailSql, binds)) {
        const QString number = r.value(QStringLiteral("gl_djh")).toString();
        EXPECT_NE(r.value(QStringLiteral("g_sn")).toString(), QStringLiteral("00000000"));
        const double before = r.value(QStringLiteral("gl_sqje")).toDouble();
        const double in = r.value(QStringLiteral("rkje")).toDouble();
        const double out = r.value(QStringLiteral("ckje")).toDouble();
        const QVariant cgje = r.value(QStringLiteral("cgje"));
        const double after = r.value(QStringLiteral("gl_kczje")).toDouble();
        EXPECT_NEAR(before + in - out + cgje.toDouble(), after, kTolerance) << number.toStdString();
        if (!cgje.isNull()) {
            EXPECT_GT(std::fabs(cgje.toDouble()), kTolerance) << number.toStdString();
            revaluing << QStringLiteral("%1 %2").arg(number).arg(cgje.toDouble());
            total += cgje.toDouble();
        }
    }
    revaluing.sort();
    EXPECT_EQ(revaluing, QStringList({" 10", "CJR1 -30", "CTR2 6", "CTR3 10", "XSR4 8"}));
    // The footer's total where it comes from the month-end balances.
    if (MonthBalances::kept()) {
        const std::optional<MovementDetailTotals> totals = movementDetailTotals(d);
        ASSERT_TRUE(totals.has_value());
        ASSERT_TRUE(totals->revaluation.has_value());
        EXPECT_NEAR(*totals->revaluation, total, kTolerance);
        d.atCost = false;
        const std::optional<MovementDetailTotals> atPriceTotals = movementDetailTotals(d);
        ASSERT_TRUE(atPriceTotals.has_value());
        EXPECT_FALSE(atPriceTotals->revaluation.has_value());
    }
    d.atCost = false;
    binds.clear();
    const QString priceDetail = movementDetailSql(d, binds);
    for (const QSqlRecord& r : selectRecords(priceDetail, binds))
        EXPECT_TRUE(r.value(QStringLiteral("cgje")).isNull());
    EXPECT_EQ(rows(priceDetail, binds, {"g_sn"}).filter(QStringLiteral("00000000")).size(), 2);
}

// The average-cost edit revalues the stock: 1 received at 21.92 and an edit to 23.47 show
// 本期入库 21.92 and 本期重估 1.55 in the summary at cost, however it collects its figures (from
// the ledger alone, on a server by one select, from the month-end balances and the running
// totals kept with them), and the detail shows the edit's row on neither side with its 1.55
// as 重估, in its rows and its footer.
TEST_F(MovementReportsTest, TheAverageCostEditIsRevaluedNotReceived) {
    execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,dw_name,gg_name,"
                           "color_name,g_bz,g_kc,g_pjjj,g_zdkc,g_jy) values "
                           "('E1','均价','E1','1001','个','','','',1,21.92,0,0)"));
    post("cj", "CJE1", "2025-03-03", QStringLiteral("E1"), kMain, 1, 21.92);
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values "
                           "('E1',?,1,21.92)"),
            {kMain});
    ASSERT_EQ(editAverageCost(QStringLiteral("E1"), kMain, 23.47), QString());
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    const auto figures = [](const MovementSummaryFilter& f) {
        collectMovementSummary(f, operatorName);
        QVariantList binds;
        const QString sql = movementSummarySql(f, operatorName, binds);
        return rows(sql, binds, {"g_sn", "rksl", "rkzje", "cksl", "ckzje", "cgje", "glkczje"})
            .filter(QRegularExpression(QStringLiteral("^E1/")));
    };
    const auto each = [&](const char* way) {
        SCOPED_TRACE(way);
        MovementSummaryFilter f{kFrom, today};
        f.key = QStringLiteral("E1");
        for (const bool periodOnly : {true, false}) {
            f.periodOnly = periodOnly;
            f.atCost = true;
            EXPECT_EQ(figures(f), QStringList{"E1/1/21.92/0/0/1.55/23.47"});
            f.atCost = false;
            EXPECT_EQ(figures(f), QStringList{"E1/1/21.92/0/0//23.47"});
        }
        // Every goods item: the kept running totals where they are built.
        f.key.clear();
        f.atCost = true;
        EXPECT_EQ(figures(f), QStringList{"E1/1/21.92/0/0/1.55/23.47"});
    };
    if (MonthBalances::kept()) {
        execSql(QStringLiteral("alter table jxc_kcyegx rename to jxc_kcyegx_hidden"));
        MonthBalances::connectionClosed(kWorkConnection);
        each("from the ledger alone");
        execSql(QStringLiteral("alter table jxc_kcyegx_hidden rename to jxc_kcyegx"));
        MonthBalances::connectionClosed(kWorkConnection);
    }
    each("as the connection collects it");
    if (MonthBalances::kept()) {
        buildInBackground();
        each("from the month-end figures");
    }

    MovementDetailFilter d{kFrom, today};
    d.key = QStringLiteral("E1");
    d.exact = true;
    d.atCost = true;
    // The receipt revalues nothing (no figure; a server hands it back as a number that is null).
    EXPECT_EQ(
        detail(d, "gl_djh,dnote,rksl,rkje,cksl,ckje,cgje,gl_kczje")
            .replaceInStrings(QStringLiteral("/null/"), QStringLiteral("//")),
        (QStringList{"CJE1/采购入库单/1/21.92/0/0//21.92", "/修改库存均价/0/0/0/0/1.55/23.47"}));
    if (const std::optional<MovementDetailTotals> t = movementDetailTotals(d)) {
        EXPECT_EQ(t->rows, 2);
        EXPECT_NEAR(t->inAmount, 21.92, 1e-9);
        EXPECT_NEAR(t->outAmount, 0, 1e-9);
        ASSERT_TRUE(t->revaluation.has_value());
        EXPECT_NEAR(*t->revaluation, 1.55, 1e-9);
    } else {
        EXPECT_FALSE(MonthBalances::kept()) << "the footer is counted from the month-end figures";
    }
}

TEST_F(MovementReportsTest, DetailListsEachRowWithItsSideAndType) {
    MovementDetailFilter f{kFrom, kTo};
    f.key = QStringLiteral("G1");
    f.exact = true;
    EXPECT_EQ(detail(f, "ck_name,gl_djh,dnote,gl_sqsl,rksl,rkdj,rkje,cksl,ckdj,ckje,gl_kc"),
              QStringList({
                  "主仓库/CJ25030100001/采购入库单/30/10/6/60/0/0/0/40",
                  "主仓库/CT25030200001/采购退货单/40/0/0/0/2/6/12/38",
                  "主仓库/XS25030500001/商品销售单/38/0/0/0/10/12/120/28",
                  "主仓库/XT25030600001/顾客退货单/28/2/12/24/0/0/0/30",
                  "主仓库/DB25030700001/库存调拨出库/30/0/0/0/5/5/25/25",
                  "主仓库/PD25030800001/库存盘点单/25/-2/5/-10/0/0/0/23",
                  "主仓库/LY25031100001/部门领用单/23/0/0/0/3/5/15/20",
                  "主仓库/LT25031200001/部门退回单/20/1/5/5/0/0/0/21",
                  "主仓库/XS25033100001/商品销售单/21/0/0/0/1/12/12/20",
                  "分仓库/DB25030700001/库存调拨入库/0/5/5/25/0/0/0/5",
                  "分仓库/BS25030900001/商品报损/5/0/0/0/1/5/5/4",
              }));
    // Not exact, the key finds G11 too; a sale of negative quantity comes in as a return.
    f.exact = false;
    EXPECT_EQ(detail(f, "gl_djh,dnote").size(), 15);
    f.key = QStringLiteral("G11");
    f.warehouse = kMain;
    EXPECT_EQ(detail(f, "gl_djh,dnote,rksl,rkje,cksl"),
              QStringList({"SC25031300001/生产入库单/4/16/0", "ST25031400001/次品返工单/0/0/1",
                           "XS25032000001/顾客退货单/1/10/0"}));
    // At cost the sale shows its cost, the return its absolute cost; balances stay.
    f.key = QStringLiteral("G1");
    f.exact = true;
    f.atCost = true;
    const QStringList cost = detail(f, "gl_djh,rkdj,rkje,ckdj,ckje,gl_kc");
    EXPECT_TRUE(cost.contains(QStringLiteral("XS25030500001/0/0/8/80/28")));
    EXPECT_TRUE(cost.contains(QStringLiteral("XT25030600001/8/16/0/0/30")));
    // Opening rows count in their period; the class must match exactly.
    MovementDetailFilter early{QStringLiteral("2025-02-01"), QStringLiteral("2025-02-28")};
    early.classSn = QStringLiteral("1001");
    EXPECT_EQ(
        detail(early, "g_sn,dnote"),
        QStringList({"D/采购入库单", "G1/期初数", "G1/采购入库单", "D/采购入库单", "G11/期初数"}));
    early.classSn = QStringLiteral("1002");
    EXPECT_TRUE(detail(early, "g_sn").isEmpty());
}

// On a database file the movement detail and the lists of documents (the margin's 单据表, the
// statistics, the statements, the delivery cost) are counted and totalled by statements of
// their own: for every filter these agree with the rows shown. The detail leaves
// out a row without a goods name.
// Over long periods the detail's count and footer come from the month-end balances, and equal
// those of its counted rows: every goods item, a key, a class, a warehouse, at cost, the
// discount item's rows read from the ledger. A row the detail counts otherwise than the
// balances' totals (one of a kind it does not list, one without a goods name) makes the
// detail count the rows of the scopes that hold it; the other scopes still take the balances.
TEST_F(MovementReportsTest, DetailTotalsFromTheBalancesAgreeWithItsRows) {
    if (!MonthBalances::kept())
        GTEST_SKIP() << "a server keeps no month-end balances";
    // The detail's count and footer totals as its counting statement gives them, and from the
    // month-end balances (empty when the detail counts its rows instead).
    const auto countedDetail = [](const MovementDetailFilter& f) {
        QVariantList binds;
        const QString counting = movementDetailCountingSql(f, binds);
        const QStringList columns{
            QStringLiteral("count(*)"), QStringLiteral("round(total(rksl),6)"),
            QStringLiteral("round(total(rkje),6)"), QStringLiteral("round(total(cksl),6)"),
            QStringLiteral("round(total(ckje),6)")};
        return rows(QStringLiteral("select %1 from (%2) as q").arg(columns.join(','), counting),
                    binds, columns);
    };
    const auto keptDetail = [](const MovementDetailFilter& f) {
        const std::optional<MovementDetailTotals> t = movementDetailTotals(f);
        if (!t)
            return QStringList();
        const auto n = [](double v) { return num(QVariant(std::round(v * 1e6) / 1e6)); };
        return QStringList{QStringLiteral("%1/%2/%3/%4/%5")
                               .arg(t->rows)
                               .arg(n(t->inQty), n(t->inAmount), n(t->outQty), n(t->outAmount))};
    };
    MovementDetailFilter all{QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31")};
    EXPECT_TRUE(keptDetail(all).isEmpty()); // nothing built yet
    buildInBackground();
    MovementDetailFilter key = all;
    key.key = QStringLiteral("G1");
    MovementDetailFilter exact = key;
    exact.exact = true;
    exact.warehouse = kMain;
    MovementDetailFilter drinks{QStringLiteral("2025-02-15"), QStringLiteral("2025-06-20")};
    drinks.classSn = QStringLiteral("1001");
    MovementDetailFilter branch{QStringLiteral("2024-01-01"), QStringLiteral("2025-12-31")};
    branch.warehouse = kBranch;
    MovementDetailFilter atCost = all;
    atCost.atCost = true;
    MovementDetailFilter discount = all;
    discount.key = QStringLiteral("00000000");
    const QList<MovementDetailFilter> filters{all, key, exact, drinks, branch, atCost, discount};
    const auto agree = [&](const char* when, const QList<bool>& kept) {
        for (int i = 0; i < filters.size(); ++i) {
            const MovementDetailFilter& f = filters.at(i);
            const QStringList counted = countedDetail(f);
            ASSERT_EQ(counted.size(), 1);
            EXPECT_FALSE(counted.first().startsWith(QStringLiteral("0/"))) << when << i;
            const QStringList fromBalances = keptDetail(f);
            EXPECT_EQ(!fromBalances.isEmpty(), kept.at(i)) << when << " " << i;
            if (!fromBalances.isEmpty()) {
                EXPECT_EQ(fromBalances, counted) << when << " " << i;
            }
        }
    };
    agree("built", {true, true, true, true, true, true, true});
    // A short period counts its rows.
    EXPECT_TRUE(keptDetail({kFrom, QStringLiteral("2025-03-12")}).isEmpty());
    // G1 walked from its first month (its transfer's pair in 分 too) and not sought again yet:
    // those pairs come from the ledger at both ends.
    execSql(QStringLiteral("update jxc_goodslist set gl_sl=gl_sl+1,gl_zje=gl_zje+5 where "
                           "gl_djh='CJ25021000001'"));
    recostGoodsLedger(QStringLiteral("G1"), kMain, QStringLiteral("2025-01-15"));
    agree("walked", {true, true, true, true, true, true, true});

    // A transfer-loss row (a kind the detail does not list) of D in 主, and a row of G11 in 分
    // without a goods name, written without a walk: their months forgotten and built again.
    post(QStringLiteral("wt"), QStringLiteral("WT25051000001"), QStringLiteral("2025-05-10"),
         QStringLiteral("D"), kMain, -1, 5);
    execSql(QStringLiteral("update jxc_goodslist set g_name=null where gl_djh='BY25031000001'"));
    {
        Transaction tx;
        MonthBalances::forgetFrom(QStringLiteral("2025-03-10"));
        tx.commit();
    }
    buildInBackground();
    // The key G1 takes G11 too.
    agree("with rows counted otherwise", {false, false, true, false, false, false, true});
}

// The rows the movement detail counts otherwise than the balances' totals are those the
// totals flag: one row of every kind, with a quantity, an amount and a cost above, below and at
// zero or none, with and without a goods name, each its own goods item; the detail's count and
// totals of each (at the amounts stored and at cost) against the row's figures.
TEST_F(MovementReportsTest, RowsTheDetailCountsOtherwiseAreFlagged) {
    if (!MonthBalances::kept())
        GTEST_SKIP() << "a server keeps no month-end balances";
    using namespace LedgerMovements;
    const QStringList kinds{"xs", "xt", "cj", "ct", "pd", "db", "bs", "by", "sc", "st", "ly", "lt",
                            "jg", "pl", "qc", "ws", "wp", "wt", "dh", "bf", "cf", "kb", "hh"};
    const QVariant none(QMetaType::fromType<double>());
    const QVariantList quantities{3.0, -3.0, 0.0, none};
    const QVariantList amounts{6.0, -6.0, 0.0, none};
    const QVariantList costs{4.0, -4.0, none};
    std::map<QString, QString> cases;
    int n = 0;
    for (const QString& kind : kinds)
        for (const QVariant& qty : quantities)
            for (const QVariant& amount : amounts)
                for (const QVariant& cost : costs)
                    for (const bool named : {true, false}) {
                        const QString goods =
                            QStringLiteral("Z%1").arg(++n, 4, 10, QLatin1Char('0'));
                        cases[goods] =
                            QStringLiteral("%1 %2 %3 %4 %5")
                                .arg(kind, qty.toString(), amount.toString(), cost.toString())
                                .arg(named);
                        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,"
                                               "dw_name,g_kc,g_pjjj,g_zdkc,g_jy) values "
                                               "(?,?,?,'1001','个',0,0,0,0)"),
                                {goods, goods, goods});
                        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,"
                                               "g_sn,g_name,gl_sl,gl_zje,gl_zcb,gl_kc,ck_sn,"
                                               "ck_name) values (?,?,'2025-05-10',?,?,?,?,?,0,?,"
                                               "'主仓库')"),
                                {kind, goods, goods, named ? QVariant(goods) : QVariant(), qty,
                                 amount, cost, kMain});
                    }
    // goods -> count, rksl, rkje, cksl, ckje as the detail counts them, at cost or not.
    const auto detailOf = [](bool atCost) {
        MovementDetailFilter f{QStringLiteral("2025-05-10"), QStringLiteral("2025-05-10")};
        f.atCost = atCost;
        QVariantList binds;
        const QString counting = movementDetailCountingSql(f, binds);
        std::map<QString, std::array<double, 5>> out;
        for (const QSqlRecord& r : selectRecords(
                 QStringLiteral("select g_sn,count(*),total(rksl),total(rkje),total(cksl),"
                                "total(ckje) from (%1) as q group by g_sn")
                     .arg(counting),
                 binds))
            out[r.value(0).toString()] = {r.value(1).toDouble(), r.value(2).toDouble(),
                                          r.value(3).toDouble(), r.value(4).toDouble(),
                                          r.value(5).toDouble()};
        return out;
    };
    const auto stored = detailOf(false);
    const auto atCost = detailOf(true);
    const auto figures = selectRecords(
        QStringLiteral("select g_sn,total(%1),total(%2),total(%3),total(%4),total(%5),total(%6),"
                       "total(%7),total(%8) from jxc_goodslist where g_sn like 'Z%' group by g_sn")
            .arg(kCountedRow, kReceivedQty, kReceivedAmount, kIssuedQty, kIssuedAmount,
                 kReceivedAmountAtCost, kIssuedAmountAtCost, kDetailDiffers));
    ASSERT_EQ(figures.size(), qsizetype(cases.size()));
    int flagged = 0;
    for (const QSqlRecord& r : figures) {
        const QString goods = r.value(0).toString();
        const std::array<double, 5> none5{};
        const auto d = stored.count(goods) ? stored.at(goods) : none5;
        const auto c = atCost.count(goods) ? atCost.at(goods) : none5;
        const bool differs = d[0] != r.value(1).toDouble() || d[1] != r.value(2).toDouble() ||
                             d[2] != r.value(3).toDouble() || d[3] != r.value(4).toDouble() ||
                             d[4] != r.value(5).toDouble() || c[2] != r.value(6).toDouble() ||
                             c[4] != r.value(7).toDouble();
        EXPECT_EQ(r.value(8).toDouble(), differs ? 1.0 : 0.0) << cases.at(goods).toStdString();
        flagged += differs;
    }
    EXPECT_GT(flagged, 100);
    EXPECT_LT(flagged, int(cases.size()));
}

TEST_F(MovementReportsTest, DetailCountsAndTotalsAgreeWithTheirRows) {
    post(QStringLiteral("cj"), QStringLiteral("CJ25031700001"), QStringLiteral("2025-03-17"),
         QStringLiteral("G1"), kMain, 4, 6);
    execSql(QStringLiteral("update jxc_goodslist set g_name=null where gl_djh='CJ25031700001'"));
    // A row of a warehouse no longer listed is in the detail: first on a file, by the name the
    // row carries (none) on a server, where an empty name sorts last.
    post(QStringLiteral("cj"), QStringLiteral("CJ25031800001"), QStringLiteral("2025-03-18"),
         QStringLiteral("G1"), QStringLiteral("100009"), 2, 6);
    const QStringList numbers = detail({kFrom, kTo}, "gl_djh");
    EXPECT_EQ(onTestServer() ? numbers.value(numbers.size() - 1) : numbers.value(0),
              QStringLiteral("CJ25031800001"));
    const auto totals = [](const QString& sql, const QVariantList& binds, const QString& sums) {
        const QStringList columns = sums.split(QLatin1Char(','));
        QStringList terms{QStringLiteral("count(*)"), QStringLiteral("min(gl_djh)")};
        for (const QString& c : columns)
            terms << QStringLiteral("sum(%1)").arg(c);
        return rows(QStringLiteral("select %1 from (%2) as q").arg(terms.join(','), sql), binds,
                    terms);
    };
    const auto agree = [&](const QString& shown, const QVariantList& binds, const QString& counting,
                           const QVariantList& countingBinds, const QString& sums) {
        const QStringList expected = totals(shown, binds, sums);
        ASSERT_FALSE(expected.value(0).startsWith(QStringLiteral("0/")));
        if (!counting.isEmpty()) { // a server counts the rows as they are read
            EXPECT_EQ(totals(counting, countingBinds, sums), expected);
        }
    };

    MovementDetailFilter all{kFrom, kTo};
    MovementDetailFilter key = all;
    key.key = QStringLiteral("G1");
    MovementDetailFilter exact = key;
    exact.exact = true;
    exact.warehouse = kMain;
    MovementDetailFilter food{QStringLiteral("2025-01-01"), kTo};
    food.classSn = QStringLiteral("100201");
    MovementDetailFilter atCost = all;
    atCost.atCost = true;
    for (const MovementDetailFilter& f : {all, key, exact, food, atCost}) {
        SCOPED_TRACE(f.key.toStdString() + f.classSn.toStdString());
        EXPECT_FALSE(detail(f, "gl_djh").contains(QStringLiteral("CJ25031700001")));
        QVariantList binds, countingBinds;
        const QString shown = movementDetailSql(f, binds);
        agree(shown, binds, movementDetailCountingSql(f, countingBinds), countingBinds,
              QStringLiteral("rksl,rkje,cksl,ckje"));
    }

    // An opening row two years back: March is then a short part of the ledger's days.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,"
                           "ck_name,gl_sl,gl_zje) values ('qc','QC23010100001','2023-01-01','G1',"
                           "'苹果汁',?,'主仓库',1,5)"),
            {kMain});
    const LedgerReportFilter customer{.from = kFrom, .to = kTo, .partner = "100002"};
    const LedgerReportFilter address{.from = kFrom, .to = kTo, .key = "地址100003"};
    const LedgerReportFilter drinks{
        .from = kFrom, .to = kTo, .warehouse = kMain, .classSn = "1001"};
    const LedgerReportFilter handler{.from = kFrom, .to = kTo, .employee = "张"};
    const LedgerReportFilter department{.from = kFrom, .to = kTo, .partner = "d100001"};
    const LedgerReportFilter supplier{
        .from = kFrom, .to = kTo, .partner = "100001", .key = "G1", .warehouse = kMain};
    // Over most of the ledger's days the margin and the delivery cost count their rows in goods
    // order; over a month of it, in date order.
    const LedgerReportFilter allTime{.from = "2000-01-01", .to = "9999-12-31"};
    const LedgerReportFilter earlyDays{.from = kFrom, .to = "2025-03-06"};
    // The margin's 单据表, the statistics, the statements and the delivery cost.
    using Statement = QString (*)(const LedgerReportFilter&, QVariantList&);
    const auto issues = [](const LedgerReportFilter& f, QVariantList& b) {
        return receiptIssueSql(ReceiptIssueKind::Cktj, f, b);
    };
    const auto issuesCounted = [](const LedgerReportFilter& f, QVariantList& b) {
        return receiptIssueCountingSql(ReceiptIssueKind::Cktj, f, b);
    };
    const QString margins = QStringLiteral("gl_sl,glcbj,gl_zje,xslr");
    const QString amounts = QStringLiteral("gl_sl,gl_zje");
    const struct {
        Statement shown, counting;
        LedgerReportFilter filter;
        const QString& sums;
    } lists[] = {
        {marginDetailSql, marginDetailCountingSql, march(), margins},
        {marginDetailSql, marginDetailCountingSql, customer, margins},
        {marginDetailSql, marginDetailCountingSql, address, margins},
        {marginDetailSql, marginDetailCountingSql, drinks, margins},
        {issues, issuesCounted, march(), amounts},
        {issues, issuesCounted, handler, amounts},
        {receivingStatementSql, receivingStatementCountingSql, supplier, amounts},
        {deliveryStatementSql, deliveryStatementCountingSql, drinks, amounts},
        {deliveryStatementSql, deliveryStatementCountingSql, department, amounts},
        {deliveryCostDetailSql, deliveryCostDetailCountingSql, department, amounts},
        {deliveryCostDetailSql, deliveryCostDetailCountingSql, march(), amounts},
        {marginDetailSql, marginDetailCountingSql, allTime, margins},
        {marginDetailSql, marginDetailCountingSql, earlyDays, margins},
        {deliveryCostDetailSql, deliveryCostDetailCountingSql, allTime, amounts},
    };
    for (const auto& list : lists) {
        const LedgerReportFilter& f = list.filter;
        SCOPED_TRACE(f.partner.toStdString() + f.key.toStdString() + f.employee.toStdString());
        QVariantList binds, countingBinds;
        const QString shown = list.shown(f, binds);
        agree(shown, binds, list.counting(f, countingBinds), countingBinds, list.sums);
    }

    // The summaries, made goods item by goods item as they are shown, hold the rows their
    // counting statements count, to the last bit of each sum (a sale of fractions adds some).
    if (onTestServer())
        return; // a server counts the shown statement as it is read
    for (const auto& [day, qty] : {std::pair{21, 0.1}, std::pair{22, 0.2}})
        post(QStringLiteral("xs"), QStringLiteral("XS250321%1001").arg(day),
             QStringLiteral("2025-03-%1").arg(day), QStringLiteral("D"), kMain, qty, 0.7,
             QStringLiteral("100003"), 0.1);
    const char* const marginColumns = "g_sn,ghs_sn,kh_name,gc_name,g_name,glzcb,zsl,zje,zlr";
    const char* const costColumns = "g_sn,ghs_name,gc_name,g_name,zsl,zje";
    const struct {
        Statement shown, counting;
        LedgerReportFilter filter;
        const char* columns;
    } summaries[] = {
        {marginSummarySql, marginSummaryCountingSql, march(), marginColumns},
        {marginSummarySql, marginSummaryCountingSql, customer, marginColumns},
        {marginSummarySql, marginSummaryCountingSql, address, marginColumns},
        {marginSummarySql, marginSummaryCountingSql, drinks, marginColumns},
        {marginSummarySql, marginSummaryCountingSql, allTime, marginColumns},
        {deliveryCostSummarySql, deliveryCostSummaryCountingSql, march(), costColumns},
        {deliveryCostSummarySql, deliveryCostSummaryCountingSql, department, costColumns},
        {deliveryCostSummarySql, deliveryCostSummaryCountingSql, drinks, costColumns},
        {deliveryCostSummarySql, deliveryCostSummaryCountingSql, allTime, costColumns},
    };
    // Each value as it is, every digit of a number written.
    const auto digits = [](Statement statement, const LedgerReportFilter& f, const char* columns) {
        QVariantList binds;
        const QString sql = statement(f, binds);
        QStringList out;
        for (const QSqlRecord& r : selectRecords(sql, binds)) {
            QStringList values;
            for (const QString& c : QString::fromLatin1(columns).split(QLatin1Char(','))) {
                const QVariant v = r.value(c);
                values << (v.metaType().id() == QMetaType::Double
                               ? QString::number(v.toDouble(), 'g', 17)
                               : v.toString());
            }
            out << values.join(QLatin1Char('/'));
        }
        return out;
    };
    for (const auto& list : summaries) {
        const LedgerReportFilter& f = list.filter;
        SCOPED_TRACE(f.from.toStdString() + f.partner.toStdString() + f.key.toStdString() +
                     f.classSn.toStdString());
        const QStringList shown = digits(list.shown, f, list.columns);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(sorted(shown), sorted(digits(list.counting, f, list.columns)));
    }
    // 3 + 0.1 + 0.2 takes seventeen digits to write.
    EXPECT_EQ(digits(marginSummarySql, march(), "g_sn,zsl").filter(QStringLiteral("D/")),
              QStringList{"D/3.3000000000000003"});
}

TEST_F(MovementReportsTest, ReceiptAndIssueStatisticsByPartnerDepartmentAndEmployee) {
    LedgerReportFilter f = march();
    EXPECT_EQ(
        stats(ReceiptIssueKind::Rktj, f),
        QStringList({"CJ25031500001/00000000/1", "SC25031300001/G11/4", "CJ25030100001/G1/10"}));
    f.partner = QStringLiteral("100001");
    EXPECT_EQ(stats(ReceiptIssueKind::Rktj, f), QStringList{"CJ25030100001/G1/10"});
    f.partner = QStringLiteral("d100001"); // the department of the same serial
    EXPECT_EQ(stats(ReceiptIssueKind::Rktj, f), QStringList{"SC25031300001/G11/4"});
    EXPECT_EQ(stats(ReceiptIssueKind::Rkthtj, f), QStringList{"ST25031400001/G11/-1"});
    EXPECT_EQ(stats(ReceiptIssueKind::Cktktj, f), QStringList{"LT25031200001/G1/-1"});
    f.partner.clear();
    EXPECT_EQ(stats(ReceiptIssueKind::Cktktj, f),
              QStringList({"LT25031200001/G1/-1", "XT25030600001/G1/-2"}));
    // 张 is part of 张三: both are listed.
    f.employee = QStringLiteral("张");
    EXPECT_EQ(stats(ReceiptIssueKind::Cktj, f),
              QStringList({"XS25033100001/G1/1", "XS25030500001/G1/10"}));
    f.employee = QStringLiteral("张三");
    EXPECT_EQ(stats(ReceiptIssueKind::Cktj, f), QStringList{"XS25030500001/G1/10"});
    // The last day counts to its end; opening rows (no number) never show.
    f = {QStringLiteral("2025-02-01"), QStringLiteral("2025-03-01")};
    EXPECT_EQ(stats(ReceiptIssueKind::Rktj, f),
              QStringList({"CJ25030100001/G1/10", "CJ25022000001/D/4", "CJ25022000001/D/10",
                           "CJ25021000001/G1/20"}));
}

// A list of one customer, supplier or department holds the rows, in the same order, and the
// footer that the list of every partner holds of that partner's kinds: over a period with few
// rows of the kinds, one with more than 2,000 of them, and all time.
TEST_F(MovementReportsTest, OnePartnersListIsItsShareOfEveryPartnersList) {
    {
        // 2,100 sales of three customers and 2,100 receipts of three suppliers in March, and 80
        // requisitions and production receipts of two departments, their days out of id order.
        Transaction tx;
        const QString goods[] = {QStringLiteral("G1"), QStringLiteral("D"), QStringLiteral("G11")};
        const auto add = [&](const QString& flag, int n, const QString& partner, const char* at) {
            const QString day =
                QStringLiteral("2025-03-%1").arg(1 + n * 7 % 31, 2, 10, QLatin1Char('0'));
            execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,"
                                   "ck_sn,ck_name,ghs_sn,gl_sl,gl_zje,gl_zcb,gl_lr) values "
                                   "(?,?,?,?,'苹果汁',?,'主仓库',?,?,?,?,?)"),
                    {flag,
                     flag.toUpper() + QStringLiteral("250399%1").arg(n, 5, 10, QLatin1Char('0')),
                     day + QString::fromLatin1(at), goods[n % 3], kMain, partner, 1 + n % 4,
                     (1 + n % 4) * 3, 1 + n % 4, 2 * (1 + n % 4)});
        };
        for (int n = 0; n < 2100; ++n) {
            add(QStringLiteral("xs"), n, QString::number(100002 + n % 3), " 10:00:00");
            add(QStringLiteral("cj"), n, QString::number(100001 + n % 3), "");
        }
        for (int n = 0; n < 40; ++n) {
            add(QStringLiteral("ly"), n, QString::number(100001 + n % 2), "");
            add(QStringLiteral("sc"), n, QString::number(100001 + n % 2), "");
        }
        tx.commit();
    }
    const auto issues = [](ReceiptIssueKind kind) {
        return [kind](const LedgerReportFilter& f, QVariantList& b) {
            return receiptIssueSql(kind, f, b);
        };
    };
    const auto issuesCounted = [](ReceiptIssueKind kind) {
        return [kind](const LedgerReportFilter& f, QVariantList& b) {
            return receiptIssueCountingSql(kind, f, b);
        };
    };
    using Statement = std::function<QString(const LedgerReportFilter&, QVariantList&)>;
    const struct {
        Statement shown, counting;
        QString partner;
        QStringList kinds; // the partner's
    } lists[] = {
        {issues(ReceiptIssueKind::Cktj), issuesCounted(ReceiptIssueKind::Cktj), "100002", {"xs"}},
        {issues(ReceiptIssueKind::Cktj), issuesCounted(ReceiptIssueKind::Cktj), "d100001", {"ly"}},
        {issues(ReceiptIssueKind::Rktj), issuesCounted(ReceiptIssueKind::Rktj), "100001", {"cj"}},
        {issues(ReceiptIssueKind::Rktj), issuesCounted(ReceiptIssueKind::Rktj), "d100002", {"sc"}},
        {issues(ReceiptIssueKind::Cktktj),
         issuesCounted(ReceiptIssueKind::Cktktj),
         "100002",
         {"xt"}},
        {issues(ReceiptIssueKind::Rkthtj),
         issuesCounted(ReceiptIssueKind::Rkthtj),
         "d100001",
         {"st"}},
        {deliveryStatementSql, deliveryStatementCountingSql, "100003", {"xs", "xt"}},
        {deliveryStatementSql, deliveryStatementCountingSql, "d100001", {"ly", "lt"}},
        {receivingStatementSql, receivingStatementCountingSql, "100001", {"cj", "ct"}},
        {marginDetailSql, marginDetailCountingSql, "100003", {"xs", "xt"}},
        {deliveryCostDetailSql, deliveryCostDetailCountingSql, "d100002", {"ly", "lt"}},
        {deliveryCostDetailSql, deliveryCostDetailCountingSql, "100004", {"xs", "xt"}},
    };
    const QStringList columns{"id", "gl_flag", "ghs_sn", "gl_sl", "gl_zje"};
    const auto footer = [](const QString& sql, const QVariantList& binds) {
        return rows(QStringLiteral("select count(*) as n,sum(gl_sl) as sl,sum(gl_zje) as zje "
                                   "from (%1) as q")
                        .arg(sql),
                    binds, {"n", "sl", "zje"});
    };
    // Half of March (fewer than 2,000 rows of each kind), March and all time.
    const LedgerReportFilter periods[] = {
        {kFrom, QStringLiteral("2025-03-14")}, march(), {"2000-01-01", "9999-12-31"}};
    for (const LedgerReportFilter& period : periods) {
        for (const auto& list : lists) {
            SCOPED_TRACE(period.to.toStdString() + " " + list.partner.toStdString() + " " +
                         list.kinds.join(',').toStdString());
            QVariantList everyBinds;
            const QString every = list.shown(period, everyBinds);
            const QString number =
                list.partner.startsWith(u'd') ? list.partner.mid(1) : list.partner;
            QStringList expected;
            for (const QString& row : rows(every, everyBinds, columns)) {
                const QStringList v = row.split(QLatin1Char('/'));
                if (list.kinds.contains(v.at(1)) && v.at(2) == number)
                    expected << row;
            }
            ASSERT_FALSE(expected.isEmpty());
            LedgerReportFilter f = period;
            f.partner = list.partner;
            QVariantList binds, countingBinds;
            const QString shown = list.shown(f, binds);
            EXPECT_EQ(rows(shown, binds, columns), expected);
            QVariantList expectedBinds;
            QStringList ids;
            for (const QString& row : expected)
                ids << row.section(QLatin1Char('/'), 0, 0);
            const QStringList expectedFooter =
                footer(QStringLiteral("select gl_sl,gl_zje from jxc_goodslist where id in (%1)")
                           .arg(ids.join(QLatin1Char(','))),
                       expectedBinds);
            EXPECT_EQ(footer(shown, binds), expectedFooter);
            const QString counting = list.counting(f, countingBinds);
            if (!counting.isEmpty()) { // a server counts the shown statement as it is read
                EXPECT_EQ(footer(counting, countingBinds), expectedFooter);
            }
        }
    }
}

TEST_F(MovementReportsTest, WarehouseBindingKeepsToTheOperatorsWarehouses) {
    bindOperatorToBranch();
    LedgerReportFilter f{QStringLiteral("2025-02-01"), kTo};
    EXPECT_EQ(stats(ReceiptIssueKind::Rktj, f), QStringList{"CJ25022000001/D/4"});
    EXPECT_EQ(ledger(deliveryCostDetailSql, f, "gl_djh"), QStringList());
    EXPECT_EQ(ledger(receivingStatementSql, f, "gl_djh"), QStringList{"CJ25022000001"});
    roleSn = QStringLiteral("100001"); // administrators are never bound
    EXPECT_EQ(stats(ReceiptIssueKind::Rktj, f).size(), 6);
}

TEST_F(MovementReportsTest, StatementsAgreeWithThePartnersDocuments) {
    LedgerReportFilter f = march();
    f.partner = QStringLiteral("100001");
    const QStringList receiving = ledger(receivingStatementSql, f, "gl_djh,gl_sl,gl_zje");
    EXPECT_EQ(receiving, QStringList({"CT25030200001/-2/-12", "CJ25030100001/10/60"}));
    f.warehouse = kBranch;
    EXPECT_TRUE(ledger(receivingStatementSql, f, "gl_djh").isEmpty());
    f.warehouse.clear();
    f.partner = QStringLiteral("d100001");
    EXPECT_EQ(ledger(receivingStatementSql, f, "gl_djh"),
              QStringList({"ST25031400001", "SC25031300001"}));

    f.partner = QStringLiteral("100002");
    EXPECT_EQ(ledger(deliveryStatementSql, f, "gl_djh,gc_name,gl_sl,gl_zje"),
              QStringList({"XT25030600001/饮料/-2/-24", "XS25030500001/饮料/10/120"}));
    f.partner.clear();
    f.classSn = QStringLiteral("1002"); // only sub-classes
    EXPECT_TRUE(ledger(deliveryStatementSql, f, "gl_djh").isEmpty());
    f.classSn = QStringLiteral("1001");
    f.key = QStringLiteral("G11");
    EXPECT_EQ(ledger(deliveryStatementSql, f, "gl_djh"), QStringList{"XS25032000001"});
}

// The margin's rows come newest first whichever way their keys are found: sorted from the
// kinds' index (a short period with much of the ledger after it) or walked down the ids (a
// period that reaches the newest rows).
TEST_F(MovementReportsTest, MarginRowsComeNewestFirstForEarlyAndLongPeriods) {
    const LedgerReportFilter periods[] = {
        {kFrom, QStringLiteral("2025-03-06")}, march(), {"2000-01-01", "9999-12-31"}};
    for (const LedgerReportFilter& f : periods) {
        SCOPED_TRACE(f.to.toStdString());
        const QVariantList binds{f.from, reportPeriodEnd(f.to)};
        const QStringList expected = rows(
            QStringLiteral("select a.gl_djh,a.g_sn from jxc_goodslist a join jxc_ckxx b on "
                           "a.ck_sn=b.ck_sn join jxc_goods c on a.g_sn=c.g_sn join "
                           "jxc_goodsclass d on c.gc_sn=d.gc_sn where a.gl_flag in ('xs','xt') "
                           "and a.gl_djh<>'' and a.gl_kdrq>=? and a.gl_kdrq<=? order by a.id "
                           "desc"),
            binds, {"gl_djh", "g_sn"});
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(ledger(marginDetailSql, f, "gl_djh,g_sn"), expected);
    }
}

TEST_F(MovementReportsTest, MarginsAreSalesLessCostNetOfReturns) {
    LedgerReportFilter f = march();
    // 10 sold at 12 (cost 8) and 2 back: 8, 96, 64, 32. The discount's partner is no customer.
    // By goods number descending, then customer.
    EXPECT_EQ(ledger(marginSummarySql, f, "g_sn,kh_name,zsl,zje,glzcb,zlr"),
              QStringList({"G11/江南百货/-1/-10/-4/-6", "G1/华北商贸/8/96/64/32",
                           "G1/江南百货/1/12/8/4", "D/江南百货/3/27/15/12"}));
    for (const QString& row : ledger(marginDetailSql, f, "gl_zje,glcbj,xslr")) {
        const QStringList v = row.split(QLatin1Char('/'));
        EXPECT_DOUBLE_EQ(v[0].toDouble() - v[1].toDouble(), v[2].toDouble()) << row.toStdString();
    }
    f.partner = QStringLiteral("100002");
    EXPECT_EQ(ledger(marginDetailSql, f, "gl_djh,gl_sl,glcbj,xslr,gc_name"),
              QStringList({"XT25030600001/-2/-16/-8/饮料", "XS25030500001/10/80/40/饮料"}));
    // The key finds the customer's address on the row as well as the warehouse's name.
    f.partner.clear();
    f.key = QStringLiteral("地址100003");
    EXPECT_EQ(ledger(marginSummarySql, f, "g_sn").size(), 3);
    f.key = QStringLiteral("分仓库");
    EXPECT_TRUE(ledger(marginDetailSql, f, "gl_djh").isEmpty());

    // Delivery cost: the key has no effect on the summary; partners by name.
    LedgerReportFilter d = march();
    d.key = QStringLiteral("no such goods");
    EXPECT_EQ(sorted(ledger(deliveryCostSummarySql, d, "g_sn,ghs_name,zsl,zje")),
              QStringList({"00000000//1/0", "D/江南百货/3/15", "G1/华北商贸/8/64",
                           "G1/江南百货/1/8", "G1/默认部门/2/0", "G11/江南百货/-1/-4"}));
    EXPECT_TRUE(ledger(deliveryCostDetailSql, d, "gl_djh").isEmpty());
    d.key.clear();
    d.partner = QStringLiteral("d100001");
    EXPECT_EQ(ledger(deliveryCostDetailSql, d, "gl_djh,gl_sl,zje"),
              QStringList({"LT25031200001/-1/0", "LY25031100001/3/0"}));
}
