/*
 * Tests the save, audit, unposting, pending listing and query SQL of loss and overflow documents.
 * Each test writes lines with line, saves them with save, audits with auditPendingLoss or
 * auditPendingOverflow, then checks stock, goods, ledger rows and header status through the
 * StocktakeTest helpers. bsbyKind picks the document kind from the number, so one set of helpers
 * serves both kinds, and status and lines read the tables and columns that kind names. A refused
 * or undone step is checked by comparing snapshot before and after. The prompt is scripted before
 * any call that asks a question, and its texts are cleared first wherever the test reads them.
 */
#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "documents/PendingDocs.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "stock/BsbyLogic.h"
#include "support/documents/StockDocumentSave.h"

namespace {

// The loss number and the overflow number: every helper hands these to bsbyKind, and the tests
// pair kLoss with bsKind and kOverflow with byKind.
const QString kLoss = QStringLiteral("BS24030510001");
const QString kOverflow = QStringLiteral("BY24030510001");
// The document date given to each save; the first test reads it back as bs_bsrq.
const QString kDay = QStringLiteral("2024-03-05");

// "status checker" of the header.
QString status(const QString& number) {
    // rowTexts gives one space-separated string per row, so a pending header with no checker reads
    // "0 " (the coalesce turns the null into ''), and an audited one reads "1 admin".
    const DocKind& k = bsbyKind(number);
    return rowTexts(QStringLiteral("select %1,coalesce(%2,'') from %3 where gl_djh=?")
                        .arg(k.statusColumn, k.checkerColumn, k.headerTable),
                    {number})
        .join(QLatin1Char('/'));
}

// "goods qty cost amount" of the lines.
QStringList lines(const QString& number) {
    // Ordered by id, so the rows come back in the order line inserted them.
    const DocKind& k = bsbyKind(number);
    return rowTexts(QStringLiteral("select g_sn,%1,%2,%3 from %4 where gl_djh=? order by id")
                        .arg(k.qtyColumn, k.priceColumn, k.amountColumn, k.lineTable),
                    {number});
}

} // namespace

// G1: 10 at 5 and G2: 10 at 8 in the main warehouse.
class BsbyAuditTest : public StocktakeTest {
protected:
    // receiveG1G2 stocks G1 with 10 at 5 and G2 with 10 at 8. The prompt is cleared so each test's
    // prompt.texts() holds only its own questions.
    void SetUp() override {
        StocktakeTest::SetUp();
        receiveG1G2();
        prompt.clear();
    }

    // A line as the picker writes it: the warehouse's cost now.
    void line(const QString& number, const QString& goods, double qty,
              const QString& warehouse = kMain) {
        // The lines are inserted directly rather than through a dialog. proposeLine fills in the
        // warehouse's current cost as the price, and price × qty as the amount: G1 at 2.5 gives
        // price 5 and amount 12.5.
        DocTarget target;
        target.number = number;
        target.warehouse = warehouse;
        const DocKind& k = bsbyKind(number);
        const LineValues v = k.proposeLine(goods, qty, target);
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2,%3,%4,%5,a_name) values "
                               "(?,?,?,?,?,'','admin')")
                    .arg(k.lineTable, k.qtyColumn, k.priceColumn, k.amountColumn, k.lineNoteColumn),
                {number, goods, v.qty, v.price, v.amount});
    }

    // Saves the operator's lines as a pending document (answering Yes to every question);
    // answers the number saved under, '' when refused.
    QString save(const QString& number, const QString& warehouse = kMain) {
        // The note is passed padded with spaces. The first test reads bs_note back as a single
        // space-separated word, so it is stored trimmed.
        return saveStockDocument(bsbyKind(number),
                                 {number, kDay, warehouse, QStringLiteral(" 破损 ")}, prompt);
    }
};

// The receipt of 10 at 7 takes G1 to 20 at (50 + 70) / 20 = 6. The loss of 3 then posts at 6
// (−18), leaving 17 at 6. The overflow of 2 × G2 posts at 8, giving 12 at 8.
TEST_F(BsbyAuditTest, LossAndOverflowPostAtTheAverageAndUnpostBack) {
    receive(QStringLiteral("CJ24030210001"), QStringLiteral("2024-03-02"), QStringLiteral("G1"), 10,
            7); // G1: 20 at 6
    line(kLoss, QStringLiteral("G1"), 3);
    line(kOverflow, QStringLiteral("G2"), 2);
    ASSERT_EQ(save(kLoss), kLoss);
    ASSERT_EQ(save(kOverflow), kOverflow);
    EXPECT_EQ(status(kLoss), QStringLiteral("0 "));
    EXPECT_EQ(rowTexts(QStringLiteral("select bs_bsrq,bs_note,u_sn,ck_sn,a_name from jxc_bsd")),
              QStringList{QStringLiteral("2024-03-05 破损 100001 100001 admin")});
    // Taken after both saves and before either audit, so unposting both must bring back exactly
    // this state.
    const QStringList before = snapshot();

    ASSERT_TRUE(auditPendingLoss(kLoss, prompt));
    ASSERT_TRUE(auditPendingOverflow(kOverflow, prompt));
    EXPECT_EQ(status(kLoss), QStringLiteral("1 admin"));
    EXPECT_EQ(status(kOverflow), QStringLiteral("1 admin"));
    // stockOf and goodsOf must agree: the warehouse row and the goods row both move with each
    // audit.
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("17 6"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), QStringLiteral("17 6"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("12 8"));
    EXPECT_EQ(goodsOf(QStringLiteral("G2")), QStringLiteral("12 8"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              (QStringList{QStringLiteral("cj 10 50 | 10 5"), QStringLiteral("cj 10 70 | 20 6"),
                           QStringLiteral("bs -3 -18 | 17 6")}));
    EXPECT_EQ(ledgerOf(QStringLiteral("G2")),
              (QStringList{QStringLiteral("cj 10 80 | 10 8"), QStringLiteral("by 2 16 | 12 8")}));
    // gl_kczje 102 is the stock value left after the loss, 17 × 6.
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_dj,gl_sysl,gl_dzl,gl_lr,ghs_name,gl_checker,"
                                      "gl_chkrq,gl_note,gl_kczje from jxc_goodslist where "
                                      "gl_flag='bs'")),
              QStringList{QStringLiteral("6 3 1 0 商品报损 admin ") + todayText() +
                          QStringLiteral(" 破损 102")});
    // Newest first, so the overflow, audited second, heads the list.
    EXPECT_EQ(
        columnTexts(QStringLiteral("select log_note from jxc_log order by id desc limit 2")),
        (QStringList{
            QStringLiteral("增加已审核商品报溢单") + kOverflow + QStringLiteral("，共1种商品"),
            QStringLiteral("增加已审核商品报损单") + kLoss + QStringLiteral("，共1种商品")}));

    // An audited number is not audited again.
    const QStringList audited = snapshot();
    // A second audit of an already audited number returns false and touches no table.
    EXPECT_FALSE(auditPendingLoss(kLoss, prompt));
    EXPECT_EQ(snapshot(), audited);

    prompt.clear();
    // One Yes for each unpost. The overflow goes first, then the loss, and together they restore
    // the pre-audit snapshot.
    prompt.script({Prompt::Answer::Yes, Prompt::Answer::Yes});
    EXPECT_EQ(unpostOverflow(kOverflow, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(unpostLoss(kLoss, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(snapshot(), before);
}

// The line is picked at 5 but re-costed at audit by the ledger order of dates. The 03-04 receipt
// comes before the 03-05 loss, so the loss posts at (50 + 70) / 20 = 6, leaving 18 worth 108. The
// 03-07 receipt follows it: (108 + 90) / 28 ≈ 7.07.
TEST_F(BsbyAuditTest, LinesTakeTheAverageOfTheirDateAtAudit) {
    line(kLoss, QStringLiteral("G1"), 2); // picked at 5
    ASSERT_EQ(save(kLoss), kLoss);
    // A later receipt does not move the cost of the loss dated before it; one dated before
    // the loss does.
    receive(QStringLiteral("CJ24030710001"), QStringLiteral("2024-03-07"), QStringLiteral("G1"), 10,
            9);
    receive(QStringLiteral("CJ24030410001"), QStringLiteral("2024-03-04"), QStringLiteral("G1"), 10,
            7);
    // The audit rewrites the line itself, from 2 at 5 (10) to 2 at 6 (12).
    ASSERT_TRUE(auditPendingLoss(kLoss, prompt));
    EXPECT_EQ(lines(kLoss), QStringList{QStringLiteral("G1 2 6 12")});
    EXPECT_EQ(
        ledgerOf(QStringLiteral("G1")),
        (QStringList{QStringLiteral("cj 10 50 | 10 5"), QStringLiteral("cj 10 70 | 20 6"),
                     QStringLiteral("bs -2 -12 | 18 6"), QStringLiteral("cj 10 90 | 28 7.07")}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("28 7.07"));
    // Only the quantity of the goods row is checked here.
    EXPECT_EQ(goodsOf(QStringLiteral("G1")).section(QLatin1Char(' '), 0, 0), QStringLiteral("28"));
}

// All of G1 is at 5, so the cost never moves. G1 goes 10 − 2.5 = 7.5, then 7.5 − 0.75 = 6.75. G2
// goes 10 + 1.25 = 11.25.
TEST_F(BsbyAuditTest, FractionalAndNegativeQuantitiesAreKept) {
    line(kLoss, QStringLiteral("G1"), 2.5);
    line(kLoss, QStringLiteral("G2"), -1.25);     // a negative loss brings goods in
    line(kOverflow, QStringLiteral("G1"), -0.75); // a negative overflow takes them out
    ASSERT_EQ(save(kLoss), kLoss);
    ASSERT_EQ(save(kOverflow), kOverflow);
    EXPECT_EQ(lines(kLoss),
              (QStringList{QStringLiteral("G1 2.5 5 12.5"), QStringLiteral("G2 -1.25 8 -10")}));
    ASSERT_TRUE(auditPendingLoss(kLoss, prompt));
    ASSERT_TRUE(auditPendingOverflow(kOverflow, prompt));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("6.75 5"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), QStringLiteral("6.75 5"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("11.25 8"));
    EXPECT_EQ(
        ledgerOf(QStringLiteral("G1")),
        (QStringList{QStringLiteral("cj 10 50 | 10 5"), QStringLiteral("bs -2.5 -12.5 | 7.5 5"),
                     QStringLiteral("by -0.75 -3.75 | 6.75 5")}));
}

// The shortage is judged on the sum per goods: 6 + 4.5 = 10.5 against a stock of 10, though
// neither line alone exceeds it.
TEST_F(BsbyAuditTest, LossBeyondStockFollowsTheNegativeStockParameter) {
    // Two lines of G1 that together exceed its stock of 10.
    line(kLoss, QStringLiteral("G1"), 6);
    line(kLoss, QStringLiteral("G1"), 4.5);
    const QString head = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1");
    const QString refusal = head + QStringLiteral("”：不能报损！");
    const QString question = head + QStringLiteral("”：报损将会出现负库存，是否继续？");

    // Not allowed: the save is refused before its question, and so is the audit of such a
    // document saved while the stock was there.
    EXPECT_TRUE(save(kLoss).isEmpty());
    EXPECT_EQ(prompt.texts(), QStringList{refusal});
    // The header is written by hand, because the save was refused; the lines already exist from
    // line. This gives a pending document whose audit must meet the same check.
    execSql(QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,u_sn,a_name) "
                           "values (?,?,?,0,'100001','admin')"),
            {kLoss, kMain, kDay});
    const QStringList before = snapshot();
    prompt.clear();
    EXPECT_FALSE(auditPendingLoss(kLoss, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{refusal});
    EXPECT_EQ(snapshot(), before);

    // Allowed: the question, at the save and at the audit; No changes nothing.
    setParameter(QStringLiteral("cs_kc"), 1);
    // cs_kc set to 1 turns the refusal into a question. Answering No leaves the audit's snapshot
    // unchanged, and makes the save return ''.
    const QStringList allowed = snapshot();
    prompt.clear();
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(auditPendingLoss(kLoss, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{question});
    EXPECT_EQ(snapshot(), allowed);
    prompt.clear();
    prompt.script({Prompt::Answer::No});
    EXPECT_TRUE(save(kLoss).isEmpty());
    EXPECT_EQ(prompt.texts(), QStringList{question});

    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    // Answering Yes posts the shortage: 10 − 10.5 = −0.5, still at cost 5. Unposting brings back
    // 10 at 5.
    ASSERT_TRUE(auditPendingLoss(kLoss, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{question});
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("-0.5 5"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), QStringLiteral("-0.5 5"));
    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(unpostLoss(kLoss, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 5"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), QStringLiteral("10 5"));
}

// Both goods beyond their stock of 10 are named in the audit's question.
TEST_F(BsbyAuditTest, LossBeyondStockOfTwoGoodsNamesBoth) {
    // The G2 line is inserted before the G1 line, yet the expected question names G1 first.
    line(kLoss, QStringLiteral("G2"), 12);
    line(kLoss, QStringLiteral("G1"), 11);
    execSql(QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,u_sn,a_name) "
                           "values (?,?,?,0,'100001','admin')"),
            {kLoss, kMain, kDay});
    // The shortage is allowed, so both goods appear in one question; No leaves every table as it
    // was.
    setParameter(QStringLiteral("cs_kc"), 1);
    const QStringList before = snapshot();
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(auditPendingLoss(kLoss, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n"
                                                         "“G1”、“G2”：报损将会出现负库存，"
                                                         "是否继续？")});
    EXPECT_EQ(snapshot(), before);
}

// Only a line and a header are written, with no stock row for G3. While shortages are refused, the
// audit refuses it, and stockOf still reports "none" afterwards.
TEST_F(BsbyAuditTest, LossOfGoodsWithoutAStockRowIsTestedAsNoStock) {
    // G3 has no stock row in the main warehouse: its loss is short, never a silent negative.
    execSql(QStringLiteral("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,bs_note,a_name) "
                           "values (?,'G3',2,3,6,'','admin')"),
            {kLoss});
    execSql(QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,u_sn,a_name) "
                           "values (?,?,?,0,'100001','admin')"),
            {kLoss, kMain, kDay});
    EXPECT_FALSE(auditPendingLoss(kLoss, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n"
                                                         "“G3”：不能报损！")});
    EXPECT_EQ(stockOf(QStringLiteral("G3")), QStringLiteral("none"));

    // Allowed and answered Yes: the row is made at the line's cost.
    setParameter(QStringLiteral("cs_kc"), 1);
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(auditPendingLoss(kLoss, prompt));
    EXPECT_EQ(stockOf(QStringLiteral("G3")).section(QLatin1Char(' '), 0, 0), QStringLiteral("-2"));
    EXPECT_EQ(goodsOf(QStringLiteral("G3")).section(QLatin1Char(' '), 0, 0), QStringLiteral("-2"));
    // An overflow of goods without a row brings them in without a question.
    execSql(QStringLiteral("insert into jxc_bysp (gl_djh,g_sn,by_sl,by_dj,by_zje,by_note,a_name) "
                           "values (?,'G3',5,3,15,'','admin')"),
            {kOverflow});
    // The overflow goes to kSecond, where G3 has no row either; it is audited with no prompt at
    // all and leaves 5 there.
    execSql(QStringLiteral("insert into jxc_byd (gl_djh,ck_sn,by_byrq,by_status,u_sn,a_name) "
                           "values (?,?,?,0,'100001','admin')"),
            {kOverflow, kSecond, kDay});
    prompt.clear();
    ASSERT_TRUE(auditPendingOverflow(kOverflow, prompt));
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(stockOf(QStringLiteral("G3"), kSecond).section(QLatin1Char(' '), 0, 0),
              QStringLiteral("5"));
}

// The handler of the loss and the warehouse of the overflow are set to '999999' after the save;
// both documents must still be listed.
TEST_F(BsbyAuditTest, PendingDocumentWithoutItsHandlerIsListedAndDeletable) {
    line(kLoss, QStringLiteral("G1"), 1);
    line(kOverflow, QStringLiteral("G2"), 1);
    ASSERT_EQ(save(kLoss), kLoss);
    ASSERT_EQ(save(kOverflow), kOverflow);
    execSql(QStringLiteral("update jxc_bsd set u_sn='999999'"));
    execSql(QStringLiteral("update jxc_byd set ck_sn='999999'"));

    QVariantList binds;
    const QString sql = pendingLossesSql(QString(), binds);
    // Each listed row fills only its own kind's date column, so the other reads empty: bs_bsrq for
    // the loss, by_byrq for the overflow.
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,djlx,rq,bs_bsrq,by_byrq from (") + sql +
                           QStringLiteral(") q"),
                       binds),
              (QStringList{kLoss + QStringLiteral(" 商品报损 2024-03-05 2024-03-05 "),
                           kOverflow + QStringLiteral(" 商品报溢 2024-03-05  2024-03-05")}));
    binds.clear();
    // The text filter "破损" matches both documents, since both were saved with that note.
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh from (") +
                           pendingLossesSql(QStringLiteral("破损"), binds) + QStringLiteral(") q"),
                       binds)
                  .size(),
              2);
    binds.clear();
    // A filter of "BY%" lists nothing.
    EXPECT_TRUE(rowTexts(pendingLossesSql(QStringLiteral("BY%"), binds), binds).isEmpty());

    // Deleting the pending loss removes its header and its lines, and leaves the overflow's line
    // in jxc_bysp.
    const qint64 id = getScalar(QStringLiteral("select id from jxc_bsd")).toLongLong();
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(deletePendingDocument(bsKind(), id, prompt));
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_bsd")), QStringLiteral("0"));
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_bssp")), QStringLiteral("0"));
    EXPECT_EQ(getScalar(QStringLiteral("select count(*) from jxc_bysp")), QStringLiteral("1"));
}

// With cs_shdj set to 1 and the audit right held, the save asks saveAuditQuestion and audits at
// once, taking G1 from 10 to 9.
TEST_F(BsbyAuditTest, SaveWithAuditOnSaveAuditsOnlyWithTheAuditRight) {
    setParameter(QStringLiteral("cs_shdj"), QStringLiteral("1"));
    line(kLoss, QStringLiteral("G1"), 1);
    prompt.script({Prompt::Answer::Yes});
    ASSERT_EQ(save(kLoss), kLoss);
    EXPECT_EQ(prompt.texts(), QStringList{bsKind().texts.saveAuditQuestion});
    EXPECT_EQ(status(kLoss), QStringLiteral("1 admin"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("9 5"));

    // An operator whose role lacks kcgl 8 saves it pending.
    const QString rights =
        getScalar(QStringLiteral("select kcgl from jxc_role where r_sn=?"), {roleSn});
    // The rights string is padded with '1' to 12 characters so index 7 exists; that index is the
    // eighth character, which is set to '0'.
    QString without = rights.leftJustified(12, QLatin1Char('1'));
    without[7] = QLatin1Char('0');
    execSql(QStringLiteral("update jxc_role set kcgl=? where r_sn=?"), {without, roleSn});
    line(kOverflow, QStringLiteral("G1"), 1);
    prompt.clear();
    // Without that right the save asks savePendingQuestion and then shows kSavedNotAudited; the
    // header stays at "0 " and G1 stays 9 at 5.
    ASSERT_EQ(save(kOverflow), kOverflow);
    // The operator is told why the document stays pending.
    EXPECT_EQ(prompt.texts(), (QStringList{byKind().texts.savePendingQuestion, kSavedNotAudited}));
    EXPECT_EQ(status(kOverflow), QStringLiteral("0 "));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("9 5"));
}

// A pending stocktake dated 03-01 in the main warehouse blocks the loss. Its refusal is shown, and
// the run goes on to audit the overflow, so the return value is the count audited, 1.
TEST_F(BsbyAuditTest, AuditAllShowsRefusalsAndGoesOn) {
    line(kLoss, QStringLiteral("G1"), 1);
    line(kOverflow, QStringLiteral("G2"), 1);
    ASSERT_EQ(save(kLoss), kLoss);
    ASSERT_EQ(save(kOverflow), kOverflow);
    // A pending stocktake of G1 in the main warehouse dated before the loss fences it.
    countLine(QStringLiteral("PD24030110001"), QStringLiteral("G1"), 10);
    ASSERT_FALSE(
        saveCount(QStringLiteral("PD24030110001"), QStringLiteral("2024-03-01")).isEmpty());
    // Each entry holds the document's header id, its number and its date.
    const QList<PendingDoc> docs{
        {getScalar(QStringLiteral("select id from jxc_bsd")).toLongLong(), kLoss, kDay},
        {getScalar(QStringLiteral("select id from jxc_byd")).toLongLong(), kOverflow, kDay}};
    prompt.clear();
    // One Yes for the confirmation of the whole list; the refusal that follows needs no answer.
    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(auditAllLosses(docs, prompt), 1);
    EXPECT_EQ(
        prompt.texts(),
        (QStringList{QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n"
                                    "（如需审核某个单据，请按右键！）"),
                     QStringLiteral("还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n"
                                    "在库存盘点单未审核之前不能审核任何单据！")}));
    EXPECT_EQ(status(kLoss), QStringLiteral("0 "));
    EXPECT_EQ(status(kOverflow), QStringLiteral("1 admin"));
}

TEST_F(BsbyAuditTest, QueryViewsOfTheLossSummaryLeaveStocktakeLossesOut) {
    line(kLoss, QStringLiteral("G1"), 1);
    ASSERT_EQ(save(kLoss), kLoss);
    const QString second = QStringLiteral("BS24030510002");
    line(second, QStringLiteral("G1"), 2);
    ASSERT_EQ(save(second), second);
    // The second loss's note is changed after its save. The default summary leaves it out (G1 1);
    // the stocktakeOnly filter keeps only it (G1 2).
    execSql(QStringLiteral("update jxc_bsd set bs_note='盘点库存报损' where gl_djh=?"), {second});
    ASSERT_TRUE(auditPendingLoss(kLoss, prompt));
    ASSERT_TRUE(auditPendingLoss(second, prompt));

    const auto view = [](DocView v, const LossQueryFilter& f) {
        QVariantList binds;
        // The end of the range carries 23:59:59 so that documents from the whole last day fall
        // inside it.
        const QString sql = lossQuerySql(false, v, QStringLiteral("2024-03-01"),
                                         QStringLiteral("2024-03-31 23:59:59"), f, binds);
        return rowTexts(sql, binds).size();
    };
    LossQueryFilter all;
    // The document and detail views count both losses; only the summary separates them.
    EXPECT_EQ(view(DocView::Documents, all), 2);
    EXPECT_EQ(view(DocView::Details, all), 2);
    QVariantList binds;
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,sl from (") +
                           lossQuerySql(false, DocView::Summary, QStringLiteral("2024-03-01"),
                                        QStringLiteral("2024-03-31 23:59:59"), all, binds) +
                           QStringLiteral(") q"),
                       binds),
              QStringList{QStringLiteral("G1 1")});
    LossQueryFilter counted;
    counted.stocktakeOnly = true;
    binds.clear();
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,sl from (") +
                           lossQuerySql(false, DocView::Summary, QStringLiteral("2024-03-01"),
                                        QStringLiteral("2024-03-31 23:59:59"), counted, binds) +
                           QStringLiteral(") q"),
                       binds),
              QStringList{QStringLiteral("G1 2")});
    binds.clear();
    EXPECT_EQ(rowTexts(lossGoodsLinesSql(false, QStringLiteral("G1"), QStringLiteral("2024-03-01"),
                                         QStringLiteral("2024-03-31 23:59:59"), all, binds),
                       binds)
                  .size(),
              2);
    LossQueryFilter elsewhere;
    // With the filter's warehouse set to kSecond, neither loss appears, since both were saved in
    // the main warehouse.
    elsewhere.warehouse = kSecond;
    EXPECT_EQ(view(DocView::Documents, elsewhere), 0);
    // With "100001" as the filter's second member both losses are listed; with "100009" none are.
    EXPECT_EQ(view(DocView::Documents, LossQueryFilter{QString(), QStringLiteral("100001"), false}),
              2);
    EXPECT_EQ(view(DocView::Documents, LossQueryFilter{QString(), QStringLiteral("100009"), false}),
              0);
}
