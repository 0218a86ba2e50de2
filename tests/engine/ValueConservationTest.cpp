#include "PostingTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/DeptPosting.h"
#include "engine/Recost.h"
#include "engine/StockRepair.h"
#include "engine/TransferPosting.h"
#include "engine/Unposting.h"
#include "platform/Clock.h"
#include "platform/Numeric.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

// Movements inside the business move value, never create or lose it: a transfer's inbound
// warehouse receives exactly what left its outbound one, and a department return comes back
// at what the department is credited, whatever back-dated documents change afterwards.
class ValueConservationTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二号仓'),"
                               "('100003','三号仓')"));
    }

    void receipt(const QString& no, const QString& date, double qty, double price,
                 const QString& warehouse = QStringLiteral("100001")) {
        DocHeader h{date};
        h.warehouse = warehouse;
        post(QStringLiteral("CJ"), no, h, {{"G1", qty, price}});
    }

    void transfer(const QString& no, const QString& date, const QString& out, const QString& in,
                  double qty) {
        execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,u_sn,"
                               "db_note,a_name) values (?,?,?,?,1,'100001','','admin')"),
                {no, out, in, date});
        // Entered at a price the walk must replace by the cost that leaves.
        execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_zje,a_name) "
                               "values (?,'G1',?,1,?,'admin')"),
                {no, qty, qty});
        const qint64 header =
            getScalar(QStringLiteral("select id from jxc_kcdbd where gl_djh=?"), {no}).toLongLong();
        postTransfer(no, header, date);
    }

    // A requisition of G1 from the main warehouse; answers its line.
    QString requisition(const QString& no, const QString& date, double qty) {
        execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,ly_rq,ly_status,"
                               "ly_flag,ly_note,a_name) values (?,'100001','100001','100001',?,1,"
                               "1,'','admin')"),
                {no, date});
        execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,"
                               "ly_flag,t_ph,gl_djh2,ly_hhsl,ly_qxsl) values (?,'G1',?,1,?,"
                               "'admin',1,'','',0,0)"),
                {no, qty, qty});
        postRequisition(no);
        return getScalar(QStringLiteral("select id from jxc_bmlysp where gl_djh=?"), {no});
    }

    void deptReturn(const QString& no, const QString& date, const QString& source, double qty) {
        execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,ly_rq,ly_status,"
                               "ly_flag,ly_note,a_name) values (?,'100001','100001','100001',?,1,"
                               "-1,'','admin')"),
                {no, date});
        const QString cost =
            getScalar(QStringLiteral("select ly_dj from jxc_bmlysp where id=?"), {source});
        execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,a_name,"
                               "ly_flag,t_ph,ly_hhsl,ly_qxsl,gl_djh2,id2) values (?,'G1',?,?,?,"
                               "'admin',-1,'',0,0,'',?)"),
                {no, qty, cost.toDouble(), qty * cost.toDouble(), source});
        postDeptReturn(no);
    }

    // "price amount" of the document's ledger rows of G1 in one warehouse.
    QString valueOf(const QString& no, const QString& warehouse) {
        return columnTexts(QStringLiteral("select gl_dj||' '||gl_zje from jxc_goodslist where "
                                          "gl_djh=? and ck_sn=? order by id"),
                           {no, warehouse})
            .join(QLatin1Char(','));
    }

    // The stock value after the last row of G1 in each warehouse, summed.
    double stockValue() {
        return getScalar(
                   QStringLiteral("select sum(gl_kczje) from jxc_goodslist g where g_sn='G1' and "
                                  "id=(select id from jxc_goodslist x where x.g_sn=g.g_sn and "
                                  "x.ck_sn=g.ck_sn order by gl_kdrq desc,id desc limit 1)"))
            .toDouble();
    }
};

TEST_F(ValueConservationTest, ATransferFollowsAReceiptBackDatedBeforeIt) {
    receipt(QStringLiteral("CJ24030110001"), QStringLiteral("2024-03-01"), 10, 10);
    transfer(QStringLiteral("DB24030310001"), QStringLiteral("2024-03-03"),
             QStringLiteral("100001"), QStringLiteral("100002"), 4);
    EXPECT_EQ(valueOf(QStringLiteral("DB24030310001"), QStringLiteral("100001")),
              QStringLiteral("10.0 -40.0"));
    EXPECT_EQ(valueOf(QStringLiteral("DB24030310001"), QStringLiteral("100002")),
              QStringLiteral("10.0 40.0"));
    // Warehouse 2 sells one and sends two on to warehouse 3 at its own cost.
    DocHeader sale{QStringLiteral("2024-03-04")};
    sale.warehouse = QStringLiteral("100002");
    post(QStringLiteral("XS"), QStringLiteral("XS24030410001"), sale, {{"G1", 1, 30}});
    transfer(QStringLiteral("DB24030510001"), QStringLiteral("2024-03-05"),
             QStringLiteral("100002"), QStringLiteral("100003"), 2);

    // 5 more at 20 back-dated before the first transfer: warehouse 1 stands at 200 for 15,
    // an average of 13.33 shown; four of them take 4 × 200 / 15 = 53.33 with them.
    receipt(QStringLiteral("CJ24030210001"), QStringLiteral("2024-03-02"), 5, 20);
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 10 | 0 0 | 10 10 100", "cj 5 | 10 100 | 15 13.33 200",
                           "db -4 | 15 200 | 11 13.33 146.67"}));
    EXPECT_EQ(valueOf(QStringLiteral("DB24030310001"), QStringLiteral("100001")),
              QStringLiteral("13.33 -53.33"));
    EXPECT_EQ(valueOf(QStringLiteral("DB24030310001"), QStringLiteral("100002")),
              QStringLiteral("13.33 53.33"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1"), QStringLiteral("100002")),
              QStringList({"db 4 | 0 0 | 4 13.33 53.33", "xs 1 | 4 53.33 | 3 13.33 40",
                           "db -2 | 3 40 | 1 13.33 13.33"}));
    EXPECT_EQ(columnTexts(QStringLiteral("select ls_cbj||' '||ls_zcb from jxc_lsxssp")),
              QStringList({"13.33 13.33"}));
    // ...and what warehouse 2 sent on follows too: two thirds of its 40.
    EXPECT_EQ(valueOf(QStringLiteral("DB24030510001"), QStringLiteral("100003")),
              QStringLiteral("13.33 26.67"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1"), QStringLiteral("100003")),
              QStringList({"db 2 | 0 0 | 2 13.34 26.67"}));
    EXPECT_EQ(columnTexts(QStringLiteral("select db_dj||' '||db_zje from jxc_dbsp order by id")),
              QStringList({"13.33 53.33", "13.33 26.67"}));
    EXPECT_EQ(stockOf(QStringLiteral("G1"), QStringLiteral("100002")), QStringLiteral("1 13.33 1"));
    // 200 received, 13.33 sold: the rest is in the three warehouses, to the cent.
    EXPECT_NEAR(stockValue(), 200 - 13.33, 1e-9);

    // Un-auditing the back-dated receipt gives every warehouse its old figures back.
    ASSERT_EQ(unpostDocument(QStringLiteral("CJ24030210001"), prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(valueOf(QStringLiteral("DB24030310001"), QStringLiteral("100002")),
              QStringLiteral("10.0 40.0"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1"), QStringLiteral("100003")),
              QStringList({"db 2 | 0 0 | 2 10 20"}));
    EXPECT_NEAR(stockValue(), 100 - 10, 1e-9);
}

TEST_F(ValueConservationTest, AnUnauditedTransferTakesItsValueBack) {
    receipt(QStringLiteral("CJ24030110001"), QStringLiteral("2024-03-01"), 3, 10);
    receipt(QStringLiteral("CJ24030110002"), QStringLiteral("2024-03-01"), 3, 10,
            QStringLiteral("100002"));
    transfer(QStringLiteral("DB24030210001"), QStringLiteral("2024-03-02"),
             QStringLiteral("100001"), QStringLiteral("100002"), 2);
    receipt(QStringLiteral("CJ24030110003"), QStringLiteral("2024-03-01"), 1, 14);
    // Warehouse 1: 4 at 11, two of them (22) to warehouse 2, which stands at 52 for 5.
    EXPECT_EQ(ledgerOf(QStringLiteral("G1"), QStringLiteral("100002")),
              QStringList({"cj 3 | 0 0 | 3 10 30", "db 2 | 3 30 | 5 10.4 52"}));
    ASSERT_EQ(unpostDocument(QStringLiteral("DB24030210001"), prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(ledgerOf(QStringLiteral("G1"), QStringLiteral("100002")),
              QStringList({"cj 3 | 0 0 | 3 10 30"}));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 3 | 0 0 | 3 10 30", "cj 1 | 3 30 | 4 11 44"}));
    EXPECT_EQ(stockOf(QStringLiteral("G1"), QStringLiteral("100002")), QStringLiteral("3 10 0"));
}

TEST_F(ValueConservationTest, ADepartmentReturnComesBackAtWhatTheDepartmentIsCredited) {
    receipt(QStringLiteral("CJ24030110001"), QStringLiteral("2024-03-01"), 10, 10);
    const QString line = requisition(QStringLiteral("LY24030210001"), "2024-03-02", 4);
    receipt(QStringLiteral("CJ24030310001"), QStringLiteral("2024-03-03"), 10, 20);
    deptReturn(QStringLiteral("LT24030410001"), QStringLiteral("2024-03-04"), line, 4);
    // Charged 40, credited 40: the stock takes the 4 back at 10 and averages 300 over 20.
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 10 | 0 0 | 10 10 100", "ly 4 | 10 100 | 6 10 60",
                           "cj 10 | 6 60 | 16 16.25 260", "lt -4 | 16 260 | 20 15 300"}));
    EXPECT_EQ(valueOf(QStringLiteral("LT24030410001"), QStringLiteral("100001")),
              QStringLiteral("10.0 -40.0"));

    // A receipt back-dated before the requisition: it is charged 20 a unit, the return
    // credited the same, and the stock takes back exactly what it gave.
    receipt(QStringLiteral("CJ24030110002"), QStringLiteral("2024-03-01"), 10, 30);
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 10 | 0 0 | 10 10 100", "cj 10 | 10 100 | 20 20 400",
                           "ly 4 | 20 400 | 16 20 320", "cj 10 | 16 320 | 26 20 520",
                           "lt -4 | 26 520 | 30 20 600"}));
    EXPECT_EQ(columnTexts(QStringLiteral("select gl_djh||' '||ly_dj||' '||ly_zje from jxc_bmlysp "
                                         "order by id")),
              QStringList({"LY24030210001 20.0 80.0", "LT24030410001 20.0 80.0"}));
    EXPECT_EQ(
        getScalar(QStringLiteral("select count(*) from jxc_bmlyd where (gl_djh='LY24030210001' "
                                 "and ly_zje=80) or (gl_djh='LT24030410001' and ly_zje=-80)")),
        QStringLiteral("2"));

    ASSERT_EQ(unpostDocument(QStringLiteral("LT24030410001"), prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")).last(), QStringLiteral("cj 10 | 16 320 | 26 20 520"));
}

TEST_F(ValueConservationTest, AReturnDatedBeforeItsRequisitionKeepsItsValue) {
    receipt(QStringLiteral("CJ24030110001"), QStringLiteral("2024-03-01"), 10, 10);
    const QString line = requisition(QStringLiteral("LY24030310001"), "2024-03-03", 4);
    deptReturn(QStringLiteral("LT24030210001"), QStringLiteral("2024-03-02"), line, 2);
    const QStringList books = ledgerOf(QStringLiteral("G1"));
    EXPECT_EQ(books, QStringList({"cj 10 | 0 0 | 10 10 100", "lt -2 | 10 100 | 12 10 120",
                                  "ly 4 | 12 120 | 8 10 80"}));
    // Walking the goods again changes nothing.
    recostGoodsLedger(QStringLiteral("G1"), QStringLiteral("100001"), QStringLiteral("2000-01-01"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")), books);
}

// The stock holds what was paid for it, and a sale of all of it costs exactly that.
TEST_F(ValueConservationTest, TheStockHoldsWhatWasPaid) {
    receipt(QStringLiteral("CJ24030110001"), QStringLiteral("2024-03-01"), 1000, 1.5);
    receipt(QStringLiteral("CJ24030210001"), QStringLiteral("2024-03-02"), 1, 6);
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")).last(),
              QStringLiteral("cj 1 | 1000 1500 | 1001 1.5 1506"));
    post(QStringLiteral("XS"), QStringLiteral("XS24030310001"), {QStringLiteral("2024-03-03")},
         {{"G1", 1001, 2}});
    EXPECT_EQ(columnTexts(QStringLiteral("select gl_cbj||' '||gl_zcb||' '||gl_lr from "
                                         "jxc_goodslist where gl_flag='xs'")),
              QStringList({"1.5 1506.0 496.0"}));
    EXPECT_EQ(getScalar(QStringLiteral("select ls_zcb from jxc_lsxssp")).toDouble(), 1506);
    EXPECT_EQ(stockValue(), 0);

    // Three for 10.00 moved between warehouses and sold: every cent stays where it went.
    receipt(QStringLiteral("CJ24030410001"), QStringLiteral("2024-03-04"), 3, 10.0 / 3);
    transfer(QStringLiteral("DB24030510001"), QStringLiteral("2024-03-05"),
             QStringLiteral("100001"), QStringLiteral("100002"), 1);
    EXPECT_EQ(valueOf(QStringLiteral("DB24030510001"), QStringLiteral("100002")),
              QStringLiteral("3.33 3.33"));
    EXPECT_NEAR(stockValue(), 10, 1e-9);
    transfer(QStringLiteral("DB24030610001"), QStringLiteral("2024-03-06"),
             QStringLiteral("100001"), QStringLiteral("100003"), 2);
    EXPECT_EQ(valueOf(QStringLiteral("DB24030610001"), QStringLiteral("100003")),
              QStringLiteral("3.34 6.67"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")).last(), QStringLiteral("db -2 | 2 6.67 | 0 3.34 0"));
    EXPECT_NEAR(stockValue(), 10, 1e-9);
}

// The average-cost edit is a ledger row of its own that changes the value alone: it stays when
// a receipt back-dated before it walks the pair again, setting the stock it then stands on to
// its average, and its amount is what that changed.
TEST_F(ValueConservationTest, TheAverageCostEditSurvivesALaterWalk) {
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    const QString before = Clock::today().addDays(-2).toString(QStringLiteral("yyyy-MM-dd"));
    receipt(QStringLiteral("CJ00000010001"), before, 8, 10);
    ASSERT_EQ(editAverageCost(QStringLiteral("G1"), QStringLiteral("100001"), 12), QString());
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 8 | 0 0 | 8 10 80", "tj 0 | 8 80 | 8 12 96"}));
    EXPECT_EQ(columnTexts(QStringLiteral("select gl_kdrq||' '||gl_zje from jxc_goodslist where "
                                         "gl_flag='tj'")),
              QStringList({today + QStringLiteral(" 16.0")}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("8 12 0"));

    receipt(QStringLiteral("CJ00000010002"), before, 1, 10);
    EXPECT_EQ(
        ledgerOf(QStringLiteral("G1")),
        QStringList({"cj 8 | 0 0 | 8 10 80", "cj 1 | 8 80 | 9 10 90", "tj 0 | 9 90 | 9 12 108"}));
    EXPECT_NEAR(stockValue(), 108, 1e-9);
    EXPECT_EQ(getScalar(QStringLiteral("select gl_zje from jxc_goodslist where gl_flag='tj'")),
              QStringLiteral("18"));
}

// The average-cost edit revalues the stock as it stands today, whatever rows the pair holds
// later: dated today, it stands before documents dated ahead of today, which follow it as any
// back-dated row is followed (a sale ahead takes the new average). The stock is worth what came
// in, less what went out, plus the edit's amount.
TEST_F(ValueConservationTest, TheAverageCostEditRevaluesTheStockAsItStandsToday) {
    const auto day = [](int offset) {
        return Clock::today().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
    };
    struct Case {
        const char* name;
        int receiptDay;   // received 10 at 10.60 that many days from today
        double sold;      // then sold of it two days ahead (0: no sale)
        const char* time; // the sale's time, '' for none
        const char* ledger;
        const char* saleCost; // the sale's cost and cost total, on its row and its line
        double value;         // the stock's value at the end
        const char* stockCost;
    };
    const Case cases[] = {
        // Received ahead of today: the edit finds nothing today, the receipt comes in after it.
        {"receipt ahead", 3, 0, "", "tj 0 | 0 0 | 0 11.7 0,cj 10 | 0 0 | 10 10.6 106", "", 106,
         "10.6"},
        // Received today, 6 sold ahead: the 10 of today take the new average, the sale too.
        {"part sold ahead", 0, 6, "",
         "cj 10 | 0 0 | 10 10.6 106,tj 0 | 10 106 | 10 11.7 117,xs 6 | 10 117 | 4 11.7 46.8",
         "11.7 70.2", 46.8, "11.7"},
        // All sold ahead, with its time: its cost is the whole value at the new average.
        {"all sold ahead", -1, 10, " 15:30:00",
         "cj 10 | 0 0 | 10 10.6 106,tj 0 | 10 106 | 10 11.7 117,xs 10 | 10 117 | 0 11.7 0",
         "11.7 117.0", 0, "11.7"},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        execSql(QStringLiteral("delete from jxc_goodslist"));
        execSql(QStringLiteral("delete from jxc_kcsp"));
        execSql(QStringLiteral("delete from jxc_lsxssp"));
        execSql(QStringLiteral("update jxc_goods set g_kc=0,g_pjjj=0,g_cbj=0"));
        const QString n = QString::number(++serial);
        receipt(QStringLiteral("CJ0000001000") + n, day(c.receiptDay), 10, 10.6);
        if (c.sold > 0)
            post(QStringLiteral("XS"), QStringLiteral("XS0000001000") + n,
                 {day(2) + QString::fromLatin1(c.time)}, {{"G1", c.sold, 20}});

        ASSERT_EQ(editAverageCost(QStringLiteral("G1"), QStringLiteral("100001"), 11.7), QString());
        EXPECT_EQ(ledgerOf(QStringLiteral("G1")).join(QLatin1Char(',')),
                  QString::fromLatin1(c.ledger));
        EXPECT_EQ(getScalar(QStringLiteral("select gl_kdrq from jxc_goodslist where "
                                           "gl_flag='tj'")),
                  day(0));
        const QString saleCost = QString::fromLatin1(c.saleCost);
        EXPECT_EQ(columnTexts(QStringLiteral("select gl_cbj||' '||gl_zcb from jxc_goodslist "
                                             "where gl_flag='xs' union all select ls_cbj||' '||"
                                             "ls_zcb from jxc_lsxssp")),
                  saleCost.isEmpty() ? QStringList() : QStringList({saleCost, saleCost}));
        EXPECT_NEAR(stockValue(), c.value, 1e-9);
        const double saleTotal = saleCost.isEmpty() ? 0.0 : saleCost.section(u' ', 1).toDouble();
        EXPECT_NEAR(stockValue(),
                    106 - saleTotal +
                        getScalar(QStringLiteral("select gl_zje from jxc_goodslist "
                                                 "where gl_flag='tj'"))
                            .toDouble(),
                    1e-9);
        EXPECT_EQ(stockOf(QStringLiteral("G1")).section(QLatin1Char(' '), 1, 1),
                  QString::fromLatin1(c.stockCost));
    }
}

// Over all warehouses, each warehouse's stock of today takes the new average: a receipt and a
// transfer dated ahead of today come after the edit, the transfer moving the new average.
TEST_F(ValueConservationTest, TheAverageCostEditOverAllWarehousesSetsTheStockOfToday) {
    const QString ahead = Clock::today().addDays(4).toString(QStringLiteral("yyyy-MM-dd"));
    receipt(QStringLiteral("CJ00000010001"), Clock::today().toString(Qt::ISODate), 10, 10);
    receipt(QStringLiteral("CJ00000010002"), ahead, 5, 8, QStringLiteral("100002"));
    transfer(QStringLiteral("DB00000010001"), ahead, QStringLiteral("100001"),
             QStringLiteral("100003"), 4);
    ASSERT_NEAR(stockValue(), 140, 1e-9);
    ASSERT_EQ(editAverageCost(QStringLiteral("G1"), kAllWarehousesKey, 9), QString());
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 10 | 0 0 | 10 10 100", "tj 0 | 10 100 | 10 9 90",
                           "db -4 | 10 90 | 6 9 54"}));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1"), QStringLiteral("100002")),
              QStringList({"tj 0 | 0 0 | 0 9 0", "cj 5 | 0 0 | 5 8 40"}));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1"), QStringLiteral("100003")),
              QStringList({"tj 0 | 0 0 | 0 9 0", "db 4 | 0 0 | 4 9 36"}));
    EXPECT_EQ(valueOf(QStringLiteral("DB00000010001"), QStringLiteral("100003")),
              QStringLiteral("9.0 36.0"));
    EXPECT_NEAR(stockValue(), 54 + 40 + 36, 1e-9);
}

// An average-cost edit keeps what it set when documents of its day under it are un-audited and
// audited again: they come back before it, as they stood, and it sets the same stock to its
// average again. Un-audited and left so, the edit sets what stands there then, and its amount
// says what that changed (nothing, on no stock). A document audited after the edit stays
// after it, and one of an earlier day stands before it by its date.
TEST_F(ValueConservationTest, TheAverageCostEditKeepsItsValueThroughUnauditsOnItsDay) {
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    const QString yesterday = Clock::today().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    int serial = 0;
    QString prefix; // of this case's document numbers
    const auto no = [&](const char* type, int n) {
        return QLatin1String(type) + prefix + QString::number(n);
    };
    const auto sale = [&](int n, double qty) {
        post(QStringLiteral("XS"), no("XS", n), {today}, {{"G1", qty, 20}});
    };
    const auto edit = [] {
        ASSERT_EQ(editAverageCost(QStringLiteral("G1"), QStringLiteral("100001"), 12), QString());
    };
    const auto unaudit = [&](const char* type, int n) {
        ASSERT_EQ(unpostDocument(no(type, n), prompt), UnpostOutcome::Unposted);
    };
    const auto auditAgain = [&](const char* type, int n) {
        const bool isSale = qstrcmp(type, "XS") == 0;
        execSql(QStringLiteral("update %1 set %2=1 where gl_djh=?")
                    .arg(isSale ? QStringLiteral("jxc_lsxsd") : QStringLiteral("jxc_jhd"),
                         isSale ? QStringLiteral("ls_status") : QStringLiteral("j_status")),
                {no(type, n)});
        postAudited(QString::fromLatin1(type), no(type, n));
    };
    // A receipt of 8 at 10, the edit, and the receipt un-audited and audited again.
    const auto receivedAgain = [&](const QString& date) {
        return [&, date] {
            receipt(no("CJ", 1), date, 8, 10);
            edit();
            unaudit("CJ", 1);
            auditAgain("CJ", 1);
        };
    };
    struct Case {
        const char* name;
        std::function<void()> business;
        QStringList ledger;
        double value;
        const char* editAmount;
        const char* average = "12"; // the stock row's
    };
    const Case cases[] = {
        {"the receipt audited again",
         receivedAgain(today),
         {"cj 8 | 0 0 | 8 10 80", "tj 0 | 8 80 | 8 12 96"},
         96,
         "16"},
        {"the receipt left un-audited",
         [&] {
             receipt(no("CJ", 1), today, 8, 10);
             edit();
             unaudit("CJ", 1);
         },
         {"tj 0 | 0 0 | 0 12 0"},
         0,
         "0"},
        {"a sale under it audited again",
         [&] {
             receipt(no("CJ", 1), today, 8, 10);
             sale(1, 2);
             edit();
             unaudit("XS", 1);
             auditAgain("XS", 1);
         },
         {"cj 8 | 0 0 | 8 10 80", "xs 2 | 8 80 | 6 10 60", "tj 0 | 6 60 | 6 12 72"},
         72,
         "12"},
        {"two receipts audited again the other way round",
         [&] {
             receipt(no("CJ", 1), today, 5, 10);
             receipt(no("CJ", 2), today, 3, 14);
             edit();
             unaudit("CJ", 1);
             unaudit("CJ", 2);
             auditAgain("CJ", 2);
             auditAgain("CJ", 1);
         },
         {"cj 3 | 0 0 | 3 14 42", "cj 5 | 3 42 | 8 11.5 92", "tj 0 | 8 92 | 8 12 96"},
         96,
         "4"},
        {"a receipt after it stays after it",
         [&] {
             receipt(no("CJ", 1), today, 8, 10);
             edit();
             receipt(no("CJ", 2), today, 2, 15);
             unaudit("CJ", 2);
             auditAgain("CJ", 2);
         },
         {"cj 8 | 0 0 | 8 10 80", "tj 0 | 8 80 | 8 12 96", "cj 2 | 8 96 | 10 12.6 126"},
         126,
         "16",
         "12.6"},
        {"a receipt of the day before",
         receivedAgain(yesterday),
         {"cj 8 | 0 0 | 8 10 80", "tj 0 | 8 80 | 8 12 96"},
         96,
         "16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"jxc_goodslist", "jxc_kcsp", "jxc_ysyfk"})
            execSql(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        execSql(QStringLiteral("update jxc_goods set g_kc=0,g_pjjj=0,g_cbj=0"));
        prefix = QStringLiteral("0000%1000").arg(++serial);
        c.business();
        EXPECT_EQ(ledgerOf(QStringLiteral("G1")), c.ledger);
        EXPECT_NEAR(stockValue(), c.value, 1e-9);
        // One edit, whose amount is what it changed where it stands.
        EXPECT_EQ(columnTexts(QStringLiteral("select gl_zje from jxc_goodslist where "
                                             "gl_flag='tj'")),
                  QStringList{QString::fromLatin1(c.editAmount)});
        EXPECT_EQ(stockOf(QStringLiteral("G1")).section(QLatin1Char(' '), 1, 1),
                  QString::fromLatin1(c.average));
    }
}
