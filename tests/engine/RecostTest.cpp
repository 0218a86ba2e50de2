#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "engine/Recost.h"

namespace {

// Worked ledgers of one goods item in one warehouse with hand-computed running states.
class RecostTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        usePlainLedgerParameters();
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_kc,g_pjjj) values "
                               "('G1','螺丝',0,4.5)"));
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                               "('G1','100001',0,0,0)"));
    }

    // Appends a ledger row as posting does (running state still empty) and answers its id.
    QString addRow(const QString& flag, const QString& date, double qty, double amount,
                   double price) {
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,"
                               "gl_sl,gl_zje,gl_dj,gl_kc,gl_pjjj,gl_kczje,gl_sqsl,gl_sqje) "
                               "values (?,?,?,'G1','100001',?,?,?,0,0,0,0,0)"),
                {flag, flag.toUpper() + date, date, qty, amount, price});
        return QString::number(lastInsertId());
    }

    // Posts a row: appends it and re-costs from it.
    QString post(const QString& flag, const QString& date, double qty, double amount,
                 double price) {
        const QString id = addRow(flag, date, qty, amount, price);
        recostLedger(id, QStringLiteral("0"));
        return id;
    }

    // "sqsl sqje | kc pjjj kczje" of a row.
    static QString state(const QString& id) {
        const QStringList v = columnTexts(
            QStringLiteral("select gl_sqsl||' '||gl_sqje||' | '||gl_kc||' '||gl_pjjj||' '||"
                           "gl_kczje from jxc_goodslist where id=?"),
            {id.toLongLong()});
        return v.value(0);
    }

    static QString stockCost() {
        return getScalar(
            QStringLiteral("select kc_cbj from jxc_kcsp where g_sn='G1' and ck_sn='100001'"));
    }
};

TEST_F(RecostTest, PurchasesAtTwoPricesThenASaleKeepTheMovingAverage) {
    const QString r1 = post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 50, 5);
    const QString r2 = post(QStringLiteral("cj"), QStringLiteral("2024-01-02"), 5, 35, 7);
    EXPECT_EQ(stockCost(), QStringLiteral("5.67"));
    const QString r3 = post(QStringLiteral("xs"), QStringLiteral("2024-01-03"), 6, 60, 10);

    EXPECT_EQ(state(r1), QStringLiteral("0.0 0.0 | 10.0 5.0 50.0"));
    // 35 + 50 paid for 15: the average shown 5.666.. -> 5.67.
    EXPECT_EQ(state(r2), QStringLiteral("10.0 50.0 | 15.0 5.67 85.0"));
    // A sale takes its share of the value, 6 × 85 / 15.
    EXPECT_EQ(state(r3), QStringLiteral("15.0 85.0 | 9.0 5.67 51.0"));
    // A sale does not touch the stock row's cost.
    EXPECT_EQ(stockCost(), QStringLiteral("5.67"));
}

TEST_F(RecostTest, BackDatedPurchaseBetweenTwoSalesRecostsTheLaterRows) {
    const QString r1 = post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 50, 5);
    const QString r2 = post(QStringLiteral("xs"), QStringLiteral("2024-01-03"), 4, 40, 10);
    const QString r3 = post(QStringLiteral("xs"), QStringLiteral("2024-01-05"), 4, 40, 10);
    ASSERT_EQ(state(r3), QStringLiteral("6.0 30.0 | 2.0 5.0 10.0"));

    const QString back = post(QStringLiteral("cj"), QStringLiteral("2024-01-04"), 6, 42, 7);

    EXPECT_EQ(state(r1), QStringLiteral("0.0 0.0 | 10.0 5.0 50.0"));
    EXPECT_EQ(state(r2), QStringLiteral("10.0 50.0 | 6.0 5.0 30.0"));
    // (42 + 30) / 12 = 6.
    EXPECT_EQ(state(back), QStringLiteral("6.0 30.0 | 12.0 6.0 72.0"));
    EXPECT_EQ(state(r3), QStringLiteral("12.0 72.0 | 8.0 6.0 48.0"));
    EXPECT_EQ(stockCost(), QStringLiteral("6"));
}

TEST_F(RecostTest, SaleIntoNegativeStockAndBackToZero) {
    post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 2, 10, 5);
    const QString sale = post(QStringLiteral("xs"), QStringLiteral("2024-01-02"), 5, 50, 10);
    const QString partial = post(QStringLiteral("cj"), QStringLiteral("2024-01-03"), 2, 12, 6);
    const QString closing = post(QStringLiteral("cj"), QStringLiteral("2024-01-04"), 1, 8, 8);

    EXPECT_EQ(state(sale), QStringLiteral("2.0 10.0 | -3.0 5.0 -15.0"));
    // Into stock that stays negative: the receipt's own price, not |(12 + -15) / -1| = 3.
    EXPECT_EQ(state(partial), QStringLiteral("-3.0 -15.0 | -1.0 6.0 -6.0"));
    // Back to exactly zero: the row's own unit price becomes the average, the value 0.
    EXPECT_EQ(state(closing), QStringLiteral("-1.0 -6.0 | 0.0 8.0 0.0"));
    EXPECT_EQ(stockCost(), QStringLiteral("8"));
}

TEST_F(RecostTest, RoundedTotalsGiveWholeValuesWhileAveragesKeepTheirDecimals) {
    paraRoundTotals = QStringLiteral("True");
    paraTotalDecimals = QStringLiteral("0");
    const QString r = post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 3, 10, 3.33);
    // 10 / 3 -> 3.33; 3.33 x 3 = 9.99 -> 10.
    EXPECT_EQ(state(r), QStringLiteral("0.0 0.0 | 3.0 3.33 10.0"));
}

TEST_F(RecostTest, OpeningStockWithoutDateWalksTheWholeHistory) {
    const QString later = post(QStringLiteral("cj"), QStringLiteral("2024-01-02"), 10, 60, 6);
    const QString opening = post(QStringLiteral("qc"), QStringLiteral(""), 10, 40, 4);
    EXPECT_EQ(state(opening), QStringLiteral("0.0 0.0 | 10.0 4.0 40.0"));
    EXPECT_EQ(state(later), QStringLiteral("10.0 40.0 | 20.0 5.0 100.0"));
}

// Without rows of the goods item left, the pair stands at the goods' preset purchase price, not
// at a stored average.
TEST_F(RecostTest, LeavingOutTheOnlyRowFallsBackToThePresetPurchasePrice) {
    execSql(QStringLiteral("update jxc_goods set g_jj=4.5,g_pjjj=9"));
    const QString r = post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 50, 5);
    ASSERT_EQ(stockCost(), QStringLiteral("5"));
    recostLedger(r, QStringLiteral("1"));
    EXPECT_EQ(stockCost(), QStringLiteral("4.5"));
}

TEST_F(RecostTest, FixedCostLeavesTheStockCost) {
    post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 50, 5);
    paraFixedCost = QStringLiteral("True");
    post(QStringLiteral("cj"), QStringLiteral("2024-01-02"), 10, 70, 7);
    EXPECT_EQ(stockCost(), QStringLiteral("5"));
}

TEST_F(RecostTest, SameDateRowsBeforeTheStartAreWalkedAgain) {
    const QString first = addRow(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 50, 5);
    const QString second = addRow(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 70, 7);
    recostLedger(second, QStringLiteral("0"));
    EXPECT_EQ(state(first), QStringLiteral("0.0 0.0 | 10.0 5.0 50.0"));
    EXPECT_EQ(state(second), QStringLiteral("10.0 50.0 | 20.0 6.0 120.0"));
}

// The stock row's cost is the last row's average after any walk, a sale's too (it was left
// at 6, the average before the back-dated sale).
TEST_F(RecostTest, BackDatedSaleLeavesTheStockCostAtTheLastAverage) {
    post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 50, 5);
    const QString last = post(QStringLiteral("cj"), QStringLiteral("2024-01-03"), 10, 70, 7);
    ASSERT_EQ(stockCost(), QStringLiteral("6"));
    post(QStringLiteral("xs"), QStringLiteral("2024-01-02"), 5, 50, 10);
    // 70 + 25 for 15: 6.33 shown.
    EXPECT_EQ(state(last), QStringLiteral("5.0 25.0 | 15.0 6.33 95.0"));
    EXPECT_EQ(stockCost(), QStringLiteral("6.33"));
}

// A walk that starts after stock was built meets a purchase return: the prices the stock was
// built from come from the earlier rows, back to where the stock was last at zero.
TEST_F(RecostTest, ReturnAfterTheWalksStartStaysWithinTheStocksPrices) {
    post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 300, 30);
    post(QStringLiteral("xs"), QStringLiteral("2024-01-02"), 10, 400, 40);
    post(QStringLiteral("cj"), QStringLiteral("2024-01-03"), 10, 100, 10);
    post(QStringLiteral("cj"), QStringLiteral("2024-01-04"), 10, 200, 20);
    const QString back = post(QStringLiteral("ct"), QStringLiteral("2024-01-05"), -15, -300, 20);
    // (300 - 300) / 5 = 0, held at the cheapest batch, 10; the 30 before the zero is gone.
    EXPECT_EQ(state(back), QStringLiteral("20.0 300.0 | 5.0 10.0 50.0"));
    const QString later = post(QStringLiteral("ct"), QStringLiteral("2024-01-05"), -4, -120, 30);
    // A second walk from the same date meets both returns: (50 - 120) / 1 held at 10.
    EXPECT_EQ(state(later), QStringLiteral("5.0 50.0 | 1.0 10.0 10.0"));
}

// A requisition and a department return posted as their audits post them: header, line,
// ledger row (id2 the requisition line) and the walk from the row.
class DeptRecostTest : public RecostTest {
protected:
    // Answers the line's id.
    qint64 dept(const QString& number, const QString& date, double qty, double price,
                qint64 returned = 0) {
        const int flag = returned ? -1 : 1;
        execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,ly_rq,ly_zje,ly_status,"
                               "ly_flag) values (?,'100001','100001',?,?,1,?)"),
                {number, date, flag * qty * price, flag});
        execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_flag,"
                               "id2) values (?,'G1',?,?,?,?,?)"),
                {number, qty, price, qty * price, flag, returned});
        const qint64 line = lastInsertId();
        if (!returned)
            execSql(QStringLiteral("update jxc_bmlysp set id2=id where id=?"), {line});
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,ck_sn,"
                               "gl_sl,gl_zje,gl_dj,id2) values (?,?,?,'G1','100001',?,?,?,?)"),
                {returned ? QStringLiteral("lt") : QStringLiteral("ly"), number, date, flag * qty,
                 flag * qty * price, price, returned ? returned : line});
        recostLedger(QString::number(lastInsertId()), QStringLiteral("0"));
        return line;
    }

    // "gl_dj gl_zje | ly_dj ly_zje | header ly_zje" of a department document.
    static QString cost(const QString& number) {
        return rowTexts(QStringLiteral("select g.gl_dj,g.gl_zje,l.ly_dj,l.ly_zje,h.ly_zje from "
                                       "jxc_goodslist g join jxc_bmlysp l on l.gl_djh=g.gl_djh "
                                       "join jxc_bmlyd h on h.gl_djh=g.gl_djh where g.gl_djh=?"),
                        {number})
            .value(0);
    }
};

// Requisitions are costed at the running average as sales are, back-dated receipts included;
// a department return comes back at the cost of the requisition line it returns, whenever that
// moves, and re-averages the stock with it. A return dated before its requisition keeps the
// value it came back with.
TEST_F(DeptRecostTest, RequisitionsAndReturnsFollowTheCostOfTheirStock) {
    post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 100, 10);
    const qint64 line = dept(QStringLiteral("LY1"), QStringLiteral("2024-01-05"), 4, 12);
    // Entered at 12, issued at the average 10.
    EXPECT_EQ(cost(QStringLiteral("LY1")), QStringLiteral("10 40 10 40 40"));
    // A return entered at another price takes the requisition's 10.
    dept(QStringLiteral("LT1"), QStringLiteral("2024-01-06"), 1, 9, line);
    EXPECT_EQ(cost(QStringLiteral("LT1")), QStringLiteral("10 -10 10 10 -10"));
    // One dated before its requisition keeps its 9, and the stock it entered (109 for 11, an
    // average of 9.91) is what the requisition and the later return then take.
    dept(QStringLiteral("LT0"), QStringLiteral("2024-01-04"), 1, 9, line);
    EXPECT_EQ(cost(QStringLiteral("LT0")), QStringLiteral("9 -9 9 9 -9"));
    EXPECT_EQ(cost(QStringLiteral("LY1")), QStringLiteral("9.91 39.64 9.91 39.64 39.64"));
    EXPECT_EQ(cost(QStringLiteral("LT1")), QStringLiteral("9.91 -9.91 9.91 9.91 -9.91"));

    // A receipt of 10 at 20 dated before them all: 300 for 20, then 309 for 21 (14.71 shown);
    // the requisition takes 4 × 309 / 21 = 58.86, the return a quarter of that back.
    const QString back = post(QStringLiteral("cj"), QStringLiteral("2024-01-02"), 10, 200, 20);
    EXPECT_EQ(cost(QStringLiteral("LY1")), QStringLiteral("14.71 58.86 14.71 58.86 58.86"));
    EXPECT_EQ(cost(QStringLiteral("LT1")), QStringLiteral("14.71 -14.72 14.71 14.72 -14.72"));
    EXPECT_EQ(cost(QStringLiteral("LT0")), QStringLiteral("9 -9 9 9 -9"));
    // The stock value falls by what the requisition costs: 309 - 58.86.
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_sqje,gl_kczje from jxc_goodslist where "
                                      "gl_djh='LY1'")),
              QStringList{"309 250.14"});

    // Taken out again, the requisition goes back to 9.91, its later return with it.
    recostLedger(back, QStringLiteral("1"));
    execSql(QStringLiteral("delete from jxc_goodslist where id=?"), {back.toLongLong()});
    EXPECT_EQ(cost(QStringLiteral("LY1")), QStringLiteral("9.91 39.64 9.91 39.64 39.64"));
    EXPECT_EQ(cost(QStringLiteral("LT1")), QStringLiteral("9.91 -9.91 9.91 9.91 -9.91"));
    EXPECT_EQ(cost(QStringLiteral("LT0")), QStringLiteral("9 -9 9 9 -9"));
}

TEST_F(RecostTest, UnknownIdChangesNothing) {
    const QString r = post(QStringLiteral("cj"), QStringLiteral("2024-01-01"), 10, 50, 5);
    recostLedger(QStringLiteral("999999"), QStringLiteral("0"));
    recostLedger(QString(), QStringLiteral("1"));
    EXPECT_EQ(state(r), QStringLiteral("0.0 0.0 | 10.0 5.0 50.0"));
    EXPECT_EQ(stockCost(), QStringLiteral("5"));
}

} // namespace
