/*
 * Posts purchases (CJ), sales (XS) and customer returns (XT) through the posting helpers, then
 * checks the ledger rows, stock rows, goods totals, receivables, customer last prices and log
 * entries they leave. Sales are costed at the running average of the stock, and a back-dated
 * document re-costs the later ones. Before audit, balanceDiscount settles the gap between the
 * amount due and the amount received, either as a discount line or spread over the lines, and
 * refuses what it cannot place. Unposting, and a failure injected at any stage, must leave every
 * table as it was.
 */
#include "PostingTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "engine/AuditGuards.h"
#include "engine/DiscountSpread.h"
#include "engine/Globals.h"
#include "engine/SalesPosting.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "support/DatabaseProbe.h"

#include <gtest/gtest.h>

using SalesPostingTest = PostingTest;

TEST_F(SalesPostingTest, SaleAfterPurchasesAtTwoPricesIsCostedAtTheAverage) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010110001"), {QStringLiteral("2024-01-01")},
         {{"G1", 10, 5}});
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010210001"), {QStringLiteral("2024-01-02")},
         {{"G1", 10, 8}});
    post(QStringLiteral("XS"), QStringLiteral("XS24010310001"),
         {QStringLiteral("2024-01-03 10:15:00")}, {{"G1", 4, 12, 6.5}});

    // Stock of 20 valued 50 + 80 = 130 gives an average of 6.5, so the sale of 4 leaves 16 x 6.5 =
    // 104, and its profit is 4 x 12 - 4 x 6.5 = 48 - 26 = 22.
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")).last(), QStringLiteral("xs 4 | 20 130 | 16 6.5 104"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("16 6.5 4"));
    EXPECT_EQ(goodsTotals(QStringLiteral("G1")), QStringLiteral("16 6.5 2 1"));
    // Profit and cost of the line; the customer stands in the supplier columns.
    EXPECT_EQ(columnTexts(QStringLiteral("select gl_lr||' '||gl_cbj||' '||gl_zcb||' '||ghs_sn||' '"
                                         "||ghs_name||' '||gl_kdrq from jxc_goodslist where "
                                         "gl_flag='xs'")),
              QStringList{QStringLiteral("22.0 6.5 26.0 100001 普通客户 2024-01-03 10:15:00")});
    // With the header's default payment the customer row shows 48 both due and received.
    EXPECT_EQ(
        columnTexts(QStringLiteral("select k_type||' '||k_djlx||' '||k_djtxt||' '||k_yfje||' '"
                                   "||k_sfje||' '||k_ljje from jxc_ysyfk where k_type='kh'")),
        QStringList{QStringLiteral("kh XS 商品销售单 48.0 48.0 0.0")});
    // The sale price 12, not the cost, is stored as the customer's last price.
    EXPECT_EQ(columnTexts(QStringLiteral("select kb_dj||' '||kb_note from jxc_khbj where "
                                         "kh_sn='100001' and g_sn='G1'")),
              QStringList{QStringLiteral("12.0 最近交易价")});
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc")),
              QStringLiteral("审核销售单XS24010310001，共1种商品"));
}

TEST_F(SalesPostingTest, SaleIntoNegativeStockWhereAllowed) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010110001"), {QStringLiteral("2024-01-01")},
         {{"G1", 2, 10}});
    const QString docNo = QStringLiteral("XS24010210001");
    addDocument(QStringLiteral("XS"), docNo, {QStringLiteral("2024-01-02")},
                {{"G1", 5, 15, 10}, {"G2", 2, 6, 3}});

    // cs_kc decides how a shortage is worded: 0 gives a refusal, 1 a question. Only G1 is named in
    // the message, though G2 has no stock at all.
    setParameter(QStringLiteral("cs_kc"), 0);
    EXPECT_EQ(negativeStockMessage(docNo, QStringLiteral("100001"), QStringLiteral("XS")),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能销售！"));
    setParameter(QStringLiteral("cs_kc"), 1);
    EXPECT_EQ(negativeStockMessage(docNo, QStringLiteral("100001"), QStringLiteral("XS")),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1”：销售将会出现负库存，"
                             "是否继续？"));
    // postSale goes through despite the shortage reported above.
    postSale(docNo);
    // Stock goes below zero at the unchanged average; G2 had no stock row at all: it gets
    // one, whose cost is the running average (the goods' average cost, 0), as is the sale's.
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              QStringList({"cj 2 | 0 0 | 2 10 20", "xs 5 | 2 20 | -3 10 -30"}));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("-2 0 2"));

    // A receipt that brings the stock back to exactly zero takes its own price.
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010310001"), {QStringLiteral("2024-01-03")},
         {{"G1", 3, 7}});
    // With stock back at zero the value is 0, not -30 + 21 = -9, and the average is the receipt's
    // 7, since there is no quantity to divide by.
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")).last(), QStringLiteral("cj 3 | -3 -30 | 0 7 0"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("0 7 5"));
    EXPECT_EQ(goodsTotals(QStringLiteral("G1")), QStringLiteral("0 7 2 1"));
}

TEST_F(SalesPostingTest, CustomerReturnBringsStockBackAndLowersTheReceivable) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010110001"), {QStringLiteral("2024-01-01")},
         {{"G1", 10, 5}});
    DocHeader h{QStringLiteral("2024-01-02")};
    h.settleMode = 1;
    h.paid = 0;
    // Both documents are on credit with nothing paid: h is reused, with only the date changed for
    // the return.
    post(QStringLiteral("XS"), QStringLiteral("XS24010210001"), h, {{"G1", 4, 6, 5}});
    h.date = QStringLiteral("2024-01-03");
    post(QStringLiteral("XT"), QStringLiteral("XT24010310001"), h, {{"G1", 2, 6, 5}});

    // The return is recorded as quantity -2 and comes back at the current average 5, raising stock
    // from 6 (value 30) to 8 (value 40).
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")).last(), QStringLiteral("xt -2 | 6 30 | 8 5 40"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("8 5 2"));
    EXPECT_EQ(goodsTotals(QStringLiteral("G1")), QStringLiteral("8 5 1 2"));
    // Return line figures are negative: amount -2 x 6 = -12, cost -10, profit -12 - (-10) = -2.
    EXPECT_EQ(columnTexts(QStringLiteral("select gl_zje||' '||gl_lr||' '||gl_zcb from "
                                         "jxc_goodslist where gl_flag='xt'")),
              QStringList{QStringLiteral("-12.0 -2.0 -10.0")});
    // 24 owed after the sale, 12 taken back by the return.
    EXPECT_EQ(num(getScalar(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'"))),
              QStringLiteral("12"));
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc")),
              QStringLiteral("顾客退货单XT24010310001通过审核，共1种商品"));
}

TEST_F(SalesPostingTest, DiscountLineIsProfitAndMovesNoStock) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010110001"), {QStringLiteral("2024-01-01")},
         {{"G1", 10, 30}, {"G2", 10, 2}});
    const QString docNo = QStringLiteral("XS24010210001");
    DocHeader h{QStringLiteral("2024-01-02")};
    h.paid = 90;
    h.status = 0;
    // The sale is added pending (status 0) and is posted only by auditDocument, after the discount
    // is settled; G2 is a gift at price 0 with a cost of 2.
    const qint64 id = addDocument(QStringLiteral("XS"), docNo, h,
                                  {{"G1", 2, 50, 30}, {"G2", 1, 0, 2, QStringLiteral("(赠品)")}});
    // The customer's last prices before the sale.
    for (const auto& [goods, price] : {std::pair{"G1", 45.0}, std::pair{"G2", 7.5}})
        execSql(QStringLiteral("insert into jxc_khbj (g_sn,kh_sn,kb_dj,kb_note,kb_date,a_name) "
                               "values (?,'100001',?,'最近交易价','2024-01-01','admin')"),
                {QString::fromLatin1(goods), price});
    // With cs_xsjgts at 1, the gap of 100 - 90 = 10 becomes a line of the discount goods 00000000
    // at -10 instead of being spread over the lines.
    setParameter(QStringLiteral("cs_xsjgts"), 1);
    balanceDiscount(saleSpreadColumns(), docNo, 90, 100);
    EXPECT_EQ(auditDocument(QStringLiteral("XS"), id), docNo);

    // G1's profit is 2 x 50 - 2 x 30 = 40; the gift's cost is taken as a loss of -2, and the
    // discount line's whole -10 counts as profit.
    EXPECT_EQ(columnTexts(QStringLiteral("select g_sn||' '||g_name||' '||gl_zje||' '||gl_lr from "
                                         "jxc_goodslist where gl_djh=? order by id"),
                          {docNo}),
              QStringList({"G1 商品G1 100.0 40.0", "G2 商品G2(赠品) 0.0 -2.0",
                           "00000000 优惠商品 -10.0 -10.0"}));
    // The discount goods gets no stock row and its totals stay at zero, so the line moves no
    // stock.
    EXPECT_EQ(stockOf(QStringLiteral("00000000")), QStringLiteral("none"));
    EXPECT_EQ(goodsTotals(QStringLiteral("00000000")), QStringLiteral("0 0 0 0"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("9 2 1"));
    // The sold line's price becomes the customer's last price; the gift's price 0 does not.
    EXPECT_EQ(columnTexts(QStringLiteral("select g_sn||' '||kb_dj||' '||kb_date from jxc_khbj "
                                         "where kh_sn='100001' order by g_sn")),
              QStringList({QStringLiteral("G1 50.0 ") + todayText(), "G2 7.5 2024-01-01"}));
    // Pay in full: what was not received is the discount.
    EXPECT_EQ(columnTexts(QStringLiteral("select ls_status||' '||ls_yhje||' '||ls_checker from "
                                         "jxc_lsxsd")),
              QStringList{QStringLiteral("1 10.0 admin")});
    // The note counts two goods; the discount line is not among them.
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc")),
              QStringLiteral("审核销售单XS24010210001，共2种商品"));
}

TEST_F(SalesPostingTest, SpreadingSkipsGiftsAndDoesNothingWithoutOtherLines) {
    const QString docNo = QStringLiteral("XS24010210001");
    addDocument(QStringLiteral("XS"), docNo, {QStringLiteral("2024-01-02")},
                {{"G2", 1, 0, 2, QStringLiteral("(赠品)")}});
    setParameter(QStringLiteral("cs_xsjgts"), 0);
    const QStringList before = dumpPostingTables(QStringLiteral("jxc_lsxsd"), docNo);
    // Mode 0 spreads the gap over the lines, but the only line is a gift, so nothing is cut.
    // Unlike a gap too large for the lines, nothing is refused either.
    balanceDiscount(saleSpreadColumns(), docNo, 0, 10);
    EXPECT_EQ(dumpPostingTables(QStringLiteral("jxc_lsxsd"), docNo), before);
}

// The spread takes an equal share from every non-gift line, a line smaller than its share
// giving up all it holds, and re-prices the lines it lowers; its rate and cost stay, and a
// gift takes no part whatever its amount. The whole cut lands on the lines: the received
// amount is what the header keeps.
TEST_F(SalesPostingTest, SpreadingRepricesTheLinesItLowers) {
    const QString docNo = QStringLiteral("XS24010210001");
    DocHeader h{QStringLiteral("2024-01-02")};
    h.status = 0;
    h.due = 135;
    h.paid = 90;
    addDocument(QStringLiteral("XS"), docNo, h,
                {{"G1", 10, 10, 6}, {"G2", 10, 2, 1}, {"G3", 1, 25, 1, QStringLiteral("(赠品)")}});
    // G2 sold at half its price: 10 x 2.0 x 0.5.
    execSql(QStringLiteral("update jxc_lsxssp set t_zp='' where g_sn<>'G3'"));
    execSql(QStringLiteral("update jxc_lsxssp set ls_dzl=0.5,ls_zje=10 where g_sn='G2'"));
    setParameter(QStringLiteral("cs_xsjgts"), 0);
    // The due of 135 is 10 x 10, plus 10 for G2 at half price, plus 25 for the gift, so receiving
    // 90 means cutting 45.
    balanceDiscount(saleSpreadColumns(), docNo, 90, 135);

    // Cut 45: a share of 22.5 from G1 and all of G2's 10, then the other 12.5 from G1.
    EXPECT_EQ(columnTexts(QStringLiteral("select g_sn||' '||ls_dj||' '||ls_dzl||' '||ls_zje||' '"
                                         "||ls_zcb from jxc_lsxssp where gl_djh=? order by id"),
                          {docNo}),
              QStringList({"G1 6.5 1.0 65.0 60.0", "G2 0.0 0.5 0.0 10.0", "G3 25.0 1.0 25.0 1.0"}));
    // Lowered lines are re-priced as amount over quantity: G1 65 / 10 = 6.5, G2 0 / 10 = 0. The
    // header's due drops to the 90 received.
    EXPECT_EQ(columnTexts(QStringLiteral("select ls_yfje||' '||ls_sfje from jxc_lsxsd where "
                                         "gl_djh=?"),
                          {docNo}),
              QStringList{QStringLiteral("90.0 90.0")});
}

// A cut beyond what the lines hold (a gift's amount counts in the total, but gives nothing) is
// refused with the excess, and a negative amount received is refused whatever the mode; nothing
// changes.
TEST_F(SalesPostingTest, SpreadBeyondTheLinesOrANegativeAmountIsRefusedWithNothingWritten) {
    const QString docNo = QStringLiteral("XS24010210001");
    DocHeader h{QStringLiteral("2024-01-02")};
    h.status = 0;
    h.paid = 0.5;
    addDocument(
        QStringLiteral("XS"), docNo, h,
        {{"G1", 1, 1}, {"G2", 1, 0.5}, {"G3", 1, 10}, {"G3", 1, 5, 1, QStringLiteral("(赠品)")}});
    // The document's posting tables and every line row are captured once, so each refused case
    // must leave them exactly as they were before any case ran.
    const QStringList before = dumpPostingTables(QStringLiteral("jxc_lsxsd"), docNo);
    const QStringList lines = columnTexts(QStringLiteral("select * from jxc_lsxssp order by id"));
    struct Case {
        const char* mode;
        double received;
        const char* refusal;
    };
    // The due 16.5 is 1 + 0.5 + 10 + 5, the gift's 5 included, so receiving 0.5 leaves 4.5 that no
    // line can give. Only mode 0 is tried with this excess; a negative amount is tried in both
    // modes.
    for (const Case& c : {Case{"0", 0.5,
                               "实收金额与应收金额的差额中有 4.50 无法平摊到商品上，"
                               "请修改实收金额！"},
                          Case{"0", -5, "实收金额不能为负数，请修改实收金额！"},
                          Case{"1", -5, "实收金额不能为负数，请修改实收金额！"}}) {
        SCOPED_TRACE(c.received);
        setParameter(QStringLiteral("cs_xsjgts"), QString::fromLatin1(c.mode));
        try {
            balanceDiscount(saleSpreadColumns(), docNo, c.received, 16.5);
            ADD_FAILURE() << "balanced";
        } catch (const DbError& e) {
            // 16.00 to cut from lines holding 11.50.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
        }
        EXPECT_EQ(dumpPostingTables(QStringLiteral("jxc_lsxsd"), docNo), before);
        EXPECT_EQ(columnTexts(QStringLiteral("select * from jxc_lsxssp order by id")), lines);
    }
}

TEST_F(SalesPostingTest, UnauditRestoresEveryTable) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010110001"), {QStringLiteral("2024-01-01")},
         {{"G1", 10, 10}, {"G2", 5, 4}});
    DocHeader credit{QStringLiteral("2024-01-10")};
    credit.settleMode = 1;
    credit.paid = 0;
    // This credit sale, dated 2024-01-10, comes after the back-dated documents below, so posting
    // them re-costs it and unposting must undo that too.
    post(QStringLiteral("XS"), QStringLiteral("XS24011010001"), credit, {{"G1", 3, 15, 10}});
    // Each row is turned into text with variantText and joined by '|', so whole tables compare as
    // string lists.
    const auto snapshot = [] {
        QStringList out;
        // The goods' latest purchase price and supplier stay as the receipt left them, and
        // the log keeps its entries.
        for (const QString& sql :
             {QStringLiteral("select * from jxc_goodslist order by id"),
              QStringLiteral("select * from jxc_kcsp order by id"),
              QStringLiteral("select id,g_sn,g_kc,g_pjjj,g_cgpl,g_xspl from jxc_goods order by id"),
              QStringLiteral("select * from jxc_ysyfk order by id"),
              QStringLiteral("select * from jxc_khxx order by id"),
              QStringLiteral("select * from jxc_ghsxx order by id"),
              QStringLiteral("select * from jxc_khbj order by id")})
            for (const QSqlRecord& r : selectRecords(sql)) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i)
                    cells << variantText(r.value(i));
                out << cells.join(QLatin1Char('|'));
            }
        return out;
    };
    const QStringList before = snapshot();

    // Back-dated documents with one goods item on two lines each.
    DocHeader h{QStringLiteral("2024-01-05")};
    h.settleMode = 1;
    h.paid = 20;
    // G1 appears on two lines of each document, so the reversal must handle more than one line per
    // goods item.
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010510001"), h,
         {{"G1", 2, 13}, {"G2", 1, 5}, {"G1", 4, 16}});
    h.date = QStringLiteral("2024-01-06");
    post(QStringLiteral("XS"), QStringLiteral("XS24010610001"), h,
         {{"G1", 1, 15, 12}, {"G1", 2, 15, 12}});
    ASSERT_NE(snapshot(), before);

    // The sale is unposted before the receipt, the reverse of posting order; prompt keeps its
    // default answer here.
    EXPECT_EQ(unpostSale(QStringLiteral("XS24010610001"), prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(unpostPurchase(QStringLiteral("CJ24010510001"), prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(snapshot(), before);
    // The un-audited receipt returns to pending, status 0.
    EXPECT_EQ(columnTexts(QStringLiteral("select j_status from jxc_jhd where "
                                         "gl_djh='CJ24010510001'")),
              QStringList{QStringLiteral("0")});
}

// A statement that fails halfway through an audit: every table stays as it was and the
// document stays pending. The triggers fire at successive stages of the posting.
TEST_F(SalesPostingTest, FailureHalfwayLeavesNoTrace) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010110001"), {QStringLiteral("2024-01-01")},
         {{"G1", 10, 10}, {"G2", 5, 4}});
    post(QStringLiteral("XS"), QStringLiteral("XS24010910001"), {QStringLiteral("2024-01-09")},
         {{"G1", 1, 15, 10}});
    struct Case {
        QString type, trigger;
    };
    // XS24010510001 is dated before the audited XS24010910001, so its posting updates that later
    // ledger row, and the trigger on old.gl_djh='XS24010910001' fails at that re-costing stage.
    // The count condition lets the document's first ledger row through and fails on the second.
    const QList<Case> cases{
        {"XS", "before update on jxc_khxx"},
        {"XS", "before insert on jxc_goodslist when (select count(*) from jxc_goodslist where "
               "gl_djh='XS24010510001')>=1"},
        {"XS", "before update on jxc_goods when new.g_sn='G2'"},
        {"XS", "before update on jxc_goodslist when old.gl_djh='XS24010910001'"},
        {"XS", "before insert on jxc_khbj when new.g_sn='G2'"},
        {"XS", "before insert on jxc_log"},
        {"CJ", "before update on jxc_ghsxx"},
        {"CJ", "before insert on jxc_kcsp"},
        {"CJ", "before update on jxc_kcsp when new.g_sn='G2'"},
        {"CJ", "before insert on jxc_log"},
    };
    DocHeader h{QStringLiteral("2024-01-05")};
    h.status = 0;
    h.settleMode = 1;
    h.paid = 0;
    // Lines are ordered so that the G2 triggers fire after G1, and in the receipt G3, have been
    // written. G3 has no stock row, so the receipt inserts one, which the jxc_kcsp insert trigger
    // catches.
    const qint64 sale = addDocument(QStringLiteral("XS"), QStringLiteral("XS24010510001"), h,
                                    {{"G1", 2, 15, 10}, {"G2", 1, 6, 4}});
    const qint64 receipt = addDocument(QStringLiteral("CJ"), QStringLiteral("CJ24010510001"), h,
                                       {{"G1", 2, 13}, {"G3", 1, 5}, {"G2", 1, 5}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger.toStdString());
        const bool isSale = c.type == u"XS";
        const QString header = isSale ? QStringLiteral("jxc_lsxsd") : QStringLiteral("jxc_jhd");
        const QString docNo =
            isSale ? QStringLiteral("XS24010510001") : QStringLiteral("CJ24010510001");
        const QStringList before = dumpPostingTables(header, docNo);
        createFailingTrigger(QStringLiteral("injected"), c.trigger, QStringLiteral("injected"));
        // Each case audits the same pending document again, which works only because every failed
        // audit left it pending.
        EXPECT_THROW(auditDocument(c.type, isSale ? sale : receipt), DbError);
        // The trigger is dropped before the next case and before the final audits, which must then
        // succeed.
        dropFailingTrigger(QStringLiteral("injected"));
        EXPECT_EQ(dumpPostingTables(header, docNo), before);
    }
    // Without the faults both go through.
    EXPECT_EQ(auditDocument(QStringLiteral("XS"), sale), QStringLiteral("XS24010510001"));
    EXPECT_EQ(auditDocument(QStringLiteral("CJ"), receipt), QStringLiteral("CJ24010510001"));
}

// A receipt dated before sales and returns it did not exist for re-costs them: their ledger
// rows and document lines take the running average (they kept the 5 they were entered with),
// and its un-audit puts the old average back.
TEST_F(SalesPostingTest, BackDatedReceiptRecostsLaterSalesAndReturns) {
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010110001"), {QStringLiteral("2024-01-01")},
         {{"G1", 10, 5}});
    post(QStringLiteral("XS"), QStringLiteral("XS24010310001"), {QStringLiteral("2024-01-03")},
         {{"G1", 5, 10, 5}});
    post(QStringLiteral("XT"), QStringLiteral("XT24010410001"), {QStringLiteral("2024-01-04")},
         {{"G1", 2, 10, 5}});
    // Joins each sale and return ledger row to its document line, giving the ledger's unit cost,
    // total cost and profit, then the line's unit and total cost.
    const auto costs = [] {
        return columnTexts(
            QStringLiteral("select a.gl_flag||' '||a.gl_cbj||' '||a.gl_zcb||' '||a.gl_lr||' | '||"
                           "coalesce(b.ls_cbj||' '||b.ls_zcb,c.th_cbj||' '||c.th_zcb) from "
                           "jxc_goodslist a left join jxc_lsxssp b on b.gl_djh=a.gl_djh left join "
                           "jxc_xsthsp c on c.gl_djh=a.gl_djh where a.gl_flag in ('xs','xt') "
                           "order by a.id"));
    };
    // Sale: 5 x 10 = 50 less cost 25 gives profit 25. Return: amount -20, cost -10, profit -10,
    // while the return line keeps its total cost positive at 10.
    ASSERT_EQ(costs(),
              QStringList({"xs 5.0 25.0 25.0 | 5.0 25.0", "xt 5.0 -10.0 -10.0 | 5.0 10.0"}));

    // After this receipt the sale's profit becomes 50 - 32.5 = 17.5, and the return's becomes -20
    // - (-13) = -7.
    post(QStringLiteral("CJ"), QStringLiteral("CJ24010210001"), {QStringLiteral("2024-01-02")},
         {{"G1", 10, 8}});
    // (50 + 80) / 20 = 6.5.
    EXPECT_EQ(costs(),
              QStringList({"xs 6.5 32.5 17.5 | 6.5 32.5", "xt 6.5 -13.0 -7.0 | 6.5 13.0"}));
    // Stock is 10 + 10 - 5 + 2 = 17.
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("17 6.5 3"));

    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    ASSERT_EQ(unpostPurchase(QStringLiteral("CJ24010210001"), prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(costs(),
              QStringList({"xs 5.0 25.0 25.0 | 5.0 25.0", "xt 5.0 -10.0 -10.0 | 5.0 10.0"}));
    // Without the receipt, stock falls back to 10 - 5 + 2 = 7 at the old average of 5.
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("7 5 3"));
}
