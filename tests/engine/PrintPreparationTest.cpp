/*
 * Tests the helpers that fill a ReportData with variables and line datasets before a document is
 * printed. The fixture sets the company globals and print order 0, and adds goods B1 before A1.
 * Its helpers insert sale XS1 and receivable rows for the seed customer, each carrying a running
 * total. The tests check the customer balances printed before and after a sale is posted, amounts
 * in words for returns, which document kinds clear earlier variables, line order under the print
 * order parameter, and one log row per print.
 */
#include "support/AccountSetFixture.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "engine/PrintPreparation.h"

namespace {

class PrintPreparationTest : public AccountSetTest {
protected:
    void SetUp() override {
        AccountSetTest::SetUp();
        companyName = QStringLiteral("塔沃软件");
        companyTele = QStringLiteral("0571-1234567");
        companyAddress = QStringLiteral("杭州");
        paraPrintOrder = QStringLiteral("0");
        // B1 gets the lower id but A1 has the lower code, so the printed line order shows which of
        // the two a kind follows.
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name) values ('B1','螺母'),"
                               "('A1','垫片')"));
    }

    // A sale of the seed customer: due 100, received 30, the rest to the account.
    static void addSale(int status, int settleMode) {
        // Settlement mode 1 with 30 received leaves 70 of the 100 due on account.
        execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,u_sn,ls_xsrq,ls_yfje,"
                               "ls_sfje,ls_yhje,ls_status,ls_jsfs,ls_note,ls_checker) values "
                               "('XS1','100001','100001','100001','2024-03-01',100,30,0,?,?,"
                               "'送货上门','admin')"),
                {status, settleMode});
    }

    static void addBalanceRow(const QString& date, double due) {
        // k_ljje is this customer's latest running total, by date then id, plus the new due,
        // starting from 0; so 500 and then 70 give 500 and 570.
        execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_type,k_ghskh,k_qcje,k_yfje,"
                               "k_sfje,k_ljje) values ('X',?,'kh','100001',0,?,0,"
                               "coalesce((select k_ljje from jxc_ysyfk where k_type='kh' and "
                               "k_ghskh='100001' order by k_rq desc,id desc limit 1),0)+?)"),
                {date, due, due});
    }

    // Joins the two balance variables as "before/after" so one comparison covers both.
    static std::string balances(const ReportData& report) {
        return (report.variable(QStringLiteral("khqk")) + QLatin1Char('/') +
                report.variable(QStringLiteral("ljqkje")))
            .toStdString();
    }
};

TEST_F(PrintPreparationTest, CustomerBalancesBeforeAndAfterTheSale) {
    addBalanceRow(QStringLiteral("2024-02-01"), 500);
    addSale(0, 1);
    ReportData report;
    // A variable set before the call must be gone afterwards, which shows that sale preparation
    // clears the report first.
    report.setVariable(QStringLiteral("stale"), QStringLiteral("x"));
    setPrintVariables(report, QStringLiteral("XS1"), QStringLiteral("spxs"));
    // Before posting, the balance is the prior 500, and the after value adds the 70 left on
    // account.
    EXPECT_EQ(balances(report), "500/570");
    EXPECT_FALSE(report.hasVariable(QStringLiteral("stale")));
    EXPECT_EQ(report.variable(QStringLiteral("comName")), companyName);
    EXPECT_EQ(report.variable(QStringLiteral("Note")), QStringLiteral("送货上门"));
    EXPECT_EQ(report.variable(QStringLiteral("xxyf")), QStringLiteral("100"));
    EXPECT_EQ(report.variable(QStringLiteral("yf")), QStringLiteral("壹佰元整"));
    EXPECT_EQ(report.variable(QStringLiteral("khBh")), QStringLiteral("100001"));

    // Audited and posted: the balance now holds the sale.
    execSql(QStringLiteral("update jxc_lsxsd set ls_status=1"));
    // Once posted, the ledger already holds the 70, so the earlier balance must be read without it
    // and the result stays 500/570.
    addBalanceRow(QStringLiteral("2024-03-01"), 70);
    setPrintVariables(report, QStringLiteral("XS1"), QStringLiteral("spxs"));
    EXPECT_EQ(balances(report), "500/570");

    // Paid in full: both are the current balance.
    execSql(QStringLiteral("update jxc_lsxsd set ls_jsfs=0"));
    setPrintVariables(report, QStringLiteral("XS1"), QStringLiteral("spxs"));
    // When the sale is paid in full nothing is added, so both values show the latest balance of
    // 570.
    EXPECT_EQ(balances(report), "570/570");
}

TEST_F(PrintPreparationTest, ReturnsPrintTheirAmountInWords) {
    // Return headers store their amounts negated.
    execSql(QStringLiteral("insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,u_sn,th_xsrq,th_yfje,"
                           "th_sfje,th_status,th_jsfs) values ('XT1','100001','100001','100001',"
                           "'2024-03-01',-50,-50,1,0)"));
    execSql(QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,u_sn,th_thrq,th_yfje,"
                           "th_sfje,th_status) values ('CT1','100001','100001','100001',"
                           "'2024-03-01',-50,-50,1)"));
    ReportData report;
    setPrintVariables(report, QStringLiteral("XT1"), QStringLiteral("xsth"));
    // The customer return's -50 prints as a plain fifty in words, while the purchase return below
    // keeps the minus sign.
    EXPECT_EQ(report.variable(QStringLiteral("yf")), QStringLiteral("伍拾元整"));
    setPrintVariables(report, QStringLiteral("CT1"), QStringLiteral("cgth"));
    EXPECT_EQ(report.variable(QStringLiteral("yf")), QStringLiteral("负伍拾元整"));
    EXPECT_EQ(report.variable(QStringLiteral("jhDate")), QStringLiteral("2024-03-01"));
    // xxyf is absent after preparing a purchase return, although the same report held it for the
    // sale kind.
    EXPECT_FALSE(report.hasVariable(QStringLiteral("xxyf")));
    EXPECT_FALSE(report.variable(QStringLiteral("ghsName")).isEmpty());

    // Kinds that do not clear add to what the caller set.
    report.setVariable(QStringLiteral("mine"), QStringLiteral("1"));
    execSql(QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,u_sn,bs_bsrq,bs_note,a_name) "
                           "values ('BS1','100001','100001','2024-03-02','破损','admin')"));
    setPrintVariables(report, QStringLiteral("BS1"), QStringLiteral("spbs"));
    EXPECT_EQ(report.variable(QStringLiteral("title")), QStringLiteral("商品报损单"));
    EXPECT_EQ(report.variable(QStringLiteral("dNote")), QStringLiteral("破损"));
    EXPECT_EQ(report.variable(QStringLiteral("aName")), QStringLiteral("admin"));
    EXPECT_TRUE(report.hasVariable(QStringLiteral("mine")));
}

TEST_F(PrintPreparationTest, LinesFollowThePrintOrderAndLogThePrint) {
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,g_sn,jh_sl,jh_dj,jh_zje) values "
                           "('CJ1','B1',1,2,2),('CJ1','A1',3,1,3),('CJ1','',1,0,0)"));
    execSql(QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_sl,th_dj,th_zje) values "
                           "('CT1','B1',1,2,2),('CT1','A1',3,1,3)"));
    // Under print order 2, the CJ lines come out by goods code (A1 first) and the CT lines keep
    // entry order; the CJ line with an empty goods code does not appear.
    paraPrintOrder = QStringLiteral("2");
    const auto names = [](const QString& number, const QString& type) {
        const ReportTable t = printLinesTable(openPrintLines(number, type));
        QStringList out;
        for (int r = 0; r < t.rows.size(); ++r)
            out << t.value(r, QStringLiteral("g_name")).toString();
        return out.join(QLatin1Char(',')).toStdString();
    };
    EXPECT_EQ(names(QStringLiteral("CJ1"), QStringLiteral("CJ")), "垫片,螺母");
    EXPECT_EQ(names(QStringLiteral("CT1"), QStringLiteral("CT")), "螺母,垫片");

    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_sl,ls_dj,ls_dzl,ls_zje,t_zp) "
                           "values ('XS1','B1',2,10,0.8,16,'(赠品)')"));
    ReportData report;
    preparePrintLines(report, QStringLiteral("XS1"), QStringLiteral("XS"));
    // Preparing twice replaces the dataset rather than appending to it, so it still holds one row,
    // but each call logs a print.
    preparePrintLines(report, QStringLiteral("XS1"), QStringLiteral("XS"));
    const ReportTable* lines = report.dataset(QStringLiteral("frxDBDataset1"));
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->rows.size(), 1);
    EXPECT_EQ(lines->value(0, QStringLiteral("g_name")).toString(), QStringLiteral("螺母(赠品)"));
    // The gift mark is appended to the name, and sj is the price times the scale: 10 x 0.8 = 8.
    EXPECT_DOUBLE_EQ(lines->value(0, QStringLiteral("sj")).toDouble(), 8.0);

    // One log row is written per preparation, including both calls for XS1.
    EXPECT_EQ(columnTexts(QStringLiteral("select log_note from jxc_log order by id")),
              (QStringList{QStringLiteral("打印采购进货单"), QStringLiteral("打印采购退货单"),
                           QStringLiteral("打印商品销售单"), QStringLiteral("打印商品销售单")}));
    // An unknown type gives an empty result instead of an error.
    EXPECT_TRUE(openPrintLines(QStringLiteral("X1"), QStringLiteral("ZZ")).isEmpty());
}

} // namespace
