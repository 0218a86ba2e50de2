/*
 * Exercises the stock transfer logic between the main and second warehouses. Lines are priced with
 * proposeTransferLine and inserted, then saved through saveDocument with a scripted prompt. They
 * are audited with kcdb::checkDj and un-audited with unauditTransfer or the shared unpostDocument.
 * Each test compares stock rows, goods totals, per-warehouse ledgers and whole-database snapshots
 * taken before and after, so a refused step must leave its snapshot unchanged. The fixture's
 * receipts fix the costs that every expected figure is traced from. The last tests cover the
 * cs_dbdj price rule and the pricing of lines inserted without prices.
 */
#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocSave.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "stock/KcdbAudit.h"
#include "stock/KcdbLogic.h"

namespace {

// Transfer day and number shared by the tests; the line, target and save helpers default to them,
// so most tests work on this one document.
const QString kDay = QStringLiteral("2024-03-02");
const QString kNo = QStringLiteral("DB24030210001");

// Reads the transfer header as "status,checker,check date", with empty text for a null checker or
// date, and joins the rows with '/'. A saved pending transfer reads "0,," and an audited one reads
// "1,admin," plus today's date.
QString transferStatus(const QString& number) {
    return rowTexts(QStringLiteral("select db_status||','||coalesce(db_checker,'')||','||"
                                   "coalesce(db_chkrq,'') from jxc_kcdbd where gl_djh=?"),
                    {number})
        .join(QLatin1Char('/'));
}

} // namespace

// G1: 10 at 5 and G2: 10 at 8 in the main warehouse on 2024-03-01; G1: 4 at 7 in the second.
class KcdbLogicTest : public StocktakeTest {
protected:
    // Adds 4 of G1 at 7 in the second warehouse, so transfers into it mix with stock already held
    // and move its average. The prompt is cleared so later checks of prompt.last() see only the
    // test's own messages.
    void SetUp() override {
        StocktakeTest::SetUp();
        receiveG1G2();
        receive(QStringLiteral("CJ24030110003"), QStringLiteral("2024-03-01"), QStringLiteral("G1"),
                4, 7, kSecond);
        prompt.clear();
    }

    // A transfer from kMain to kSecond dated kDay; lines proposed against it are priced at the
    // main warehouse's cost.
    DocTarget target(const QString& number = kNo) const {
        return {false, number, kDay, kMain, kSecond, 0};
    }

    // A line as the picker writes it: priced by the transfer price rule.
    void line(const QString& goods, double qty, const QString& number = kNo) {
        // Writes the proposed line under the transfer kind with no stock check, so a short line is
        // only refused later by the save or the audit.
        insertLine(kcdbKind(), number, proposeTransferLine(goods, qty, target(number)));
    }

    // The operator's lines saved as a transfer from the main to the second warehouse through
    // the frame's save (the prompt answers Yes); the number saved under, '' when refused.
    QString save(const QString& number = kNo, const QString& out = kMain,
                 const QString& in = kSecond) {
        // Fills every header field; out and in are parameters so that a test can name the same
        // warehouse twice.
        SaveInput input;
        input.number = number;
        input.date = kDay;
        input.warehouse = out;
        input.warehouseText = QStringLiteral("主仓库");
        input.party = in;
        input.partyText = QStringLiteral("二号仓");
        input.handler = QStringLiteral("100001");
        input.handlerText = QStringLiteral("经办人");
        input.note = QStringLiteral("补货");
        // saveDocument runs the save's own checks and may show a prompt; the number is returned
        // only when the document was actually saved.
        const SaveResult result = saveDocument(kcdbKind(), input, prompt);
        return result.saved ? result.number : QString();
    }
};

// Traces a transfer of 6 G1 and all 10 G2 from main to second through the audit, a repeated audit
// and the un-audit.
TEST_F(KcdbLogicTest, AuditMovesStockAndCostAndUnauditPutsItBack) {
    line(QStringLiteral("G1"), 6);
    line(QStringLiteral("G2"), 10); // everything the main warehouse holds
    ASSERT_EQ(save(), kNo);
    EXPECT_EQ(transferStatus(kNo), QStringLiteral("0,,"));
    const QString g1 = goodsOf(QStringLiteral("G1"));
    const QString g2 = goodsOf(QStringLiteral("G2"));
    const QStringList before = snapshot();

    ASSERT_EQ(kcdb::checkDj(kNo, prompt), kcdb::AuditOutcome::Posted);
    // The audit stamps admin as checker and today as check date.
    EXPECT_EQ(transferStatus(kNo), QStringLiteral("1,admin,") + todayText());
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("4 5"));
    // Second warehouse G1: 4 at 7 (28) plus 6 at the main cost 5 (30) gives 10 worth 58, an
    // average of 5.8.
    EXPECT_EQ(stockOf(QStringLiteral("G1"), kSecond), QStringLiteral("10 5.8"));
    // Emptied, the main G2 row keeps quantity 0 with its cost of 8.
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("0 8"));
    EXPECT_EQ(stockOf(QStringLiteral("G2"), kSecond), QStringLiteral("10 8"));
    // The goods totals do not move.
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), g1);
    EXPECT_EQ(goodsOf(QStringLiteral("G2")), g2);
    // Main G1 ledger: the transfer out is -6 worth -30 at cost 5, leaving 4 at 5.
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              (QStringList{QStringLiteral("cj 10 50 | 10 5"), QStringLiteral("db -6 -30 | 4 5")}));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1"), kSecond),
              (QStringList{QStringLiteral("cj 4 28 | 4 7"), QStringLiteral("db 6 30 | 10 5.8")}));
    EXPECT_EQ(ledgerOf(QStringLiteral("G2"), kSecond),
              QStringList{QStringLiteral("db 10 80 | 10 8")});
    // Inbound rows first, in line order, then the outbound rows.
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ck_sn,ghs_name,gl_sysl,gl_note from "
                                      "jxc_goodslist where gl_djh=? order by id"),
                       {kNo}),
              (QStringList{QStringLiteral("G1 100002 调拨入库 6 补货"),
                           QStringLiteral("G2 100002 调拨入库 10 补货"),
                           QStringLiteral("G1 100001 调拨出库 6 补货"),
                           QStringLiteral("G2 100001 调拨出库 10 补货")}));
    // The audit writes one log entry that counts the two goods kinds.
    EXPECT_EQ(
        columnTexts(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
        QStringList{QStringLiteral("增加已审核库存调拨单") + kNo + QStringLiteral("，共2种商品")});

    // A second audit changes nothing.
    const QStringList audited = snapshot();
    // The result is NotPending rather than Posted because the status is already 1; the snapshot
    // shows that nothing was written again.
    EXPECT_EQ(kcdb::checkDj(kNo, prompt), kcdb::AuditOutcome::NotPending);
    EXPECT_EQ(snapshot(), audited);

    // The un-audit of the query tab asks and puts both warehouses back.
    prompt.clear();
    // unauditTransfer asks its own question first and then reverses the stock in both warehouses.
    ASSERT_EQ(unauditTransfer(kNo, prompt), UnpostOutcome::Unposted);
    EXPECT_TRUE(prompt.saw(QStringLiteral("您的操作将取消当前选中的已审核单据：") + kNo +
                           QStringLiteral("，确认吗？")));
    EXPECT_EQ(transferStatus(kNo), QStringLiteral("0,,"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 5"));
    EXPECT_EQ(stockOf(QStringLiteral("G1"), kSecond), QStringLiteral("4 7"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("10 8"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")), g1);
    EXPECT_EQ(goodsOf(QStringLiteral("G2")), g2);
    // All posted goods-list rows of the transfer are removed.
    EXPECT_TRUE(columnTexts(QStringLiteral("select id from jxc_goodslist where gl_djh=?"), {kNo})
                    .isEmpty());
    // Apart from the stock row the transfer opened in the second warehouse (now empty) and
    // the log, everything is as it was before the audit.
    QStringList after = snapshot();
    // Drops the second warehouse's G2 stock row, which the audit created and the un-audit left at
    // zero, before comparing with the pre-audit snapshot.
    after.removeIf([](const QString& row) {
        return row.startsWith(u"jxc_kcsp:") && row.contains(u"|G2|100002");
    });
    EXPECT_EQ(after, before);
}

// A transfer dated before later receipts and sales in the inbound warehouse must re-cost that
// business when audited and again when un-audited.
TEST_F(KcdbLogicTest, BackDatedTransferRecostsTheLaterBusiness) {
    receive(QStringLiteral("CJ24030510001"), QStringLiteral("2024-03-05"), QStringLiteral("G2"), 10,
            9, kSecond);
    sell(QStringLiteral("XS24030610001"), QStringLiteral("2024-03-06"), QStringLiteral("G2"), 5,
         kSecond);
    // Before the transfer: 10 received at 9 on 03-05, less 5 sold on 03-06, leaves 5 at 9.
    EXPECT_EQ(stockOf(QStringLiteral("G2"), kSecond), QStringLiteral("5 9"));

    line(QStringLiteral("G2"), 5);
    ASSERT_EQ(save(), kNo);
    ASSERT_EQ(kcdb::checkDj(kNo, prompt), kcdb::AuditOutcome::Posted);
    // 5 at 8 on 03-02, then 10 at 9: 15 at 8.67; the sale of 5 leaves 10 at that cost.
    EXPECT_EQ(ledgerOf(QStringLiteral("G2"), kSecond),
              (QStringList{QStringLiteral("db 5 40 | 5 8"), QStringLiteral("cj 10 90 | 15 8.67"),
                           QStringLiteral("xs 5 50 | 10 8.67")}));
    EXPECT_EQ(stockOf(QStringLiteral("G2"), kSecond), QStringLiteral("10 8.67"));
    // The sale's recorded cost is rewritten to the new average of 8.67, not only the ledger.
    EXPECT_EQ(rowTexts(QStringLiteral("select ls_cbj from jxc_lsxssp where gl_djh=?"),
                       {QStringLiteral("XS24030610001")}),
              QStringList{QStringLiteral("8.67")});

    ASSERT_EQ(unauditTransfer(kNo, prompt), UnpostOutcome::Unposted);
    // Un-auditing drops the 03-02 row and re-costs the later business back to 9.
    EXPECT_EQ(ledgerOf(QStringLiteral("G2"), kSecond),
              (QStringList{QStringLiteral("cj 10 90 | 10 9"), QStringLiteral("xs 5 50 | 5 9")}));
    EXPECT_EQ(stockOf(QStringLiteral("G2"), kSecond), QStringLiteral("5 9"));
    // The shared un-audit (the stocktake's cancelling, the movement report) is the same
    // routine: posted again and cancelled through it, the books come out the same.
    ASSERT_EQ(kcdb::checkDj(kNo, prompt), kcdb::AuditOutcome::Posted);
    // UnpostQuestion::Skip asks no question, so no scripted answer is needed here.
    ASSERT_EQ(unpostDocument(kNo, prompt, UnpostQuestion::Skip), UnpostOutcome::Unposted);
    EXPECT_EQ(ledgerOf(QStringLiteral("G2"), kSecond),
              (QStringList{QStringLiteral("cj 10 90 | 10 9"), QStringLiteral("xs 5 50 | 5 9")}));
}

// A refusal at save leaves no document; a refusal at audit leaves the pending document exactly as
// it was saved.
TEST_F(KcdbLogicTest, ShortStockIsRefusedAtSaveAndAtAudit) {
    // Common head of the short-stock message, naming G1 as the short goods.
    const QString shortG1 = QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G1");
    // Two lines of G1 together take 11 of the 10 held.
    line(QStringLiteral("G1"), 6);
    line(QStringLiteral("G1"), 5);
    const QStringList before = snapshot();
    // Refused because 11 are asked of the 10 held; the snapshot shows nothing was written.
    EXPECT_EQ(save(), QString());
    EXPECT_EQ(prompt.last(), shortG1 + QStringLiteral("”：不能调拨！"));
    EXPECT_EQ(snapshot(), before);

    // With negative stock allowed the save asks; No keeps it unsaved.
    setParameter(QStringLiteral("cs_kc"), 1);
    prompt.clear();
    prompt.script({Prompt::Answer::No});
    // A header from the second warehouse, which holds 4 of G1, to the main one; the 11 on the
    // lines exceed that too. The last three fields are left empty.
    SaveInput input{kNo,
                    kDay,
                    kSecond,
                    QStringLiteral("二号仓"),
                    kMain,
                    QStringLiteral("主仓库"),
                    QStringLiteral("100001"),
                    QStringLiteral("经办人"),
                    {},
                    {},
                    {}};
    // The scripted No leaves the document unsaved.
    EXPECT_FALSE(saveDocument(kcdbKind(), input, prompt).saved);
    EXPECT_EQ(prompt.last(), shortG1 + QStringLiteral("”：调拨将会出现负库存，是否继续？"));

    // Saved while enough was held; a sale takes stock away before the audit.
    setParameter(QStringLiteral("cs_kc"), 0);
    // Clears the lines so the next save carries a single line of 6, within the 10 held.
    execSql(QStringLiteral("delete from jxc_dbsp"));
    line(QStringLiteral("G1"), 6);
    ASSERT_EQ(save(), kNo);
    // A sale of 5 on the same day leaves 5 in main, under the 6 the pending transfer needs.
    sell(QStringLiteral("XS24030210001"), kDay, QStringLiteral("G1"), 5);
    const QStringList pending = snapshot();
    prompt.clear();
    // The audit checks the stock again and refuses with the save's message, leaving the pending
    // snapshot untouched.
    EXPECT_EQ(kcdb::checkDj(kNo, prompt), kcdb::AuditOutcome::Refused);
    EXPECT_EQ(prompt.last(), shortG1 + QStringLiteral("”：不能调拨！"));
    EXPECT_EQ(snapshot(), pending);
}

TEST_F(KcdbLogicTest, GoodsTheOutboundWarehouseNeverHeldAreShort) {
    // G3 has no stock row in the main warehouse, and it is reported as short rather than failing
    // in another way.
    line(QStringLiteral("G3"), 1);
    EXPECT_EQ(save(), QString());
    EXPECT_EQ(prompt.last(),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G3”：不能调拨！"));
}

TEST_F(KcdbLogicTest, SameWarehouseTwiceIsRefused) {
    line(QStringLiteral("G1"), 1);
    // Out and in are both kMain, so the save is refused with the same-warehouse message.
    EXPECT_EQ(save(kNo, kMain, kMain), QString());
    EXPECT_EQ(prompt.last(), QStringLiteral("调出仓库与调入仓库不能相同！"));
}

// After 10 G2 moved in and 4 were sold from the second warehouse, only 6 remain there, so taking
// the 10 back out is refused.
TEST_F(KcdbLogicTest, UnauditTestsTheInboundWarehouse) {
    line(QStringLiteral("G2"), 10);
    ASSERT_EQ(save(), kNo);
    ASSERT_EQ(kcdb::checkDj(kNo, prompt), kcdb::AuditOutcome::Posted);
    sell(QStringLiteral("XS24030310001"), QStringLiteral("2024-03-03"), QStringLiteral("G2"), 4,
         kSecond);
    const QStringList audited = snapshot();
    prompt.clear();
    EXPECT_EQ(unauditTransfer(kNo, prompt), UnpostOutcome::Refused);
    EXPECT_EQ(prompt.last(),
              QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n“G2”：不能调拨！"));
    EXPECT_EQ(snapshot(), audited);
}

TEST_F(KcdbLogicTest, UnauditStopsSilentlyWhilePendingCopyHoldsTheNumber) {
    line(QStringLiteral("G1"), 1);
    ASSERT_EQ(save(), kNo);
    ASSERT_EQ(kcdb::checkDj(kNo, prompt), kcdb::AuditOutcome::Posted);
    // A pending header under the number of the audited transfer; while it exists, the un-audit
    // returns Refused without a message and writes nothing.
    execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,u_sn,a_name,"
                           "db_status) values (?,?,?,?,'100001','wang',0)"),
            {kNo, kMain, kSecond, kDay});
    const QStringList before = snapshot();
    prompt.clear();
    EXPECT_EQ(unauditTransfer(kNo, prompt), UnpostOutcome::Refused);
    EXPECT_TRUE(prompt.messages().isEmpty());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(KcdbLogicTest, AuditOnSavePostsAtOnce) {
    // With cs_shdj set to "1", the save audits the transfer at once.
    setParameter(QStringLiteral("cs_shdj"), QStringLiteral("1"));
    line(QStringLiteral("G1"), 2);
    ASSERT_EQ(save(), kNo);
    EXPECT_EQ(transferStatus(kNo), QStringLiteral("1,admin,") + todayText());
    // Second warehouse G1: 4 at 7 (28) plus 2 at 5 (10) is 6 worth 38, or 6.33 each.
    EXPECT_EQ(stockOf(QStringLiteral("G1"), kSecond), QStringLiteral("6 6.33"));
}

// The price rule: unit price, amount and the columns shown, by paraTransferPrice. G1 costs 5
// in the main warehouse; its preset purchase price is 6 and its sales price 9.005.
TEST_F(KcdbLogicTest, TransferPriceRule) {
    // G1 gets a purchase price of 6 and a sales price of 9.005.
    execSql(QStringLiteral("update jxc_goods set g_jj=6,g_sj=9.005 where g_sn='G1'"));
    struct Case {
        const char* rule;
        bool seesCost;
        double price, amount;
        bool unitShown, salesShown, amountShown;
    };
    // Rule 0 prices at cost and hides the unit price and amount from a user who cannot see costs.
    // Rule 1 keeps the cost price, but its amount uses the sales price rounded to 9.01, so 3 ×
    // 9.01 = 27.03. Rule 2 prices at the purchase price, 3 × 6 = 18. The unknown rule 9 behaves
    // like 0.
    const Case cases[] = {
        {"0", true, 5, 15, true, false, true},    {"0", false, 5, 15, false, false, false},
        {"1", true, 5, 27.03, false, true, true}, {"1", false, 5, 27.03, false, true, true},
        {"2", true, 6, 18, true, false, true},    {"9", true, 5, 15, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rule) + (c.seesCost ? " cost shown" : " cost hidden"));
        setParameter(QStringLiteral("cs_dbdj"), QString::fromLatin1(c.rule));
        // A global that decides, together with the rule, which price columns are shown.
        canSeePurchasePrice = c.seesCost;
        const LineValues l = proposeTransferLine(QStringLiteral("G1"), 3, target());
        EXPECT_DOUBLE_EQ(l.price, c.price);
        // Under every rule, db_sj is 9.005 rounded to two places.
        EXPECT_DOUBLE_EQ(l.extra.value(QStringLiteral("db_sj")).toDouble(), 9.01);
        EXPECT_NEAR(l.amount, c.amount, 1e-9);
        const TransferPriceColumns shown = transferPriceColumns();
        EXPECT_EQ(shown.unitPrice, c.unitShown);
        EXPECT_EQ(shown.salesPrice, c.salesShown);
        EXPECT_EQ(shown.amount, c.amountShown);
        // Rule 1 also switches the print template.
        EXPECT_EQ(tplTransfer, c.rule == std::string("1") ? QStringLiteral("kcdbd2.fr3")
                                                          : QStringLiteral("kcdbd.fr3"));
    }
}

TEST_F(KcdbLogicTest, ImportedLinesArePricedByTheRule) {
    execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,a_name) values "
                           "(?,'G2',3,'admin')"),
            {kNo});
    // Fills in the price and amount of the G2 line inserted without them: the main cost of 8 times
    // 3 gives 24.
    priceUnpricedLines(kNo, kMain, kDay);
    EXPECT_EQ(
        rowTexts(QStringLiteral("select db_sl,db_dj,db_zje from jxc_dbsp where gl_djh=?"), {kNo}),
        QStringList{QStringLiteral("3 8 24")});
}
