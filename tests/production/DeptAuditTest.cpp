#include "DeptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "production/BmlyLogic.h"
#include "production/BmthLogic.h"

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
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_dj,gl_sysl,ghs_sn,ghs_name,gl_checker,gl_chkrq,"
                                      "id2=(select id from jxc_bmlysp where gl_djh=? and "
                                      "g_sn='G1') from jxc_goodslist where gl_flag='ly' and "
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

    setParameter(QStringLiteral("cs_kc"), QStringLiteral("True"));
    prompt.clear();
    prompt.script({Prompt::Answer::Yes});
    ASSERT_TRUE(bmly::checkDj(kLy, prompt));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("-2 5"));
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
    prompt.script({Prompt::Answer::Yes});
    ASSERT_EQ(unpostRequisition(kLy, prompt), UnpostOutcome::Unposted);
    // A return against a requisition no longer audited is refused.
    returnLine(kLt2, line, 1);
    EXPECT_EQ(saveDept(kLt2, kReturnDay), QString());
    ASSERT_TRUE(bmly::checkDj(kLy, prompt));
    EXPECT_EQ(openOf(line), QStringLiteral("10 3 0"));
}
