#include "PostingTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "engine/AuditGuards.h"
#include "engine/DiscountSpread.h"
#include "engine/GoodsAverage.h"
#include "engine/PostingSupport.h"
#include "engine/PurchasePosting.h"
#include "engine/SalesPosting.h"

#include <gtest/gtest.h>

using PurchasePostingTest = PostingTest;

TEST_F(PurchasePostingTest, ReceiptsAtTwoPricesAverageTheCost) {
    DocHeader h{QStringLiteral("2024-01-01")};
    h.note = QStringLiteral("它's \"样品\"");
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010110001"), h, {{"G1", 10, 5}});
    h.date = QStringLiteral("2024-01-02");
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010210001"), h, {{"G1", 10, 8}});

    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 10 | 0 0 | 10 5 50", "cj 10 | 10 50 | 20 6.5 130"}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("20 6.5 0"));
    EXPECT_EQ(goodsTotals(QStringLiteral("G1")), QStringLiteral("20 6.5 2 0"));
    EXPECT_EQ(columnTexts(QStringLiteral("select g_scjj||' '||ghs_sn from jxc_goods where "
                                         "g_sn='G1'")),
              QStringList{QStringLiteral("8.0 100001")});
    // The note reaches the ledger whatever it holds; the row carries the names of the day.
    EXPECT_EQ(columnTexts(QStringLiteral("select gl_note||'|'||g_name||'|'||ghs_name||'|'||"
                                         "ck_name||'|'||u_name||'|'||gl_checker from "
                                         "jxc_goodslist where gl_djh='CJ24010110001'")),
              QStringList{QStringLiteral("它's \"样品\"|商品G1|普通供货商|主仓库|默认员工|admin")});
    EXPECT_EQ(columnTexts(QStringLiteral("select log_note from jxc_log order by id")),
              QStringList({"进货单CJ24010110001通过审核，共1种商品",
                           "进货单CJ24010210001通过审核，共1种商品"}));
}

TEST_F(PurchasePostingTest, PayablesFollowTheSettlementMode) {
    struct Case {
        int mode;
        double due, paid;
        QString row; // k_yfje k_sfje k_ljje
        QString supplierBalance;
        double discount; // j_yhje, as stored
    };
    const QList<Case> cases{
        {0, 100, 100, "100 100 0", "0", 0}, // paid in full: the balance does not move
        {1, 100, 30, "100 30 70", "70", 0}, // the unpaid rest is owed to the supplier
        {0, 100, 90, "90 90 70", "70", 10}, // pay in full books what was paid
        // The discount is the cents not paid, not 140.82 - 130 as doubles subtract it.
        {0, 140.82, 130, "130 130 70", "70", 10.82},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        const QString docNo = QStringLiteral("CJ2402011000%1").arg(++n);
        DocHeader h{QStringLiteral("2024-02-01")};
        h.settleMode = c.mode;
        h.due = c.due;
        h.paid = c.paid;
        h.status = 0;
        const qint64 id = addDocument(QStringLiteral("CJ"), docNo, h, {{"G1", 10, 10}});
        ASSERT_EQ(auditDocument(QStringLiteral("CJ"), id), docNo);
        const auto rows = selectRecords(QStringLiteral("select k_yfje,k_sfje,k_ljje,k_type,"
                                                       "k_ghskh,k_djlx,k_djtxt,k_flag from "
                                                       "jxc_ysyfk where gl_djh=?"),
                                        {docNo});
        ASSERT_EQ(rows.size(), 1);
        const QSqlRecord& r = rows.first();
        EXPECT_EQ(QStringLiteral("%1 %2 %3").arg(num(r.value(0)), num(r.value(1)), num(r.value(2))),
                  c.row);
        EXPECT_EQ(QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(r.value(3).toString(), r.value(4).toString(), r.value(5).toString(),
                           r.value(6).toString(), r.value(7).toString()),
                  QStringLiteral("ghs 100001 CJ 采购进货单 1"));
        EXPECT_EQ(num(getScalar(QStringLiteral("select ghs_lwje from jxc_ghsxx where "
                                               "ghs_sn='100001'"))),
                  c.supplierBalance);
        // Compared as stored: its text would show 15 digits only.
        EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_jhd where gl_djh=? and "
                                           "j_yhje=?"),
                            {docNo, c.discount}),
                  QStringLiteral("1"));
    }
}

TEST_F(PurchasePostingTest, BackDatedReceiptRecostsTheLaterRows) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010110001"), {QStringLiteral("2024-01-01")},
         {{"G1", 10, 10}});
    post(QStringLiteral("XS"), QStringLiteral("XS24010510001"), {QStringLiteral("2024-01-05")},
         {{"G1", 4, 15, 10}});
    post(QStringLiteral("XS"), QStringLiteral("XS24012010001"), {QStringLiteral("2024-01-20")},
         {{"G1", 3, 15, 10}});
    // Received on the 10th, entered after both sales.
    post(QStringLiteral("CJ"), QStringLiteral("CJ24011010001"), {QStringLiteral("2024-01-10")},
         {{"G1", 6, 14}});

    // 6 left at 10 (60) plus 6 at 14 (84): 12 at 12; the later sale leaves 9 at 12.
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 10 | 0 0 | 10 10 100", "xs 4 | 10 100 | 6 10 60",
                           "cj 6 | 6 60 | 12 12 144", "xs 3 | 12 144 | 9 12 108"}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("9 12 7"));
    EXPECT_EQ(goodsTotals(QStringLiteral("G1")), QStringLiteral("9 12 2 2"));
}

TEST_F(PurchasePostingTest, SameGoodsOnSeveralLines) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24030110001"), {QStringLiteral("2024-03-01")},
         {{"G1", 4, 5}, {"G2", 1, 3}, {"G1", 6, 10}});

    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 4 | 0 0 | 4 5 20", "cj 6 | 4 20 | 10 8 80"}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 8 0"));
    EXPECT_EQ(goodsTotals(QStringLiteral("G1")), QStringLiteral("10 8 2 0"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("1 3 0"));
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log")),
              QStringLiteral("进货单CJ24030110001通过审核，共3种商品"));
}

TEST_F(PurchasePostingTest, ReturnOfGoodsNeverReceivedLeavesNegativeStock) {
    DocHeader h{QStringLiteral("2024-03-02")};
    h.settleMode = 1;
    h.paid = 0;
    post(QStringLiteral("CT"), QStringLiteral("CT24030210001"), h, {{"G2", 3, 4}});

    EXPECT_EQ(ledgerOf(QStringLiteral("G2")), QStringList{"ct -3 | 0 0 | -3 4 -12"});
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("-3 4 0"));
    EXPECT_EQ(goodsTotals(QStringLiteral("G2")), QStringLiteral("-3 4 -1 0"));
    // Nothing refunded: the payable falls by the returned amount.
    EXPECT_EQ(columnTexts(QStringLiteral("select k_djlx||' '||k_djtxt||' '||k_yfje||' '||k_ljje "
                                         "from jxc_ysyfk")),
              QStringList{QStringLiteral("CT 采购退货单 -12.0 -12.0")});
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log")),
              QStringLiteral("采购退货单CT24030210001通过审核，共1种商品"));
}

TEST_F(PurchasePostingTest, DiscountLineCarriesTheDifferenceAndMovesNoStock) {
    const QString docNo = QStringLiteral("CJ24040110001");
    DocHeader h{QStringLiteral("2024-04-01")};
    h.paid = 95;
    addDocument(QStringLiteral("CJ"), docNo, h, {{"G1", 2, 50}});
    setParameter(QStringLiteral("cs_xsjgts"), 1);
    balanceDiscount(receiptSpreadColumns(), docNo, 90, 100);
    balanceDiscount(receiptSpreadColumns(), docNo, 95, 100); // a second balancing replaces the line
    EXPECT_EQ(columnTexts(QStringLiteral("select g_sn||' '||jh_zje||' '||jh_sl from jxc_jhsp "
                                         "where gl_djh=? order by id"),
                          {docNo}),
              QStringList({"G1 100.0 2.0", "00000000 -5.0 0.0"}));
    postPurchase(docNo);

    EXPECT_EQ(columnTexts(QStringLiteral("select gl_flag||' '||gl_zje from jxc_goodslist where "
                                         "g_sn='00000000'")),
              QStringList{QStringLiteral("cj -5.0")});
    EXPECT_EQ(stockOf(QStringLiteral("00000000")), QStringLiteral("none"));
    EXPECT_EQ(goodsTotals(QStringLiteral("00000000")), QStringLiteral("0 0 0 0"));
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log")),
              QStringLiteral("进货单CJ24040110001通过审核，共1种商品"));
}

TEST_F(PurchasePostingTest, SpreadingTheDifferenceOverTheLines) {
    const QString docNo = QStringLiteral("CJ24040210001");
    addDocument(QStringLiteral("CJ"), docNo, {QStringLiteral("2024-04-02")},
                {{"G1", 1, 20}, {"G2", 1, 40}, {"G3", 5, 8}});
    setParameter(QStringLiteral("cs_xsjgts"), 0);
    balanceDiscount(receiptSpreadColumns(), docNo, 90, 100);

    // 10 over three lines: 3.33 off each and the cent left off the first; the header keeps
    // what was paid.
    EXPECT_EQ(columnTexts(QStringLiteral("select jh_zje||' '||jh_dj from jxc_jhsp where "
                                         "gl_djh=? order by id"),
                          {docNo}),
              QStringList({"16.66 16.66", "36.67 36.67", "36.67 7.334"}));
    EXPECT_EQ(columnTexts(QStringLiteral("select j_yfje||' '||j_sfje from jxc_jhd")),
              QStringList{QStringLiteral("90.0 90.0")});
}

// A cut beyond what the lines hold (a line without a quantity counts in the total, but gives
// nothing) is refused with the excess, and a negative amount paid is refused whatever the
// mode; nothing changes.
TEST_F(PurchasePostingTest, SpreadBeyondTheLinesOrANegativeAmountIsRefusedWithNothingWritten) {
    const QString docNo = QStringLiteral("CJ24040210001");
    DocHeader h{QStringLiteral("2024-04-02")};
    h.status = 0;
    h.paid = 0.5;
    addDocument(QStringLiteral("CJ"), docNo, h,
                {{"G1", 1, 1}, {"G2", 1, 0.5}, {"G3", 1, 10}, {"G4", 1, 5}});
    execSql(QStringLiteral("update jxc_jhsp set jh_sl=0 where g_sn='G4'"));
    const QStringList before = dumpPostingTables(QStringLiteral("jxc_jhd"), docNo);
    const QStringList lines = columnTexts(QStringLiteral("select * from jxc_jhsp order by id"));
    struct Case {
        const char* mode;
        double paid;
        const char* refusal;
    };
    for (const Case& c : {Case{"0", 0.5,
                               "实付金额与应付金额的差额中有 4.50 无法平摊到商品上，"
                               "请修改实付金额！"},
                          Case{"0", -5, "实付金额不能为负数，请修改实付金额！"},
                          Case{"1", -5, "实付金额不能为负数，请修改实付金额！"}}) {
        SCOPED_TRACE(c.paid);
        setParameter(QStringLiteral("cs_xsjgts"), QString::fromLatin1(c.mode));
        try {
            balanceDiscount(receiptSpreadColumns(), docNo, c.paid, 16.5);
            ADD_FAILURE() << "balanced";
        } catch (const DbError& e) {
            // 16.00 to cut from lines holding 11.50.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
        }
        EXPECT_EQ(dumpPostingTables(QStringLiteral("jxc_jhd"), docNo), before);
        EXPECT_EQ(columnTexts(QStringLiteral("select * from jxc_jhsp order by id")), lines);
    }
}

// A return of 1 @ 20.00 with a refund of -5.00 (stored +5.00 in its header) is refused by the
// posting itself, whoever calls it, with nothing written; refunded 5.00, what the party owes
// falls by the goods less the refund: 40 - 20 + 5. A purchase return and a customer return.
TEST_F(PurchasePostingTest, ReturnsWithANegativeRefundAreRefusedWithNothingWritten) {
    DocHeader onAccount{QStringLiteral("2024-04-01")};
    onAccount.settleMode = 1;
    onAccount.paid = 0;
    post(QStringLiteral("CJ"), QStringLiteral("CJ24040110001"), onAccount, {{"G1", 4, 10}});
    post(QStringLiteral("XS"), QStringLiteral("XS24040110001"), onAccount, {{"G1", 2, 20, 10}});
    struct Case {
        const char* type;
        const char* header;
        void (*post)(const QString&);
    };
    for (const Case& c :
         {Case{"CT", "jxc_thd", postPurchaseReturn}, Case{"XT", "jxc_xsthd", postCustomerReturn}}) {
        SCOPED_TRACE(c.type);
        const QString docNo = QString::fromLatin1(c.type) + QStringLiteral("24040210001");
        const QString header = QString::fromLatin1(c.header);
        DocHeader h{QStringLiteral("2024-04-02")};
        h.settleMode = 1;
        addDocument(QString::fromLatin1(c.type), docNo, h, {{"G1", 1, 20, 10}});
        for (const auto& [refund, refusal] :
             {std::pair{-5.0, "实收金额不能为负数，请修改实收金额！"}, std::pair{5.0, ""}}) {
            SCOPED_TRACE(refund);
            execSql(QStringLiteral("update %1 set th_sfje=? where gl_djh=?").arg(header),
                    {-refund, docNo});
            const QStringList before = dumpPostingTables(header, docNo);
            try {
                c.post(docNo);
                EXPECT_STREQ(refusal, "");
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), QString::fromUtf8(refusal));
                EXPECT_EQ(dumpPostingTables(header, docNo), before);
            }
        }
        EXPECT_EQ(columnTexts(QStringLiteral("select k_yfje||' '||k_sfje||' '||k_ljje from "
                                             "jxc_ysyfk where gl_djh=?"),
                              {docNo}),
                  QStringList{QStringLiteral("-20.0 -5.0 25.0")});
    }
}

TEST_F(PurchasePostingTest, ReceiptOfUnknownGoodsIsRefusedWithNothingWritten) {
    const QString docNo = QStringLiteral("CJ24050110001");
    addDocument(QStringLiteral("CJ"), docNo, {QStringLiteral("2024-05-01")},
                {{"G1", 1, 20}, {"GX", 1, 40}});
    const QStringList before = dumpPostingTables(QStringLiteral("jxc_jhd"), docNo);
    try {
        postPurchase(docNo);
        FAIL() << "posted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("单据CJ24050110001中的商品“GX”已不存在，不能审核！"));
    }
    EXPECT_EQ(dumpPostingTables(QStringLiteral("jxc_jhd"), docNo), before);
}

// The goods' average over its warehouses counts those that hold stock: a warehouse sold below
// zero would pull it far outside every cost there is ((17 x 30 - 15 x 16) / 2 = 135), and a
// warehouse holding only the crumbs of adding binary numbers (0.1 + 0.2 - 0.3) holds nothing
// (its cost would give some 10^16). Where none holds stock, and the goods has no ledger row, the
// goods' average stands.
TEST_F(PurchasePostingTest, TheAverageOverWarehousesCountsThoseHoldingStock) {
    const struct {
        double qty[3], cost[3];
        double average;
    } cases[] = {
        {{17, -15, 0}, {30, 16, 0}, 30},
        {{17, -15, 3}, {30, 16, 40}, 31.5},
        {{0.1 + 0.2 - 0.3, -0.3, 0}, {12, 10, 0}, 13},
        {{0.1 + 0.2, -0.3, 0}, {12, 10, 0}, 12},
        {{0, -2, 0}, {12, 10, 0}, 13},
        {{0.004, 2, 0}, {1.33, 1.35, 0}, 1.35},
    };
    for (const auto& c : cases) {
        execSql(QStringLiteral("delete from jxc_kcsp"));
        for (int w = 0; w < 3; ++w)
            execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                                   "('G1',?,?,?,0)"),
                    {QStringLiteral("10000%1").arg(w + 1), c.qty[w], c.cost[w]});
        execSql(QStringLiteral("update jxc_goods set g_pjjj=13 where g_sn='G1'"));
        keepGoodsAverage(QStringLiteral("G1"), LedgerWarehouses(QStringLiteral("G1")));
        EXPECT_EQ(
            getScalar(QStringLiteral("select g_pjjj from jxc_goods where g_sn='G1'")).toDouble(),
            c.average)
            << c.qty[0] << " " << c.qty[1] << " " << c.qty[2];
    }
}

// Stock built from nothing takes what the row paid a unit, its amount over its quantity, not
// its unit price rounded once more (a price spread from a discount: 24.69 for 20 at 1.235).
TEST_F(PurchasePostingTest, StockFromNothingTakesTheAmountOverTheQuantity) {
    const QString docNo = QStringLiteral("CJ24010110001");
    addDocument(QStringLiteral("CJ"), docNo, {QStringLiteral("2024-01-01")}, {{"G1", 20, 1.235}});
    execSql(QStringLiteral("update jxc_jhsp set jh_zje=24.69 where gl_djh=?"), {docNo});
    postAudited(QStringLiteral("CJ"), docNo);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("20 1.23 0"));
}
