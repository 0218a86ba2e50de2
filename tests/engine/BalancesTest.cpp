/*
 * Tests the rebalancing of one party's ledger and the balance readers. Each test appends rows for
 * party 100001 with a zero running balance. It then calls rebalanceLedger from a start date and
 * compares every row's k_ljje and the master row's balance with hand-worked totals. The running
 * balance is the previous one plus opening and due, minus paid.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "engine/Balances.h"

namespace {

class BalancesTest : public AccountSetTest {
protected:
    // Appends a ledger row of the seed customer; the running balance is left to rebalancing.
    QString addRow(const QString& date, double due, double paid, double discount = 0,
                   double opening = 0) {
        // The parameters follow the column order: document number, date, opening, due, paid,
        // discount. Type 'kh', party and k_flag are fixed, and k_ljje starts at 0, so only
        // rebalancing can set it.
        execSql(
            QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_type,k_ghskh,k_qcje,k_yfje,"
                           "k_sfje,k_yhje,k_ljje,k_flag) values (?,?,'kh','100001',?,?,?,?,0,1)"),
            {QStringLiteral("XS") + date, date, opening, due, paid, discount});
        // The id comes back as text so a test can pass it to balanceBefore to stop at that row.
        return QString::number(lastInsertId());
    }

    static QStringList balances() {
        // Ordering by date, then id, matches the order the expected lists assume within one date.
        return columnTexts(QStringLiteral("select k_ljje from jxc_ysyfk where k_type='kh' and "
                                          "k_ghskh='100001' order by k_rq,id"));
    }

    static QString masterBalance() {
        return getScalar(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'"));
    }
};

TEST_F(BalancesTest, RowsOfOneDateBuildOnEachOtherInIdOrder) {
    addRow(QStringLiteral("2024-01-01"), 100, 0, 0, 50);
    addRow(QStringLiteral("2024-01-02"), 80, 30);
    addRow(QStringLiteral("2024-01-02"), 0, 20);
    rebalanceLedger(QStringLiteral("100001"), QStringLiteral("kh"), QStringLiteral("2024-01-01"));
    // Worked: 50+100=150, then 150+80-30=200, then 200-20=180. The master row takes the last
    // balance.
    EXPECT_EQ(balances(), (QStringList{"150", "200", "180"}));
    EXPECT_EQ(masterBalance(), QStringLiteral("180"));
}

TEST_F(BalancesTest, BackDatedRowIsCarriedIntoEveryLaterRowAndTheMaster) {
    addRow(QStringLiteral("2024-01-01"), 100, 0);
    addRow(QStringLiteral("2024-01-05"), 40, 0);
    rebalanceLedger(QStringLiteral("100001"), QStringLiteral("kh"), QStringLiteral("2024-01-01"));
    ASSERT_EQ(balances(), (QStringList{"100", "140"}));

    addRow(QStringLiteral("2024-01-03"), 25, 5);
    rebalanceLedger(QStringLiteral("100001"), QStringLiteral("kh"), QStringLiteral("2024-01-03"));
    // The back-dated row gives 100+25-5=120, and the later row is rebuilt from it as 120+40=160.
    EXPECT_EQ(balances(), (QStringList{"100", "120", "160"}));
    EXPECT_EQ(masterBalance(), QStringLiteral("160"));
}

TEST_F(BalancesTest, DiscountAloneDoesNotMoveTheBalance) {
    addRow(QStringLiteral("2024-01-01"), 100, 0);
    addRow(QStringLiteral("2024-01-02"), 0, 0, 15);
    rebalanceLedger(QStringLiteral("100001"), QStringLiteral("kh"), QStringLiteral("2024-01-01"));
    EXPECT_EQ(balances(), (QStringList{"100", "100"}));
}

TEST_F(BalancesTest, ReadingBalances) {
    addRow(QStringLiteral("2024-01-01"), 100, 0);
    const QString second = addRow(QStringLiteral("2024-01-02"), 12.3456, 0);
    addRow(QStringLiteral("2024-01-02"), 10, 0);
    rebalanceLedger(QStringLiteral("100001"), QStringLiteral("kh"), QStringLiteral("2024-01-01"));

    const QString kh = QStringLiteral("kh");
    const QString party = QStringLiteral("100001");
    EXPECT_EQ(balanceBefore(party, kh, QStringLiteral("0"), QStringLiteral("2024-01-01")),
              QStringLiteral("100"));
    // With the 9999-12-31 date, all three rows count: 100+12.3456+10.
    EXPECT_EQ(balanceBefore(party, kh, QString(), QStringLiteral("9999-12-31")),
              QStringLiteral("122.3456"));
    // Only rows appended before the given one count.
    EXPECT_EQ(balanceBefore(party, kh, second, QStringLiteral("9999-12-31")),
              QStringLiteral("100"));
    // No row falls on or before this date, so the balance is 0.
    EXPECT_EQ(balanceBefore(party, kh, QStringLiteral("0"), QStringLiteral("2023-12-31")),
              QStringLiteral("0"));
    // The latest balance rounded to 2 decimals; the ledger keeps full precision.
    EXPECT_EQ(currentBalance(party, kh), QStringLiteral("122.35"));
    EXPECT_EQ(currentBalance(party, QStringLiteral("ghs")), QStringLiteral("0"));
}

TEST_F(BalancesTest, PartyWithoutRowsGetsZeroInItsMasterRow) {
    // The master is set to 75 first, so the check shows rebalancing overwrites it rather than
    // leaving it.
    execSql(QStringLiteral("update jxc_ghsxx set ghs_lwje=75 where ghs_sn='100001'"));
    rebalanceLedger(QStringLiteral("100001"), QStringLiteral("ghs"), QStringLiteral("2024-01-01"));
    EXPECT_EQ(getScalar(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")),
              QStringLiteral("0"));
}

} // namespace
