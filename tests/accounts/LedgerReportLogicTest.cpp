#include "AccountsTestSupport.h"

#include "accounts/LedgerReportLogic.h"
#include "accounts/RegistrationLogic.h"
#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"

namespace {

const QString kNorth = QStringLiteral("100002");
const QString kPlain = QStringLiteral("100001");

// Customer 华北商贸 owes 100 - 30 = 70 before February, is billed 50 and pays 20 in it;
// 普通客户 owes 40 from January and nothing moves in February.
class LedgerReportLogicTest : public AccountsTest {
protected:
    void SetUp() override {
        AccountsTest::SetUp();
        addAudited(receivableKind(), kNorth, QStringLiteral("2024-01-05"), 100);
        addAudited(receiptKind(), kNorth, QStringLiteral("2024-01-20"), 30);
        addAudited(receivableKind(), kPlain, QStringLiteral("2024-01-10"), 40);
        added = addAudited(receivableKind(), kNorth, QStringLiteral("2024-02-03"), 50);
        addAudited(receiptKind(), kNorth, QStringLiteral("2024-02-10"), 20);
        filter.from = QStringLiteral("2024-02-01");
        filter.to = QStringLiteral("2024-02-29");
    }

    QStringList detail() const {
        QVariantList binds;
        const QString sql = ledgerDetailSql(receivableReport(), filter, binds);
        return joinRows(QStringLiteral("select k_ghskh,k_rq,k_djtxt,k_qcje,k_yfje,k_sfje,k_ljje,"
                                       "dsort from (%1) as q")
                            .arg(sql),
                        binds);
    }
    QStringList summary() const {
        QVariantList binds;
        const QString sql = ledgerSummarySql(receivableReport(), filter, binds);
        return joinRows(
            QStringLiteral("select k_ghskh,kh_name,qcje,yfje,sfje,wfje from (%1) as q").arg(sql),
            binds);
    }

    LedgerFilter filter;
    QString added;
};

} // namespace

// The period's opening, movements and closing, row by row and per party.
TEST_F(LedgerReportLogicTest, OpeningMovementsAndClosingOfAPeriod) {
    EXPECT_EQ(detail(), (QStringList{
                            "100001/2024-02-01/期初应收/40/0/0/40/1",
                            "100002/2024-02-01/期初应收/70/0/0/70/1",
                            "100002/2024-02-03/增加应收款/0/50/0/120/2",
                            "100002/2024-02-10/收款/0/0/20/100/2",
                        }));
    EXPECT_EQ(summary(), QStringList{"100002/华北商贸/70/50/20/100"});
    filter.allParties = true;
    EXPECT_EQ(summary(),
              (QStringList{"100001/普通客户/40/0/0/40", "100002/华北商贸/70/50/20/100"}));

    // A party picked, a key typed.
    filter.partyGiven = true;
    filter.party = kNorth;
    filter.key = QStringLiteral("SK");
    EXPECT_EQ(detail(), (QStringList{"100002/2024-02-01/期初应收/70/0/0/70/1",
                                     "100002/2024-02-10/收款/0/0/20/100/2"}));
    EXPECT_EQ(summary(), QStringList{"100002/华北商贸/70/0/20/50"});

    // A period before any row: no opening rows, no movements.
    filter = {};
    filter.from = QStringLiteral("2023-01-01");
    filter.to = QStringLiteral("2023-12-31");
    EXPECT_TRUE(detail().isEmpty());
    EXPECT_TRUE(summary().isEmpty());

    // With four money decimals the sums keep all four.
    execSql(QStringLiteral("update jxc_xtcs set cs_xsws=4"));
    ASSERT_TRUE(loadParameters(prompt));
    addAudited(receivableKind(), kPlain, QStringLiteral("2024-02-20"), 1.2345);
    filter.from = QStringLiteral("2024-02-01");
    filter.to = QStringLiteral("2024-02-29");
    EXPECT_EQ(summary(),
              (QStringList{"100001/普通客户/40/1.2345/0/41.2345", "100002/华北商贸/70/50/20/100"}));
}

// The detail lists party by party, each party's opening first and then its rows by date and
// entry, whatever the order the rows were entered in.
TEST_F(LedgerReportLogicTest, DetailComesPartyByPartyThenByDate) {
    addAudited(receiptKind(), kPlain, QStringLiteral("2024-02-20"), 5);
    addAudited(receivableKind(), kPlain, QStringLiteral("2024-02-02"), 10);
    addAudited(receiptKind(), kPlain, QStringLiteral("2024-02-20"), 15);
    EXPECT_EQ(detail(), (QStringList{
                            "100001/2024-02-01/期初应收/40/0/0/40/1",
                            "100001/2024-02-02/增加应收款/0/10/0/50/2",
                            "100001/2024-02-20/收款/0/0/5/45/2",
                            "100001/2024-02-20/收款/0/0/15/30/2",
                            "100002/2024-02-01/期初应收/70/0/0/70/1",
                            "100002/2024-02-03/增加应收款/0/50/0/120/2",
                            "100002/2024-02-10/收款/0/0/20/100/2",
                        }));
}

TEST_F(LedgerReportLogicTest, ZeroClosingBalancesAndEmployees) {
    // 普通客户 pays its 40 in February: its closing balance is 0.
    addAudited(receiptKind(), kPlain, QStringLiteral("2024-02-15"), 40);
    filter.hideZero = true;
    EXPECT_EQ(detail(), (QStringList{
                            "100001/2024-02-01/期初应收/40/0/0/40/1",
                            "100002/2024-02-01/期初应收/70/0/0/70/1",
                            "100002/2024-02-03/增加应收款/0/50/0/120/2",
                            "100002/2024-02-10/收款/0/0/20/100/2",
                        }));
    filter.allParties = true;
    EXPECT_EQ(summary(), QStringList{"100002/华北商贸/70/50/20/100"});

    // With an employee chosen: no opening rows; that employee's rows and opening balance.
    execSql(QStringLiteral("insert into jxc_user (u_sn,u_name,u_jy) values ('100002','李会计',0)"));
    execSql(QStringLiteral("update jxc_ysyfk set u_sn='100002' where gl_djh=?"), {added});
    filter = {};
    filter.from = QStringLiteral("2024-02-01");
    filter.to = QStringLiteral("2024-02-29");
    filter.employee = QStringLiteral("100002");
    EXPECT_EQ(detail(), QStringList{"100002/2024-02-03/增加应收款/0/50/0/120/2"});
    EXPECT_EQ(summary(), QStringList{"100002/华北商贸/0/50/0/50"});
}

// The recompute repairs a tampered running balance from the start date on and leaves the
// rows before it as they are.
TEST_F(LedgerReportLogicTest, RecomputeRepairsTamperedBalances) {
    execSql(QStringLiteral("update jxc_ysyfk set k_ljje=999 where gl_djh=?"), {added});
    execSql(QStringLiteral("update jxc_ysyfk set k_ljje=5 where k_rq='2024-01-05'"));
    execSql(QStringLiteral("update jxc_khxx set kh_lwje=0"));
    ASSERT_EQ(balances(customerSide(), kNorth), (QStringList{"5", "70", "999", "100"}));

    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(recomputeBalances(receivableReport(), {}, false, filter.from, prompt));
    EXPECT_EQ(
        prompt.last(),
        QStringLiteral("重新计算可能会修改期末应付金额，\r\n\r\n并且不可恢复。现在是否重新计算？"));
    EXPECT_EQ(balances(customerSide(), kNorth), (QStringList{"5", "70", "999", "100"}));

    EXPECT_TRUE(recomputeBalances(receivableReport(), kNorth, true, filter.from, prompt));
    EXPECT_EQ(prompt.last(), QStringLiteral("重新计算完成！"));
    EXPECT_EQ(balances(customerSide(), kNorth), (QStringList{"5", "70", "120", "100"}));
    EXPECT_EQ(masterBalance(customerSide(), kNorth), QStringLiteral("100"));
    EXPECT_EQ(masterBalance(customerSide(), kPlain), QStringLiteral("0")); // not picked

    // Every customer, from the first day: the earlier row is repaired too.
    EXPECT_TRUE(
        recomputeBalances(receivableReport(), {}, false, QStringLiteral("2000-01-01"), prompt));
    EXPECT_EQ(balances(customerSide(), kNorth), (QStringList{"100", "70", "120", "100"}));
    EXPECT_EQ(masterBalance(customerSide(), kPlain), QStringLiteral("40"));
}

TEST_F(LedgerReportLogicTest, GoodsLinesBelongToTheSidesDocuments) {
    EXPECT_TRUE(hasGoodsLines(receivableReport(), QStringLiteral("XS24020110001")));
    EXPECT_TRUE(hasGoodsLines(receivableReport(), QStringLiteral("XT24020110001")));
    EXPECT_FALSE(hasGoodsLines(receivableReport(), QStringLiteral("CJ24020110001")));
    EXPECT_FALSE(hasGoodsLines(receivableReport(), added));
    EXPECT_FALSE(hasGoodsLines(receivableReport(), {}));
    EXPECT_TRUE(hasGoodsLines(payableReport(), QStringLiteral("CT24020110001")));
}
