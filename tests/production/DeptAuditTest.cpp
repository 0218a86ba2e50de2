#include "DeptTestSupport.h"
#include "support/PendingTarget.h"

#include "dataaccess/DataAccess.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "production/BmlyLogic.h"
#include "production/BmthLogic.h"
#include "production/DeptQueries.h"

#include <QSqlRecord>

namespace {

const QString kLy = QStringLiteral("LY24030510001");
const QString kLt = QStringLiteral("LT24030610001");
const QString kLt2 = QStringLiteral("LT24030610002");
const QString kReturnDay = QStringLiteral("2024-03-06");

QString status(const QString& number) {
    return rowTexts(QStringLiteral("select ly_status,ly_checker,ly_zje,ly_flag from jxc_bmlyd "
                                   "where gl_djh=?"),
                    {number})
        .join(QLatin1Char('/'));
}

} // namespace

class DeptAuditTest : public DeptTest {};

TEST_F(DeptAuditTest, RequisitionPostsAtTheAverageAndUnpostsBack) {
    receive(QStringLiteral("CJ24030210001"), QStringLiteral("2024-03-02"), QStringLiteral("G1"), 10,
            7); // G1: 20 at 6
    requisitionLine(kLy, QStringLiteral("G1"), 4);
    requisitionLine(kLy, QStringLiteral("G2"), 1.5);
    ASSERT_EQ(saveDept(kLy), kLy);
    EXPECT_EQ(status(kLy), QStringLiteral("0  36 1"));
    EXPECT_EQ(rowTexts(QStringLiteral("select de_sn,ly_note,ly_rq from jxc_bmlyd")),
              QStringList{QStringLiteral("100002 车间‘领料 2024-03-05")});
    EXPECT_EQ(
        columnTexts(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
        QStringList{QStringLiteral("增加未审核部门领用单") + kLy + QStringLiteral("，共2种商品")});
    // The un-audit leaves the lines linked to themselves, as the audit made them.
    execSql(QStringLiteral("update jxc_bmlysp set id2=id"));
    const QStringList before = snapshot();

    ASSERT_TRUE(bmly::checkDj(kLy, prompt));
    EXPECT_EQ(status(kLy), QStringLiteral("1 admin 36 1"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("16 6"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")).section(QLatin1Char(' '), 0, 0), QStringLiteral("16"));
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("8.5 8"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              (QStringList{QStringLiteral("cj 10 50 | 10 5"), QStringLiteral("cj 10 70 | 20 6"),
                           QStringLiteral("ly 4 24 | 16 6")}));
    EXPECT_EQ(
        rowTexts(QStringLiteral(
                     "select gl_dj,gl_sysl,ghs_sn,ghs_name,gl_checker,gl_chkrq,"
                     "case when id2=(select id from jxc_bmlysp where gl_djh=? "
                     "and g_sn='G1') then 1 else 0 end from jxc_goodslist where gl_flag='ly' and "
                     "g_sn='G1'"),
                 {kLy}),
        QStringList{QStringLiteral("6 4 100002 生产部 admin ") + todayText() +
                    QStringLiteral(" 1")});
    // Every line is open for returns.
    EXPECT_EQ(rowTexts(QStringLiteral("select count(*) from jxc_bmlysp where gl_djh=? and "
                                      "id2=id and ly_hhsl=0 and ly_qxsl=0"),
                       {kLy}),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(
        columnTexts(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
        QStringList{QStringLiteral("部门领用单") + kLy + QStringLiteral("通过审核，共2种商品")});

    // An audited number is not audited again.
    const QStringList audited = snapshot();
    EXPECT_FALSE(bmly::checkDj(kLy, prompt));
    EXPECT_EQ(snapshot(), audited);

    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(unpostRequisition(kLy, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(DeptAuditTest, RequisitionBeyondStockFollowsTheNegativeStockParameter) {
    requisitionLine(kLy, QStringLiteral("G1"), 12);
    ASSERT_EQ(saveDept(kLy), kLy);
    prompt.clear();
    const QStringList before = snapshot();
    EXPECT_FALSE(bmly::checkDj(kLy, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral(
                                  "该单据中至少一种商品库存不足，\r\n\r\n“G1”：不能领用！")});
    EXPECT_EQ(snapshot(), before);

    setParameter(QStringLiteral("cs_kc"), QStringLiteral("1"));
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(bmly::checkDj(kLy, prompt));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("-2 5"));
}

// The audit's question names every goods item the requisition takes below zero (G1 and G2 hold
// 10 each); No leaves everything as it was.
TEST_F(DeptAuditTest, RequisitionQuestionNamesEveryGoodsItemGoingBelowZero) {
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("1"));
    struct Case {
        QString number;
        double g1, g2;
        QString named;
    };
    const QList<Case> cases{
        {QStringLiteral("LY24030510001"), 12, 10, QStringLiteral("“G1”")},
        {QStringLiteral("LY24030510002"), 12, 10.5, QStringLiteral("“G1”、“G2”")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        requisitionLine(c.number, QStringLiteral("G2"), c.g2);
        requisitionLine(c.number, QStringLiteral("G1"), c.g1);
        ASSERT_EQ(saveDept(c.number), c.number);
        const QStringList before = snapshot();
        prompt.clear();
        prompt.script({Prompt::Answer::No});
        EXPECT_FALSE(bmly::checkDj(c.number, prompt));
        EXPECT_EQ(prompt.texts(),
                  QStringList{QStringLiteral("该单据中至少一种商品库存不足，\r\n\r\n") + c.named +
                              QStringLiteral("：领用将会出现负库存，是否继续？")});
        EXPECT_EQ(snapshot(), before);
    }
}

// Returns against one requisition line of 10: never more than is open on it.
class DeptReturnTest : public DeptTest {
protected:
    void SetUp() override {
        DeptTest::SetUp();
        requisitionLine(kLy, QStringLiteral("G1"), 10);
        ASSERT_EQ(saveDept(kLy), kLy);
        ASSERT_TRUE(bmly::checkDj(kLy, prompt));
        line = lineOf(kLy, QStringLiteral("G1"));
        prompt.clear();
    }
    qint64 line = 0;
};

TEST_F(DeptReturnTest, TwoReturnsTogetherBeyondTheLineTheSecondIsRefused) {
    returnLine(kLt, line, 6);
    ASSERT_EQ(saveDept(kLt, kReturnDay), kLt);
    EXPECT_EQ(status(kLt), QStringLiteral("0  -30 -1"));
    // The pending return holds 6 of the 10: a second return of 5 is refused at the save.
    returnLine(kLt2, line, 5);
    prompt.clear();
    EXPECT_EQ(saveDept(kLt2, kReturnDay), QString());
    const QString refusal = QStringLiteral("退回数量不能大于剩余数量！\r\n\r\n“G1”：领用单") + kLy +
                            QStringLiteral("剩余数量4。");
    EXPECT_EQ(prompt.texts(), QStringList{refusal});
    // 4 fits.
    execSql(QStringLiteral("update jxc_bmlysp set ly_sl=4,ly_zje=20 where gl_djh=?"), {kLt2});
    ASSERT_EQ(saveDept(kLt2, kReturnDay), kLt2);

    ASSERT_TRUE(bmth::checkDj(kLt, prompt));
    EXPECT_EQ(openOf(line), QStringLiteral("10 6 0"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("6 5"));
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")).last(), QStringLiteral("lt -6 -30 | 6 5"));

    // A pending return changed beyond what is open is refused at its audit.
    execSql(QStringLiteral("update jxc_bmlysp set ly_sl=5,ly_zje=25 where gl_djh=?"), {kLt2});
    prompt.clear();
    const QStringList before = snapshot();
    EXPECT_FALSE(bmth::checkDj(kLt2, prompt));
    EXPECT_EQ(prompt.texts().size(), 1);
    EXPECT_EQ(snapshot(), before);

    // Un-auditing the return gives the requisition line its quantity back.
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(unpostDeptReturn(kLt, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(openOf(line), QStringLiteral("10 0 0"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("0 5"));
}

TEST_F(DeptReturnTest, RequisitionAuditedAgainKeepsWhatReturnsHold) {
    returnLine(kLt, line, 3);
    ASSERT_EQ(saveDept(kLt, kReturnDay), kLt);
    ASSERT_TRUE(bmth::checkDj(kLt, prompt));
    // The requisition stays audited under its audited return.
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    ASSERT_EQ(unpostRequisition(kLy, prompt), UnpostOutcome::Refused);
    EXPECT_EQ(openOf(line), QStringLiteral("10 3 0"));
    // A return held by a set of an older version that let it go keeps its quantity when the
    // requisition is audited again.
    execSql(QStringLiteral("update jxc_bmlyd set ly_status=0 where gl_djh=?"), {kLt});
    ASSERT_EQ(unpostRequisition(kLy, prompt), UnpostOutcome::Unposted);
    execSql(QStringLiteral("update jxc_bmlyd set ly_status=1 where gl_djh=?"), {kLt});
    // A return against a requisition no longer audited is refused.
    returnLine(kLt2, line, 1);
    EXPECT_EQ(saveDept(kLt2, kReturnDay), QString());
    ASSERT_TRUE(bmly::checkDj(kLy, prompt));
    EXPECT_EQ(openOf(line), QStringLiteral("10 3 0"));
}

TEST_F(DeptReturnTest, CancelReturnWritesOffWhatIsOpenAndKeepsWhatReturnsHold) {
    // 3 returned, 2 held by a pending return: 5 are written off as consumed.
    returnLine(kLt, line, 3);
    ASSERT_EQ(saveDept(kLt, kReturnDay), kLt);
    ASSERT_TRUE(bmth::checkDj(kLt, prompt));
    returnLine(kLt2, line, 2);
    ASSERT_EQ(saveDept(kLt2, kReturnDay), kLt2);
    const QStringList stock{stockOf(QStringLiteral("G1")), goodsOf(QStringLiteral("G1"))};
    const int ledger = ledgerOf(QStringLiteral("G1")).size();

    prompt.clear();
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(bmth::cancelReturn(kLy, prompt));
    EXPECT_EQ(openOf(line), QStringLiteral("10 3 0"));
    prompt.script({Prompt::Answer::Yes});
    EXPECT_TRUE(bmth::cancelReturn(kLy, prompt));
    EXPECT_EQ(openOf(line), QStringLiteral("10 3 5"));
    // Nothing is posted.
    EXPECT_EQ((QStringList{stockOf(QStringLiteral("G1")), goodsOf(QStringLiteral("G1"))}), stock);
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")).size(), ledger);

    // The pending return still fits; after it the line is closed: 10 = 5 + 5 + 0.
    ASSERT_TRUE(bmth::checkDj(kLt2, prompt));
    EXPECT_EQ(openOf(line), QStringLiteral("10 5 5"));
    QVariantList binds;
    EXPECT_EQ(
        rowTexts(openRequisitionsSql(
                     {QStringLiteral("2000-01-01"), QStringLiteral("9999-12-31 23:59:59"), {}, {}},
                     binds),
                 binds),
        QStringList{});
}

// What is open on a line is a difference of quantities (0.3 - 0.1 is 0.19999999999999998 as
// binary numbers, 0.07 - 0.06 - 0.01 is 8.7e-18): the whole return and the cancel-return take
// it at the quantity decimals, and a line with nothing left at them gives nothing.
TEST_F(DeptAuditTest, WholeAndCancelReturnTakeWhatIsOpenAtTheQuantityDecimals) {
    requisitionLine(kLy, QStringLiteral("G1"), 0.3);
    requisitionLine(kLy, QStringLiteral("G2"), 0.07);
    ASSERT_EQ(saveDept(kLy), kLy);
    ASSERT_TRUE(bmly::checkDj(kLy, prompt));
    execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=? where gl_djh=? and g_sn='G1'"),
            {0.1, kLy});
    execSql(QStringLiteral("update jxc_bmlysp set ly_hhsl=?,ly_qxsl=? where gl_djh=? and "
                           "g_sn='G2'"),
            {0.06, 0.01, kLy});
    const auto numbers = [](const QString& sql, const QString& number) {
        QList<double> out;
        for (const QSqlRecord& r : selectRecords(sql, {number}))
            out << r.value(0).toDouble();
        return out;
    };

    EXPECT_EQ(bmth::wholeReturn(kLy, kLt, kReturnDay), kLt);
    EXPECT_EQ(
        numbers(QStringLiteral("select ly_sl from jxc_bmlysp where gl_djh=? order by id"), kLt),
        QList<double>{0.2});
    execSql(QStringLiteral("delete from jxc_bmlysp where gl_djh=?"), {kLt});

    prompt.script({Prompt::Answer::Yes});
    EXPECT_TRUE(bmth::cancelReturn(kLy, prompt));
    EXPECT_EQ(
        numbers(QStringLiteral("select ly_qxsl from jxc_bmlysp where gl_djh=? order by id"), kLy),
        (QList<double>{0.2, 0.01}));
}

TEST_F(DeptReturnTest, WholeReturnTakesWhatIsStillAvailable) {
    requisitionLine(QStringLiteral("LY24030510002"), QStringLiteral("G2"), 4);
    requisitionLine(QStringLiteral("LY24030510002"), QStringLiteral("G2"), 2);
    ASSERT_EQ(saveDept(QStringLiteral("LY24030510002")), QStringLiteral("LY24030510002"));
    ASSERT_TRUE(bmly::checkDj(QStringLiteral("LY24030510002"), prompt));
    const qint64 g2 = lineOf(QStringLiteral("LY24030510002"), QStringLiteral("G2"));
    // A pending return holds 1 of the G2 line; the return under entry holds a line already.
    returnLine(kLt2, g2, 1);
    ASSERT_EQ(saveDept(kLt2, kReturnDay), kLt2);
    returnLine(kLt, line, 1);

    EXPECT_EQ(bmth::wholeReturn(QStringLiteral("LY24030510002"), kLt, kReturnDay), kLt);
    EXPECT_EQ(
        rowTexts(QStringLiteral("select g_sn,ly_sl,ly_dj,ly_zje,ly_flag,gl_djh2,id2 from "
                                "jxc_bmlysp where gl_djh=? order by id"),
                 {kLt}),
        (QStringList{QStringLiteral("G2 3 8 24 -1 LY24030510002 ") + QString::number(g2),
                     QStringLiteral("G2 2 8 16 -1 LY24030510002 ") + QString::number(g2 + 1)}));
    // The line the return picker proposes: what is still available.
    const LineValues offered = bmth::proposeReturnLine(QString::number(g2), entryTargetOf(kLt));
    EXPECT_EQ(offered.goods, QStringLiteral("G2"));
    EXPECT_EQ(offered.qty, 3);
    EXPECT_EQ(offered.price, 8);
}

// Kit G3 of 3 G1 and 1 G2 (G1 10 at 5, G2 10 at 8 in stock).
class KitRequisitionTest : public DeptTest {
protected:
    void SetUp() override {
        DeptTest::SetUp();
        execSql(QStringLiteral("insert into jxc_plxx (g_sn,pl_gsn,pl_sl) values ('G3','G1',3),"
                               "('G3','G2',1)"));
        target.number = kLy;
        target.date = kDay;
        target.warehouse = kMain;
    }
    DocTarget target;
    const KitChoice kit{QStringLiteral("G3"), QStringLiteral("商品G3"), 2};
};

TEST_F(KitRequisitionTest, SetsBecomeComponentLinesAtTheirAverageCost) {
    QString note;
    EXPECT_EQ(bmly::issueKit(target, kit, prompt, &note), kLy);
    EXPECT_EQ(note, QStringLiteral("商品G3：【数量：2】  配料领用出库。"));
    EXPECT_EQ(
        rowTexts(QStringLiteral("select g_sn,ly_sl,ly_dj,ly_zje,ly_flag,a_name from "
                                "jxc_bmlysp order by id")),
        (QStringList{QStringLiteral("G1 6 5 30 1 admin"), QStringLiteral("G2 2 8 16 1 admin")}));
    EXPECT_TRUE(prompt.texts().isEmpty());

    // Another kit replaces the operator's lines only after the question.
    prompt.script({Prompt::Answer::No});
    EXPECT_EQ(
        bmly::issueKit(target, {QStringLiteral("G3"), QStringLiteral("商品G3"), 1}, prompt, &note),
        QString());
    EXPECT_EQ(rowTexts(QStringLiteral("select count(*) from jxc_bmlysp")), QStringList{"2"});
    prompt.script({Prompt::Answer::Yes});
    EXPECT_EQ(
        bmly::issueKit(target, {QStringLiteral("G3"), QStringLiteral("商品G3"), 1}, prompt, &note),
        kLy);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ly_sl from jxc_bmlysp order by id")),
              (QStringList{QStringLiteral("G1 3"), QStringLiteral("G2 1")}));
}

// A component's quantity per kit × the sets is kept at the quantity decimals (0.125 × 3 is
// 0.38 at two): the requisition line and its ledger row hold what the stock moves by.
TEST_F(KitRequisitionTest, ComponentQuantitiesAreKeptAtTheQuantityDecimals) {
    execSql(QStringLiteral("update jxc_plxx set pl_sl=0.125 where pl_gsn='G1'"));
    ASSERT_EQ(bmly::issueKit(target, {QStringLiteral("G3"), QStringLiteral("商品G3"), 3}, prompt,
                             nullptr),
              kLy);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ly_sl,ly_dj,ly_zje from jxc_bmlysp order by "
                                      "id")),
              (QStringList{QStringLiteral("G1 0.38 5 1.9"), QStringLiteral("G2 3 8 24")}));
    ASSERT_EQ(saveDept(kLy), kLy);
    ASSERT_TRUE(bmly::checkDj(kLy, prompt));
    EXPECT_EQ(rowTexts(QStringLiteral("select ly_sl,ly_zje from jxc_bmlysp where gl_djh=? order "
                                      "by id"),
                       {kLy}),
              rowTexts(QStringLiteral("select gl_sl,gl_zje from jxc_goodslist where gl_djh=? "
                                      "order by id"),
                       {kLy}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("9.62 5"));
}

TEST_F(KitRequisitionTest, ShortComponentsAreAskedAboutAndANumberInUseMoves) {
    // 4 sets need 12 G1 of 10: asked even though negative stock is not allowed.
    prompt.script({Prompt::Answer::No});
    EXPECT_EQ(bmly::issueKit(target, {QStringLiteral("G3"), QStringLiteral("商品G3"), 4}, prompt,
                             nullptr),
              QString());
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral(
                                  "配料库存数量小于出库数量，出库后将产生负库存，继续出库吗?")});
    EXPECT_EQ(rowTexts(QStringLiteral("select count(*) from jxc_bmlysp")), QStringList{"0"});

    // Another operator's unsaved lines hold the number: the kit goes under a fresh one.
    execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,a_name,ly_flag) values "
                           "(?,'G2',1,'other',1)"),
            {kLy});
    const QString number = bmly::issueKit(target, kit, prompt, nullptr);
    EXPECT_EQ(number, QStringLiteral("LY24030510002"));
    EXPECT_EQ(rowTexts(QStringLiteral("select count(*) from jxc_bmlysp where gl_djh=? and "
                                      "a_name='admin'"),
                       {number}),
              QStringList{"2"});
}
