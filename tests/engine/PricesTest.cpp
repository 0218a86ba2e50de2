/*
 * Tests the price helpers against a fresh account set. They cover the price a customer is offered
 * from quotes, price levels and preset prices, how that price is rounded, the cost price at a date
 * from the ledger or the stock row, and stock quantity as text. The fixture overwrites four global
 * parameters in SetUp and puts them back in TearDown, so no test leaves settings behind. It seeds
 * goods G1 with two price columns and an average cost, and customers K0 and K3 of types 1000 and
 * 1003.
 */
#include "engine/Prices.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "engine/Parameters.h"
#include "support/AccountSetFixture.h"

#include <QVariant>

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

class PricesTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        // The parameters are saved in this order, and TearDown restores them by index, so the two
        // must agree.
        saved = {paraSalesPriceDefault, paraPriceLevels, paraFixedCost};
        savedDecimals = amountDecimals;
        paraSalesPriceDefault = u("1");
        paraPriceLevels = u("True");
        paraFixedCost = u("False");
        amountDecimals = 2;
        execSql(u("insert into jxc_goods (g_sn,g_name,g_sj,g_sj3,g_pjjj) values "
                  "('G1','牙刷',12,15,4.5)"));
        execSql(u("insert into jxc_khxx (kh_sn,kh_name,kt_sn) values ('K0','零售客户','1000')"));
        execSql(u("insert into jxc_khxx (kh_sn,kh_name,kt_sn) values ('K3','批发客户','1003')"));
    }
    void TearDown() override {
        paraSalesPriceDefault = saved.at(0);
        paraPriceLevels = saved.at(1);
        paraFixedCost = saved.at(2);
        amountDecimals = savedDecimals;
        AccountSetTest::TearDown();
    }

    static void quote(const QString& customer, double price) {
        execSql(u("insert into jxc_khbj (g_sn,kh_sn,kb_dj) values ('G1',?,?)"), {customer, price});
    }
    // Writes a G1 ledger row in warehouse C1 that holds only a date and an average cost.
    static void ledgerRow(const QString& date, double average) {
        execSql(u("insert into jxc_goodslist (g_sn,ck_sn,gl_kdrq,gl_pjjj) values ('G1','C1',?,?)"),
                {date, average});
    }

    QStringList saved;
    int savedDecimals = 2;
};

TEST_F(PricesTest, CustomerPriceRules) {
    EXPECT_EQ(customerType(u("K3")), u("1003"));
    EXPECT_EQ(customerType(u("K0")), u("1000"));
    // An unknown customer falls back on type 1000.
    EXPECT_EQ(customerType(u("nobody")), u("1000"));

    // No level: the customer's quote, else the preset price.
    EXPECT_EQ(customerPrice(u("K0"), u("G1")), u("12"));
    quote(u("K0"), 9.99);
    EXPECT_EQ(customerPrice(u("K0"), u("G1")), u("9.99"));

    // A level price wins over a quote; a null level price falls back on the preset price.
    quote(u("K3"), 9.5);
    // K3's level price of 15 wins over its 9.5 quote.
    EXPECT_EQ(customerPrice(u("K3"), u("G1")), u("15"));
    execSql(u("update jxc_goods set g_sj3=null"));
    EXPECT_EQ(customerPrice(u("K3"), u("G1")), u("12"));

    // Preset prices, price levels off.
    execSql(u("update jxc_goods set g_sj3=15"));
    paraSalesPriceDefault = u("0");
    paraPriceLevels = u("False");
    // With price levels off, every customer reads as type 1000, so both customers get the preset
    // price of 12.
    EXPECT_EQ(customerType(u("K3")), u("1000"));
    EXPECT_EQ(customerPrice(u("K3"), u("G1")), u("12"));
    EXPECT_EQ(customerPrice(u("K0"), u("G1")), u("12"));
    paraPriceLevels = u("True");
    EXPECT_EQ(customerPrice(u("K3"), u("G1")), u("15"));

    // An unknown goods item gives 0 rather than an error.
    EXPECT_EQ(customerPrice(u("K0"), u("no such goods")), u("0"));
}

TEST_F(PricesTest, CustomerPriceRounding) {
    paraSalesPriceDefault = u("0");
    struct Case {
        double stored;
        const char* shown;
    } cases[] = {{3.145, "3.15"}, {3.144999, "3.14"}, {2.675, "2.68"}, {0.005, "0.01"}, {7, "7"}};
    for (const auto& c : cases) {
        execSql(u("update jxc_goods set g_sj=?"), {c.stored});
        EXPECT_EQ(customerPrice(u("K0"), u("G1")), u(c.shown)) << c.stored;
    }
}

TEST_F(PricesTest, LevelWithoutAPriceColumnIsAnError) {
    // Type 1006 has no matching price column, and customerPrice throws DbError instead of falling
    // back.
    execSql(u("update jxc_khxx set kt_sn='1006' where kh_sn='K3'"));
    EXPECT_THROW(customerPrice(u("K3"), u("G1")), DbError);
}

TEST_F(PricesTest, CostAtADate) {
    // Never moved in the warehouse: the goods' average cost.
    EXPECT_DOUBLE_EQ(costPriceAt(u("G1"), u("C1"), u("2019-03-05")), 4.5);

    ledgerRow(u("2019-03-01"), 5.125);
    ledgerRow(u("2019-03-10"), 6);
    // Before the first ledger row, the first row after the date is used; its 5.125 shows as 5.13
    // at two decimals.
    EXPECT_DOUBLE_EQ(costPriceAt(u("G1"), u("C1"), u("2019-02-01")), 5.13); // first row after
    EXPECT_DOUBLE_EQ(costPriceAt(u("G1"), u("C1"), u("2019-03-05")), 5.13);
    // On a row's own date, that row's cost applies.
    EXPECT_DOUBLE_EQ(costPriceAt(u("G1"), u("C1"), u("2019-03-10")), 6);

    // A fixed cost skips the ledger: the stock row's cost, even when it is zero.
    execSql(u("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('G1','C1',3,5.5)"));
    paraFixedCost = u("True");
    // A fixed cost returns the stock row's kc_cbj, while ledgerCostAt still reads 5.13 from the
    // ledger.
    EXPECT_DOUBLE_EQ(costPriceAt(u("G1"), u("C1"), u("2019-03-05")), 5.5);
    EXPECT_DOUBLE_EQ(ledgerCostAt(u("G1"), u("C1"), u("2019-03-05")), 5.13);
    execSql(u("update jxc_kcsp set kc_cbj=0"));
    EXPECT_DOUBLE_EQ(costPriceAt(u("G1"), u("C1"), u("2019-03-05")), 0);
}

TEST_F(PricesTest, StockQuantity) {
    // No stock row reads as 0.
    EXPECT_EQ(stockQty(u("C1"), u("G1")), u("0"));
    execSql(u("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values ('G1','C1',5.5,1)"));
    EXPECT_EQ(stockQty(u("C1"), u("G1")), u("5.5"));
}
