/*
 * Exercises the stocktake documents jxc_kcpd and jxc_kcpdsp: saving with saveCount, auditing with
 * auditPendingStocktake and the list audits, and un-auditing with unpostStocktake. It also covers
 * the fences a count puts on other documents through canAudit, canUnaudit and getPdMsg. An audit
 * sets each counted goods' stock to its count by posting the difference at the current cost
 * against the book as it stands at audit time; the un-audit removes those postings and restores
 * the tables. Tests compare stock, goods totals, ledgers and full snapshots. The last tests cover
 * goods created after the count day and cancelling, newest first, every document after the last
 * count.
 */
#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "engine/AuditGuards.h"
#include "engine/OpeningStockPosting.h"
#include "engine/PostingSupport.h"
#include "engine/StockRepair.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "stock/KcpdAudit.h"
#include "stock/KcpdLogic.h"

namespace {

// The count number and day; 03-05 falls after the fixture's receipts and before the later
// documents several tests add.
const QString kCount = QStringLiteral("PD24030510001");
const QString kCountDay = QStringLiteral("2024-03-05");

// The header as "status,checker,check date", followed by the total counted and total book
// quantities, with rows joined by '/'. A pending count of 12 and 7 against books of 10 and 10
// reads "0,, 19 20".
QString header(const QString& number) {
    return rowTexts(QStringLiteral("select pd_status||','||coalesce(pd_checker,'')||','||"
                                   "coalesce(pd_chkrq,''),pd_sl,kc_sl "
                                   "from jxc_kcpd where gl_djh=?"),
                    {number})
        .join(QLatin1Char('/'));
}

// Lines as goods, count, book, cost and difference amount, plus a marker from id2: '-' when it is
// null, '1' when it equals the line's id, '0' otherwise. Audited lines read '1'; pending and
// un-audited lines read '-'.
QStringList countLines(const QString& number) {
    return rowTexts(
        QStringLiteral("select g_sn,pd_sl,kc_sl,pd_dj,pd_zje,"
                       "case when id2 is null then '-' when id2=id then '1' else '0' end "
                       "from jxc_kcpdsp where "
                       "gl_djh=? order by id"),
        {number});
}

} // namespace

// G1: 10 at 5 and G2: 10 at 8 in the main warehouse.
class KcpdAuditTest : public StocktakeTest {
protected:
    void SetUp() override {
        StocktakeTest::SetUp();
        receiveG1G2();
        prompt.clear();
    }
};

TEST_F(KcpdAuditTest, CountsAboveAndBelowBookSetTheStock) {
    countLine(kCount, QStringLiteral("G1"), 12);
    countLine(kCount, QStringLiteral("G2"), 7);
    ASSERT_EQ(saveCount(kCount, kCountDay), kCount);
    EXPECT_EQ(header(kCount), QStringLiteral("0,, 19 20"));

    ASSERT_TRUE(auditPendingStocktake(kCount));
    EXPECT_EQ(header(kCount), QStringLiteral("1,admin,") + todayText() + QStringLiteral(" 19 20"));
    EXPECT_EQ(countLines(kCount),
              (QStringList{QStringLiteral("G1 12 10 5 10 1"), QStringLiteral("G2 7 10 8 -24 1")}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("12 5"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("7 8"));
    // The goods totals equal the main stock because only the main warehouse holds G1 and G2 here.
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), QStringLiteral("12 5"));
    EXPECT_EQ(goodsOf(QStringLiteral("G2")), QStringLiteral("7 8"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              (QStringList{QStringLiteral("cj 10 50 | 10 5"), QStringLiteral("pd 2 10 | 12 5")}));
    EXPECT_EQ(ledgerOf(QStringLiteral("G2")),
              (QStringList{QStringLiteral("cj 10 80 | 10 8"), QStringLiteral("pd -3 -24 | 7 8")}));
    const QString handler =
        getScalar(QStringLiteral("select u_name from jxc_user where u_sn='100001'"));
    const QString warehouse =
        getScalar(QStringLiteral("select ck_name from jxc_ckxx where ck_sn='100001'"));
    // The posted G1 row carries the number, day, name, cost 5, count 12 and gl_dzl 1, then the
    // handler and warehouse names, the kind as party, the checker, the check date and the note.
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,gl_kdrq,g_name,gl_dj,gl_sysl,gl_dzl,u_name,"
                                      "ck_name,ghs_name,gl_checker,gl_chkrq,gl_note from "
                                      "jxc_goodslist where gl_flag='pd' and g_sn='G1'")),
              QStringList{(QStringList{kCount, kCountDay, QStringLiteral("商品G1 5 12 1"), handler,
                                       warehouse, QStringLiteral("库存盘点 admin"), todayText(),
                                       QStringLiteral("月末盘点")}
                               .join(QLatin1Char(' ')))});
    EXPECT_EQ(
        columnTexts(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
        QStringList{QStringLiteral("库存盘点单通过") + kCount + QStringLiteral("审核，共2个商品")});

    // An audited number is not audited again.
    const QStringList audited = snapshot();
    // A second audit of the same number returns false and changes nothing.
    EXPECT_FALSE(auditPendingStocktake(kCount));
    EXPECT_EQ(snapshot(), audited);
}

TEST_F(KcpdAuditTest, CountOfGoodsWithoutAStockRowMakesTheRow) {
    // G3 was counted with the cost 3 while its stock row still existed.
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) "
                           "values (?,'G3',4,0,3,12,'admin')"),
            {kCount});
    ASSERT_EQ(saveCount(kCount, kCountDay), kCount);
    ASSERT_TRUE(auditPendingStocktake(kCount));
    EXPECT_EQ(stockOf(QStringLiteral("G3")), QStringLiteral("4 3"));
    // The count keeps the goods' average, as every posting that moves stock does.
    EXPECT_EQ(goodsOf(QStringLiteral("G3")), QStringLiteral("4 3"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G3")), QStringList{QStringLiteral("pd 4 12 | 4 3")});
}

TEST_F(KcpdAuditTest, BookMovedBetweenPickAndAuditStillLandsOnTheCount) {
    countLine(kCount, QStringLiteral("G1"), 8); // picked at a book of 10
    ASSERT_EQ(saveCount(kCount, kCountDay), kCount);
    // A sale dated before the count day is not fenced by the pending count.
    pendingSale(QStringLiteral("XS24030410001"), QStringLiteral("2024-03-04"), QStringLiteral("G1"),
                3);
    // The pending count does not block this earlier-dated sale.
    ASSERT_EQ(canAudit(QStringLiteral("XS24030410001"), QStringLiteral("2024-03-04")),
              QStringLiteral("ok"));
    sell(QStringLiteral("XS24030410002"), QStringLiteral("2024-03-04"), QStringLiteral("G1"), 3);
    ASSERT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("7 5"));

    // The audit reads the book again, now 7 after the sale, and posts 8 − 7 = +1 at 5.
    ASSERT_TRUE(auditPendingStocktake(kCount));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("8 5"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), QStringLiteral("8 5"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              (QStringList{QStringLiteral("cj 10 50 | 10 5"), QStringLiteral("xs 3 30 | 7 5"),
                           QStringLiteral("pd 1 5 | 8 5")}));
    // The line holds the book it was posted against.
    EXPECT_EQ(countLines(kCount), QStringList{QStringLiteral("G1 8 7 5 5 1")});
    // The header totals follow the book read at audit: counted 8, book 7.
    EXPECT_EQ(header(kCount).section(QLatin1Char(' '), 1), QStringLiteral("8 7"));

    // Un-audited, the stock is the book again.
    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(unpostStocktake(kCount, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("7 5"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), QStringLiteral("7 5"));
}

TEST_F(KcpdAuditTest, GoodsCountedOnTwoLinesEndAtTheLaterCount) {
    // Two lines of G1: the first posts 6 − 10 = −4 (−20), and the second, against the new book of
    // 6, posts +3 (15).
    countLine(kCount, QStringLiteral("G1"), 6);
    countLine(kCount, QStringLiteral("G1"), 9);
    ASSERT_EQ(saveCount(kCount, kCountDay), kCount);
    ASSERT_TRUE(auditPendingStocktake(kCount));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("9 5"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), QStringLiteral("9 5"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              (QStringList{QStringLiteral("cj 10 50 | 10 5"), QStringLiteral("pd -4 -20 | 6 5"),
                           QStringLiteral("pd 3 15 | 9 5")}));

    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(unpostStocktake(kCount, prompt), UnpostOutcome::Unposted);
    // Both postings are reversed, returning G1 to its original 10 at 5.
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 5"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), QStringLiteral("10 5"));
    // The second line now holds the first line's count as its book.
    EXPECT_EQ(countLines(kCount),
              (QStringList{QStringLiteral("G1 6 10 5 -20 -"), QStringLiteral("G1 9 6 5 15 -")}));
}

TEST_F(KcpdAuditTest, UnauditRestoresEveryTable) {
    countLine(kCount, QStringLiteral("G1"), 12);
    // A fractional count of 7.5 must also reverse exactly.
    countLine(kCount, QStringLiteral("G2"), 7.5);
    ASSERT_EQ(saveCount(kCount, kCountDay), kCount);
    const QStringList before = snapshot();
    ASSERT_TRUE(auditPendingStocktake(kCount));
    ASSERT_NE(snapshot(), before);

    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(unpostStocktake(kCount, prompt), UnpostOutcome::Unposted);
    // Every table matches the pre-audit snapshot, including the lines' book and marker columns,
    // and the only prompt is the single confirmation.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("您的操作将取消当前的单据，确认吗？")});
}

TEST_F(KcpdAuditTest, SaleOfTheCountDayAfterTheAuditSurvivesTheUnaudit) {
    countLine(kCount, QStringLiteral("G1"), 8);
    ASSERT_EQ(saveCount(kCount, kCountDay), kCount);
    ASSERT_TRUE(auditPendingStocktake(kCount));
    // Once the count is audited, a pending sale on the count day itself passes canAudit.
    pendingSale(QStringLiteral("XS24030510009"), kCountDay, QStringLiteral("G1"), 3);
    ASSERT_EQ(canAudit(QStringLiteral("XS24030510009"), kCountDay), QStringLiteral("ok"));
    // Sold after the audit on the count day: 8 − 3 leaves 5.
    sell(QStringLiteral("XS24030510001"), kCountDay, QStringLiteral("G1"), 3);
    ASSERT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("5 5"));

    prompt.script({Prompt::Answer::Yes});
    // The un-audit reverses only the count's −2, leaving 10 − 3 = 7 at 5.
    EXPECT_EQ(unpostStocktake(kCount, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("7 5"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), QStringLiteral("7 5"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              (QStringList{QStringLiteral("cj 10 50 | 10 5"), QStringLiteral("xs 3 30 | 7 5")}));
}

TEST_F(KcpdAuditTest, TheCountFencesOtherDocumentsOfItsWarehouseAndGoods) {
    countLine(kCount, QStringLiteral("G1"), 8);
    ASSERT_EQ(saveCount(kCount, kCountDay), kCount);
    pendingSale(QStringLiteral("XS24030610001"), QStringLiteral("2024-03-06"), QStringLiteral("G1"),
                1);
    pendingSale(QStringLiteral("XS24030410001"), QStringLiteral("2024-03-04"), QStringLiteral("G1"),
                1);
    pendingSale(QStringLiteral("XS24030610002"), QStringLiteral("2024-03-06"), QStringLiteral("G2"),
                1);
    pendingSale(QStringLiteral("XS24030610003"), QStringLiteral("2024-03-06"), QStringLiteral("G1"),
                1, kSecond);
    // The message shown for a document blocked by the pending count.
    const QString pending = QStringLiteral("还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n"
                                           "在库存盘点单未审核之前不能审核任何单据！");
    const auto verdict = [](const char* number) {
        const QString no = QString::fromLatin1(number);
        // Takes the day from characters 6 and 7 of the number, so XS24030610001 gives "06" and the
        // date 2024-03-06.
        return canAudit(no, QStringLiteral("2024-03-") + no.mid(6, 2));
    };
    // Only the sale of the counted goods, in the counted warehouse, dated after the count day, is
    // blocked.
    EXPECT_EQ(verdict("XS24030610001"), pending);
    EXPECT_EQ(verdict("XS24030410001"), QStringLiteral("ok"));
    EXPECT_EQ(verdict("XS24030610002"), QStringLiteral("ok"));
    EXPECT_EQ(verdict("XS24030610003"), QStringLiteral("ok"));

    // Once the count is audited the fence turns around: the later sale is allowed and the
    // earlier-dated one is refused.
    ASSERT_TRUE(auditPendingStocktake(kCount));
    EXPECT_EQ(verdict("XS24030610001"), QStringLiteral("ok"));
    EXPECT_EQ(verdict("XS24030410001"),
              QStringLiteral("在单据‘XS24030410001’之后已做过盘点，\r\n\r\n"
                             "在盘点日期之前不能审核任何单据！"));
    // The receipt before the count cannot be un-audited across it.
    EXPECT_NE(canUnaudit(QStringLiteral("CJ24030110001")), QStringLiteral("ok"));
    EXPECT_EQ(canUnaudit(QStringLiteral("CJ24030110002")), QStringLiteral("ok"));
}

TEST_F(KcpdAuditTest, LaterBusinessVoidsTheAudit) {
    countLine(kCount, QStringLiteral("G1"), 8);
    ASSERT_EQ(saveCount(kCount, kCountDay), kCount);
    // A second pending count in main, dated 03-06 and of G2 only.
    const QString second = QStringLiteral("PD24030610001");
    countLine(second, QStringLiteral("G2"), 9);
    ASSERT_EQ(saveCount(second, QStringLiteral("2024-03-06")), second);
    // The other warehouse is not fenced; the count of G1 is void after it.
    receive(QStringLiteral("CJ24030610001"), QStringLiteral("2024-03-06"), QStringLiteral("G1"), 2,
            5, kSecond);
    const QString voided = QStringLiteral("在【2024-03-05】日期之后盘点的商品已发生业务，\r\n\r\n"
                                          "不能盘点，该盘点单 ") +
                           kCount + QStringLiteral(" 已作废！");
    // getPdMsg reports the first count as void because G1 had business after 03-05, even though it
    // was in the second warehouse.
    EXPECT_EQ(getPdMsg(kCount, kCountDay), voided);

    // Builds the pending-list entry (id, number and date) that the audit functions take.
    const auto listed = [](const QString& number, const QString& date) {
        return PendingDoc{
            getScalar(QStringLiteral("select id from jxc_kcpd where gl_djh=?"), {number})
                .toLongLong(),
            number, date};
    };
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    // auditStocktake asks first, then shows the void message and leaves the count pending.
    EXPECT_FALSE(auditStocktake(listed(kCount, kCountDay), prompt));
    EXPECT_EQ(prompt.texts(),
              (QStringList{QStringLiteral("您确定要审核当前选中的单据吗！"), voided}));
    EXPECT_EQ(header(kCount).left(1), QStringLiteral("0"));

    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    // auditAllStocktakes asks once, posts the second count and returns the number posted, 1; the
    // void count stays pending.
    EXPECT_EQ(
        auditAllStocktakes(
            {listed(kCount, kCountDay), listed(second, QStringLiteral("2024-03-06"))}, prompt),
        1);
    EXPECT_EQ(prompt.last(), voided);
    EXPECT_EQ(header(kCount).left(1), QStringLiteral("0"));
    EXPECT_EQ(header(second).left(1), QStringLiteral("1"));
    // G2 is counted at 9 in main, at its cost of 8.
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("9 8"));
}

TEST_F(KcpdAuditTest, CountInAWarehouseGoneIsRefusedWithNothingWritten) {
    countLine(kCount, QStringLiteral("G1"), 8, kSecond);
    ASSERT_EQ(saveCount(kCount, kCountDay, kSecond), kCount);
    // Removes the count's warehouse after the save.
    execSql(QStringLiteral("delete from jxc_ckxx where ck_sn=?"), {kSecond});
    const QStringList before = snapshot();
    // The audit throws DbError, and the unchanged snapshot shows that no row stays altered.
    EXPECT_THROW(auditPendingStocktake(kCount), DbError);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(KcpdAuditTest, SaveRefusesCountsBeforeAnotherCountOrLaterBusiness) {
    // No lines exist under kCount yet, so the save refuses an empty count.
    EXPECT_EQ(saveCount(kCount, kCountDay), QString());
    EXPECT_EQ(prompt.last(), QStringLiteral("单据中没有业务发生，不能保存！"));

    const QString later = QStringLiteral("PD24030810001");
    countLine(later, QStringLiteral("G2"), 9, kSecond);
    // A count dated 03-08 in the second warehouse.
    ASSERT_EQ(saveCount(later, QStringLiteral("2024-03-08"), kSecond), later);

    countLine(kCount, QStringLiteral("G1"), 8);
    // A count on an earlier day is refused while a later count exists, even one in another
    // warehouse.
    EXPECT_EQ(saveCount(kCount, kCountDay), QString());
    EXPECT_EQ(prompt.last(), QStringLiteral("在【2024-03-05】日期之后已有盘点单，不能再次盘点！"));

    // Business of the counted goods the next day refuses the count; the same day does not.
    execSql(QStringLiteral("delete from jxc_kcpd"));
    execSql(QStringLiteral("delete from jxc_kcpdsp where gl_djh=?"), {later});
    sell(QStringLiteral("XS24030510001"), kCountDay, QStringLiteral("G1"), 1, kSecond);
    // Business on the count day itself does not stop the save.
    EXPECT_EQ(saveCount(kCount, kCountDay), kCount);
    // Deletes the saved header so the same number can be saved again.
    execSql(QStringLiteral("delete from jxc_kcpd"));
    sell(QStringLiteral("XS24030610001"), QStringLiteral("2024-03-06"), QStringLiteral("G1"), 1,
         kSecond);
    // A sale on the next day, even in the second warehouse, makes the save refuse the count.
    EXPECT_EQ(saveCount(kCount, kCountDay), QString());
    EXPECT_EQ(prompt.last(),
              QStringLiteral("在【2024-03-05】日期之后盘点的商品已发生业务，不能盘点！"));
}

// A goods item created today, its receipt and sale entered back-dated: the opening row the
// goods dialog writes today (no number, quantity 0) is no business, for the save as for the
// audit, and a count between the sale and today is posted before it. A document after the
// count day refuses both alike.
TEST_F(KcpdAuditTest, GoodsCreatedAfterTheCountDayMayBeCounted) {
    const QString g3 = QStringLiteral("G3");
    {
        // Writes G3's opening row in main, as the comment above describes; the prepared statements
        // live only inside this block.
        posting::PreparedStatements st;
        OpeningStockWriter writer(st);
        writer.write(g3, kMain, writer.figures(0, 5));
    }
    // A back-dated receipt of 10 at 5 and a sale of 2 leave 8.
    receive(QStringLiteral("CJ24030110003"), QStringLiteral("2024-03-01"), g3, 10, 5);
    sell(QStringLiteral("XS24030310001"), QStringLiteral("2024-03-03"), g3, 2);
    // The opening row is dated today, which must fall after the count day.
    ASSERT_GT(todayText(), kCountDay);

    // A count of 7 against 8 posts −1 at 5; the ledger lists the opening row last because it is
    // dated today.
    countLine(kCount, g3, 7);
    EXPECT_TRUE(stocktakeDateRefusal(kCount, kCountDay).isEmpty());
    ASSERT_EQ(saveCount(kCount, kCountDay), kCount);
    EXPECT_EQ(getPdMsg(kCount, kCountDay), QString());
    ASSERT_TRUE(auditPendingStocktake(kCount));
    EXPECT_EQ(stockOf(g3), QStringLiteral("7 5"));
    EXPECT_EQ(ledgerOf(g3),
              (QStringList{QStringLiteral("cj 10 50 | 10 5"), QStringLiteral("xs 2 20 | 8 5"),
                           QStringLiteral("pd -1 -5 | 7 5"), QStringLiteral("qc 0 0 | 7 5")}));
    // The stock amount is 7 × 5 = 35.
    EXPECT_EQ(rowTexts(QStringLiteral("select kc_zje from jxc_kcsp where g_sn=?"), {g3}),
              QStringList{QStringLiteral("35")});

    // Counted on a day before the sale, the goods have had business.
    const QString before = QStringLiteral("2024-03-02");
    // With 03-02 as the count day, the 03-03 sale counts as later business.
    EXPECT_TRUE(countedGoodsHaveLaterBusiness(kCount, before));
    EXPECT_EQ(getPdMsg(kCount, before),
              QStringLiteral(
                  "在【2024-03-02】日期之后盘点的商品已发生业务，\r\n\r\n不能盘点，该盘点单 ") +
                  kCount + QStringLiteral(" 已作废！"));
}

TEST_F(KcpdAuditTest, CancellingLaterDocumentsUnauditsThemNewestFirst) {
    countLine(kCount, QStringLiteral("G1"), 8);
    ASSERT_EQ(saveCount(kCount, kCountDay), kCount);
    ASSERT_TRUE(auditPendingStocktake(kCount));
    // On the count day without a time: not after the count.
    receive(QStringLiteral("CJ24030510001"), kCountDay, QStringLiteral("G3"), 1, 1);
    // A receipt whose goods a later sale takes: un-audited first, the receipt would find its
    // stock short.
    receive(QStringLiteral("CJ24030610001"), QStringLiteral("2024-03-06"), QStringLiteral("G2"), 10,
            6);
    // G2: 10 at 8 plus 10 at 6 gives 20 at 7, and selling 18 leaves 2 at 7. Undoing the receipt
    // before the sale would need to take 10 out of 2.
    sell(QStringLiteral("XS24030710001"), QStringLiteral("2024-03-07"), QStringLiteral("G2"), 18);
    // A return of 2 G1 to the supplier on 03-08.
    returnToSupplier(QStringLiteral("CT24030810001"), QStringLiteral("2024-03-08"),
                     QStringLiteral("G1"), 2, 5);
    ASSERT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("2 7"));

    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    // Cancels the three documents after the count, newest first: the return, the sale, then the
    // receipt. The receipt dated on the count day is not counted as after it.
    const CancelLaterResult result = cancelDocumentsAfterStocktake(prompt);
    EXPECT_TRUE(result.ran);
    EXPECT_EQ(result.total, 3);
    EXPECT_EQ(result.cancelled, 3);
    EXPECT_EQ(prompt.texts(),
              (QStringList{
                  QStringLiteral("您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：") + kCount +
                      QStringLiteral("，开单日期：2024-03-05，\r\n\r\n"
                                     "之后的所有其他业务单据，确认吗？"),
                  QStringLiteral("取消审核完成，共3个单据，\r\n\r\n取消审核 3 个单据。")}));
    // Only the posted rows of the fixture receipts, the count and the count-day receipt remain.
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh from jxc_goodslist order by id")),
              (QStringList{QStringLiteral("CJ24030110001"), QStringLiteral("CJ24030110002"), kCount,
                           QStringLiteral("CJ24030510001")}));
    // G1 is back at the count's 8 and G2 at 10 at 8; the count itself stays audited.
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("8 5"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("10 8"));
    EXPECT_EQ(header(kCount).left(1), QStringLiteral("1"));
    // The cancelled receipt's header is pending again.
    EXPECT_EQ(rowTexts(QStringLiteral("select j_status from jxc_jhd where gl_djh=?"),
                       {QStringLiteral("CJ24030610001")}),
              QStringList{QStringLiteral("0")});

    // No answers nothing.
    prompt.clear();
    prompt.script({Prompt::Answer::No});
    // Answering No means ran is false, and only the question was shown.
    EXPECT_FALSE(cancelDocumentsAfterStocktake(prompt).ran);
    EXPECT_EQ(prompt.texts().size(), 1);
}

// An average-cost edit after the count is no document: the later documents are counted and
// cancelled without it, and the edit stays.
TEST_F(KcpdAuditTest, CancellingLaterDocumentsCountsNoCostEdit) {
    countLine(kCount, QStringLiteral("G1"), 8);
    ASSERT_EQ(saveCount(kCount, kCountDay), kCount);
    ASSERT_TRUE(auditPendingStocktake(kCount));
    // Edits G1's average cost in main to 6; the empty result means it was accepted, and it leaves
    // a 'tj' row.
    ASSERT_EQ(editAverageCost(QStringLiteral("G1"), kMain, 6), QString());
    receive(QStringLiteral("CJ24030610001"), QStringLiteral("2024-03-06"), QStringLiteral("G2"), 1,
            6);

    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    const CancelLaterResult result = cancelDocumentsAfterStocktake(prompt);
    // Only the receipt is counted and cancelled; the cost edit is neither counted nor undone.
    EXPECT_EQ(result.total, 1);
    EXPECT_EQ(result.cancelled, 1);
    EXPECT_EQ(prompt.last(),
              QStringLiteral("取消审核完成，共1个单据，\r\n\r\n取消审核 1 个单据。"));
    EXPECT_EQ(rowTexts(QStringLiteral("select count(*) from jxc_goodslist where gl_flag='tj'")),
              QStringList{QStringLiteral("1")});
}
