/*
 * Tests the audit of receipts (checkScrkDj) and of rework (checkSctkDj), and the un-posting of
 * both, against stock rows, goods prices, ledger rows, headers and the log. Documents are entered
 * and saved through the fixture, audited, and read back as text. Snapshots taken before and after
 * check that refused or repeated actions leave every table unchanged. The fixed day gives numbers
 * SC24030510001 and ST24030510001 their date.
 */
#include "ProductionTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/PendingDocs.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "production/ScrkLogic.h"

namespace {

const QString kDay = QStringLiteral("2024-03-05");
const QString kReceipt = QStringLiteral("SC24030510001");
const QString kRework = QStringLiteral("ST24030510001");

// The before/after picture with the goods' receipt count and last production cost left out:
// an un-audit keeps them as the audit set them.
QStringList withoutCounters(const QStringList& rows) {
    QStringList out;
    for (const QString& row : rows)
        if (!row.startsWith(QStringLiteral("jxc_goods:")))
            out << row;
    // Every jxc_goods row is dropped, and only code, stock and average are put back per goods in
    // id order, so the comparison still checks those three.
    return out + rowTexts(QStringLiteral("select g_sn,g_kc,g_pjjj from jxc_goods order by id"));
}

} // namespace

class ScrkAuditTest : public ProductionTest {};

TEST_F(ScrkAuditTest, ReceiptIntoAnEmptyWarehouseMakesItsStockRowAndGoodsPrices) {
    line(kReceipt, QStringLiteral("P1"), 10, 5);
    ASSERT_EQ(save(kReceipt, kDay), kReceipt);
    // Before the audit the status is 0, there is no checker, and both amounts are 10 × 5 = 50.
    EXPECT_EQ(headerOf(kReceipt), QStringLiteral("0  50 50"));
    EXPECT_EQ(rowTexts(QStringLiteral("select sc_flag,de_sn,sc_note,sc_rq from jxc_scrkd")),
              QStringList{QStringLiteral("1 100009 第一批 2024-03-05")});
    EXPECT_EQ(columnTexts(QStringLiteral("select sc_flag from jxc_scrksp")), QStringList{"1"});

    // A successful audit answers the document's number.
    ASSERT_EQ(checkScrkDj(headerId(kReceipt)), kReceipt);
    EXPECT_EQ(headerOf(kReceipt), QStringLiteral("1 admin 50 50"));
    EXPECT_EQ(stockOf(QStringLiteral("P1")), QStringLiteral("10 5"));
    // Stock 10, average 5, receipt count 1, last production cost 5.
    EXPECT_EQ(goodsOf(QStringLiteral("P1")), QStringLiteral("10 5 1 5"));
    EXPECT_EQ(ledgerOf(QStringLiteral("P1")), QStringList{QStringLiteral("sc 10 50 | 10 5")});
    // The department, with its quote, stands as the ledger's partner.
    EXPECT_EQ(rowTexts(QStringLiteral("select ghs_sn,ghs_name,gl_note,gl_sysl,gl_checker,gl_chkrq,"
                                      "u_name,ck_name from jxc_goodslist")),
              QStringList{QStringLiteral("100009 一'车间 第一批 10 admin ") + todayText() +
                          QStringLiteral(" 默认员工 主仓库")});
    EXPECT_EQ(columnTexts(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringList{QStringLiteral("生产入库单") + kReceipt +
                          QStringLiteral("通过审核，共1种商品")});

    // An audited number is left alone.
    const QStringList audited = snapshot();
    // A second audit answers empty and changes nothing.
    EXPECT_TRUE(checkScrkDj(headerId(kReceipt)).isEmpty());
    EXPECT_EQ(changes(audited, snapshot()), QStringList{});
}

TEST_F(ScrkAuditTest, GoodsAverageIsTheStockWeightedMeanOverWarehouses) {
    produce(QStringLiteral("SC24030110001"), QStringLiteral("2024-03-01"), QStringLiteral("P1"), 10,
            4);
    produce(QStringLiteral("SC24030110002"), QStringLiteral("2024-03-01"), QStringLiteral("P1"), 10,
            9, kSecond);
    line(kReceipt, QStringLiteral("P1"), 10, 6);
    ASSERT_EQ(save(kReceipt, kDay), kReceipt);
    ASSERT_EQ(checkScrkDj(headerId(kReceipt)), kReceipt);
    // The main warehouse holds 10 at 4 plus 10 at 6, giving 20 at (40 + 60) / 20 = 5. The second
    // warehouse keeps 10 at 9.
    EXPECT_EQ(stockOf(QStringLiteral("P1")), QStringLiteral("20 5"));
    EXPECT_EQ(stockOf(QStringLiteral("P1"), kSecond), QStringLiteral("10 9"));
    // (20 × 5 + 10 × 9) / 30 = 6.333...
    EXPECT_EQ(goodsOf(QStringLiteral("P1")), QStringLiteral("30 6.33 3 6"));
    EXPECT_EQ(ledgerOf(QStringLiteral("P1")),
              (QStringList{QStringLiteral("sc 10 40 | 10 4"), QStringLiteral("sc 10 60 | 20 5")}));
}

TEST_F(ScrkAuditTest, NoStockInTotalLeavesTheUnitCostAsAverage) {
    // The second warehouse owes ten: after the receipt the warehouses hold none in total.
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                           "('P1',?,-10,7,0)"),
            {kSecond});
    // The goods row is set to match the warehouse row, -10 at 7, so the starting totals agree.
    execSql(QStringLiteral("update jxc_goods set g_kc=-10,g_pjjj=7 where g_sn='P1'"));
    line(kReceipt, QStringLiteral("P1"), 10, 6.5);
    ASSERT_EQ(save(kReceipt, kDay), kReceipt);
    ASSERT_EQ(checkScrkDj(headerId(kReceipt)), kReceipt);
    // The total stock is -10 + 10 = 0. The average therefore becomes the receipt's unit cost, 6.5,
    // instead of a mean over no stock.
    EXPECT_EQ(goodsOf(QStringLiteral("P1")), QStringLiteral("0 6.5 1 6.5"));
}

TEST_F(ScrkAuditTest, LineTotalsAreStoredAndPostedAsEntered) {
    // A unit cost typed with three decimals and its total left unrounded: the unit cost is
    // stored rounded, the total as the document shows it (to the amount decimals), and the
    // ledger books that.
    execSql(QStringLiteral("insert into jxc_scrksp (gl_djh,g_sn,sc_dj,sc_sl,sc_zje,a_name) values "
                           "(?,'P1',2.345,3,7.035,'admin')"),
            {kReceipt});
    // The save rounds 2.345 to 2.35 and stores 7.035 as 7.04.
    ASSERT_EQ(save(kReceipt, kDay), kReceipt);
    EXPECT_EQ(rowTexts(QStringLiteral("select sc_dj,sc_sl,sc_zje from jxc_scrksp")),
              QStringList{QStringLiteral("2.35 3 7.04")});
    EXPECT_EQ(headerOf(kReceipt), QStringLiteral("0  7.04 7.04"));
    ASSERT_EQ(checkScrkDj(headerId(kReceipt)), kReceipt);
    // The stock average is 7.04 / 3 = 2.3467, shown as 2.35.
    EXPECT_EQ(ledgerOf(QStringLiteral("P1")), QStringList{QStringLiteral("sc 3 7.04 | 3 2.35")});

    // Totals rounded to whole units: a picked line's cost is its unit cost × quantity so
    // rounded.
    setParameter(QStringLiteral("cs_zjews"), QStringLiteral("1"));
    setParameter(QStringLiteral("cs_jews"), QStringLiteral("0"));
    // With whole-unit totals, 1 × 2.35 is stored as 2. The ST number makes this a rework line, so
    // its flag is -1 and the header total is -2.
    line(kRework, QStringLiteral("P1"), 1, 2.345);
    ASSERT_EQ(save(kRework, kDay), kRework);
    EXPECT_EQ(rowTexts(QStringLiteral("select sc_dj,sc_zje,sc_flag from jxc_scrksp where "
                                      "gl_djh=?"),
                       {kRework}),
              QStringList{QStringLiteral("2.35 2 -1")});
    EXPECT_EQ(headerOf(kRework), QStringLiteral("0  -2 -2"));
}

TEST_F(ScrkAuditTest, ReworkIsRefusedOrAskedByTheNegativeStockParameter) {
    // Only 2 are in stock, and the rework asks for 3.
    produce(QStringLiteral("SC24030110001"), QStringLiteral("2024-03-01"), QStringLiteral("P1"), 2,
            5);
    line(kRework, QStringLiteral("P1"), 3, 5);
    ASSERT_EQ(save(kRework, kDay), kRework);
    const QStringList pending = snapshot();
    prompt.clear();
    // The refusal answers empty, names the goods in its message, and writes nothing.
    EXPECT_TRUE(checkSctkDj(headerId(kRework), prompt).isEmpty());
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral(
                                  "该单据中至少一种商品库存不足，\r\n\r\n“P1”：不能退货！")});
    EXPECT_EQ(changes(pending, snapshot()), QStringList{});

    // With cs_kc set to 1 the shortage becomes a question. Answering No writes nothing.
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("1"));
    const QStringList allowed = snapshot();
    prompt.clear();
    prompt.script({Prompt::Answer::No});
    EXPECT_TRUE(checkSctkDj(headerId(kRework), prompt).isEmpty());
    EXPECT_EQ(changes(allowed, snapshot()), QStringList{});

    prompt.script({Prompt::Answer::Yes});
    // Answering Yes posts the rework: stock is 2 − 3 = -1 at 5, and the header is -3 × 5 = -15.
    ASSERT_EQ(checkSctkDj(headerId(kRework), prompt), kRework);
    EXPECT_EQ(headerOf(kRework), QStringLiteral("1 admin -15 -15"));
    EXPECT_EQ(stockOf(QStringLiteral("P1")), QStringLiteral("-1 5"));
    // The receipt count is one lower again, the last production cost stays.
    EXPECT_EQ(goodsOf(QStringLiteral("P1")), QStringLiteral("-1 5 0 5"));
    EXPECT_EQ(ledgerOf(QStringLiteral("P1")),
              (QStringList{QStringLiteral("sc 2 10 | 2 5"), QStringLiteral("st -3 -15 | -1 5")}));
    // The rework's ledger row keeps the unit cost 5, the quantity 3 unsigned, and the department
    // as partner.
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_dj,gl_sysl,ghs_name from jxc_goodslist where "
                                      "gl_flag='st'")),
              QStringList{QStringLiteral("5 3 一'车间")});
}

TEST_F(ScrkAuditTest, UnauditOfEachRestoresEveryTable) {
    produce(QStringLiteral("SC24030110001"), QStringLiteral("2024-03-01"), QStringLiteral("P1"), 10,
            4);
    produce(QStringLiteral("SC24030110002"), QStringLiteral("2024-03-01"), QStringLiteral("P1"), 5,
            9, kSecond);
    line(kReceipt, QStringLiteral("P1"), 10, 6);
    line(kReceipt, QStringLiteral("P2"), 1, 3);
    ASSERT_EQ(save(kReceipt, kDay), kReceipt);
    line(kRework, QStringLiteral("P1"), 4, 4);
    ASSERT_EQ(save(kRework, kDay), kRework);
    const QStringList before = withoutCounters(snapshot());

    ASSERT_EQ(checkScrkDj(headerId(kReceipt)), kReceipt);
    ASSERT_EQ(checkSctkDj(headerId(kRework), prompt), kRework);
    // Main holds 10 at 4 plus 10 at 6 (20 at 5). The rework of 4 at 4 leaves (100 − 16) / 16 = 84
    // / 16 = 5.25. The second warehouse's 5 at 9 is untouched.
    EXPECT_EQ(stockOf(QStringLiteral("P1")), QStringLiteral("16 5.25"));

    prompt.clear();
    // Two Yes answers are queued for the two un-posts, which run in reverse of audit order.
    prompt.script({Prompt::Answer::Yes, Prompt::Answer::Yes});
    EXPECT_EQ(unpostRework(kRework, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(unpostProduction(kReceipt, prompt), UnpostOutcome::Unposted);
    // P2 had no stock row before: it keeps an empty one, at the goods' preset purchase price (it
    // has none) as no row is left; the goods' average stays as its last row left it.
    EXPECT_EQ(stockOf(QStringLiteral("P2")), QStringLiteral("0 0"));
    EXPECT_EQ(goodsOf(QStringLiteral("P2")), QStringLiteral("0 3 1 3"));
    // P2's leftover stock row and average are put back as they were before its receipt, so the
    // comparison checks everything else.
    execSql(QStringLiteral("delete from jxc_kcsp where g_sn='P2'"));
    execSql(QStringLiteral("update jxc_goods set g_pjjj=0 where g_sn='P2'"));
    EXPECT_EQ(changes(before, withoutCounters(snapshot())), QStringList{});
    // Totals survive the un-audit: 10 × 6 + 1 × 3 = 63 for the receipt and -4 × 4 = -16 for the
    // rework, both back at status 0.
    EXPECT_EQ(headerOf(kReceipt), QStringLiteral("0  63 63"));
    EXPECT_EQ(headerOf(kRework), QStringLiteral("0  -16 -16"));
}

TEST_F(ScrkAuditTest, TwoOperatorsWritingUnderOneNumberKeepADocumentEach) {
    line(kReceipt, QStringLiteral("P1"), 2, 5);
    ASSERT_EQ(save(kReceipt, kDay), kReceipt);
    const QString admin = operatorName;
    // The line is written under the same number but by another operator, so it is not part of
    // admin's saved document.
    operatorName = QStringLiteral("张三");
    line(kReceipt, QStringLiteral("P2"), 3, 4);
    // The number is the first operator's now: the other's document goes to the next number of
    // its date, with its lines.
    const QString moved = QStringLiteral("SC24030510002");
    ASSERT_EQ(save(kReceipt, kDay), moved);
    operatorName = admin;
    ASSERT_EQ(rowTexts(QStringLiteral("select count(*) from jxc_scrkd where gl_djh=?"), {kReceipt}),
              QStringList{"1"});

    // Only admin's header is audited: it shows 2 × 5 = 10, while the moved one stays at status 0
    // with 3 × 4 = 12. P2 gets stock only once the moved number is audited.
    ASSERT_EQ(checkScrkDj(headerId(kReceipt)), kReceipt);
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,a_name,sc_status,sc_yfje from jxc_scrkd "
                                      "order by id")),
              (QStringList{kReceipt + QStringLiteral(" admin 1 10"),
                           moved + QStringLiteral(" 张三 0 12")}));
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,g_sn from jxc_scrksp order by id")),
              (QStringList{kReceipt + QStringLiteral(" P1"), moved + QStringLiteral(" P2")}));
    EXPECT_EQ(stockOf(QStringLiteral("P1")), QStringLiteral("2 5"));
    EXPECT_EQ(stockOf(QStringLiteral("P2")), QStringLiteral("none"));
    ASSERT_EQ(checkScrkDj(headerId(moved)), moved);
    EXPECT_EQ(stockOf(QStringLiteral("P2")), QStringLiteral("3 4"));
}

TEST_F(ScrkAuditTest, PendingListFindsTheDepartmentWithAQuote) {
    line(kReceipt, QStringLiteral("P1"), 1, 5);
    ASSERT_EQ(save(kReceipt, kDay), kReceipt);
    line(kRework, QStringLiteral("P1"), 1, 5);
    ASSERT_EQ(save(kRework, kDay), kRework);
    // An empty key and the note both find the receipt. The rework is not listed because rework is
    // false. A lone quote finds no row, even though the department's name holds one.
    for (const QString& key : {QString(), QStringLiteral("第一批"), QStringLiteral("'")}) {
        QVariantList binds;
        const QString sql = pendingProductionSql(false, key, binds);
        EXPECT_EQ(
            rowTexts(QStringLiteral("select gl_djh,de_name from (") + sql + QStringLiteral(") x"),
                     binds),
            key == u"'" ? QStringList{} : QStringList{kReceipt + QStringLiteral(" 一'车间")})
            << key.toStdString();
    }
    // The range runs to the end of the last day and filters on the quoted department; the last
    // field is left empty.
    ProductionQuery q{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31 23:59:59"), kQuoted,
                      QString()};
    // The receipt is audited before the documents view is read, which shows its quantity 1 and
    // amount 5.
    ASSERT_EQ(checkScrkDj(headerId(kReceipt)), kReceipt);
    QVariantList binds;
    const QString docs = productionQuerySql(false, DocView::Documents, q, binds);
    EXPECT_EQ(
        rowTexts(QStringLiteral("select djh,de_name,zsl,zje from (") + docs + QStringLiteral(") x"),
                 binds),
        QStringList{kReceipt + QStringLiteral(" 一'车间 1 5")});
}
