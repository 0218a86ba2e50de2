// A department return never outlives the requisition line it came back from: a requisition
// under an audited return stays audited whatever path tries to take it back (un-audit, from
// the stocktake window too, then a delete or a new date), and a return comes back at what its
// requisition line took out, also when a settlement removed that line after re-costing it.
// The stock value over all warehouses is conserved to the cent throughout.

#include "DeptTestSupport.h"

#include "accounts/NzjsLogic.h"
#include "dataaccess/DataAccess.h"
#include "documents/HeaderEditLogic.h"
#include "documents/PendingDocs.h"
#include "engine/DeptPosting.h"
#include "engine/Unposting.h"
#include "platform/Numeric.h"
#include "production/BmlyLogic.h"
#include "production/BmthLogic.h"
#include "production/DeptKinds.h"

#include <functional>

namespace {

const QString kLy = QStringLiteral("LY24030510001");
const QString kLt = QStringLiteral("LT24030810001");
const QString kReturnDay = QStringLiteral("2024-03-08");

// The stock value of every goods item over all warehouses: what the last ledger row of each
// goods item and warehouse leaves, summed, rounded to the cent.
double stockValue() {
    return roundTo(
        getScalar(QStringLiteral("select coalesce(sum(gl_kczje),0) from jxc_goodslist g where "
                                 "id=(select id from jxc_goodslist x where x.g_sn=g.g_sn and "
                                 "x.ck_sn=g.ck_sn order by gl_kdrq desc,id desc limit 1)"))
            .toDouble(),
        2);
}

QString returnStandsText() {
    return QStringLiteral("单号为：【") + kLt +
           QStringLiteral("】的部门退回单已退回该领用单的商品，\r\n\r\n请先取消审核该退回单，"
                          "领用单：") +
           kLy + QStringLiteral("，不能取消审核！");
}

// G1: 10 at 5 and G2: 10 at 8 (130.00); a requisition of 4 × G1 on 2024-03-05, audited, and a
// return of all 4 on 2024-03-08, audited: stock and value as before the requisition.
class ReturnedRequisitionTest : public DeptTest {
protected:
    void SetUp() override {
        DeptTest::SetUp();
        requisitionWithPendingReturn(kLy, kLt, 4, 4, kReturnDay);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(bmth::checkDj(kLt, prompt)) << prompt.last().toStdString();
        ASSERT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 5"));
        ASSERT_EQ(stockValue(), 130);
        prompt.clear();
    }

public:
    static qint64 requisitionHeader() {
        return getScalar(QStringLiteral("select id from jxc_bmlyd where gl_djh=?"), {kLy})
            .toLongLong();
    }
    static HeaderEditInput redated(const QString& date) { return headerEdit(kLy, date); }
};

// One way of taking the requisition back; each begins with the un-audit it needs.
struct TakeBackCase {
    const char* name;
    std::function<void(ScriptedPrompt&)> act;
};

class RequisitionUnderReturnTest : public ReturnedRequisitionTest,
                                   public ::testing::WithParamInterface<TakeBackCase> {};

const TakeBackCase kTakeBackCases[] = {
    {"Unaudit",
     [](ScriptedPrompt& prompt) {
         prompt.setDefaultAnswer(Prompt::Answer::Yes);
         EXPECT_EQ(unpostRequisition(kLy, prompt), UnpostOutcome::Refused);
     }},
    {"UnauditByTheStocktakeWindow",
     [](ScriptedPrompt& prompt) {
         EXPECT_EQ(unpostDocument(kLy, prompt, UnpostQuestion::Skip), UnpostOutcome::Refused);
     }},
    {"UnauditThenDelete",
     [](ScriptedPrompt& prompt) {
         prompt.setDefaultAnswer(Prompt::Answer::Yes);
         EXPECT_EQ(unpostRequisition(kLy, prompt), UnpostOutcome::Refused);
         EXPECT_FALSE(deletePendingDocument(bmlyKind(),
                                            ReturnedRequisitionTest::requisitionHeader(), prompt));
     }},
    {"UnauditThenRedate",
     [](ScriptedPrompt& prompt) {
         prompt.setDefaultAnswer(Prompt::Answer::Yes);
         EXPECT_EQ(unpostRequisition(kLy, prompt), UnpostOutcome::Refused);
         EXPECT_EQ(saveHeaderEdit(bmlyKind(),
                                  ReturnedRequisitionTest::redated(QStringLiteral("2024-03-04")),
                                  prompt),
                   QString());
         EXPECT_FALSE(bmly::checkDj(kLy, prompt));
     }},
};

} // namespace

TEST_P(RequisitionUnderReturnTest, IsRefusedNamingTheReturnAndChangesNothing) {
    const QStringList before = snapshot();
    GetParam().act(prompt);
    ASSERT_FALSE(prompt.texts().isEmpty());
    EXPECT_EQ(prompt.texts().first(), returnStandsText());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 5"));
    EXPECT_EQ(stockValue(), 130);
}

INSTANTIATE_TEST_SUITE_P(Paths, RequisitionUnderReturnTest, ::testing::ValuesIn(kTakeBackCases),
                         [](const ::testing::TestParamInfo<TakeBackCase>& param) {
                             return std::string(param.param.name);
                         });

// With its return un-audited first the requisition goes back to pending; a return left
// pending on it cannot then be audited, and nothing comes back from nothing.
TEST_F(ReturnedRequisitionTest,
       AfterItsReturnIsUnauditedTheRequisitionGoesAndThePendingReturnWaits) {
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    ASSERT_EQ(unpostDeptReturn(kLt, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("6 5"));
    EXPECT_EQ(stockValue(), 110);
    ASSERT_EQ(unpostRequisition(kLy, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 5"));
    EXPECT_EQ(stockValue(), 130);

    prompt.clear();
    const QStringList before = snapshot();
    EXPECT_FALSE(bmth::checkDj(kLt, prompt));
    EXPECT_EQ(prompt.texts(),
              QStringList{QStringLiteral("退回的领用单未审核！\r\n\r\n“G1”：领用单") + kLy +
                          QStringLiteral("未审核，不能退回。")});
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(stockValue(), 130);

    // Audited again, the requisition takes its goods out and the return brings them back.
    ASSERT_TRUE(bmly::checkDj(kLy, prompt));
    ASSERT_TRUE(bmth::checkDj(kLt, prompt)) << prompt.last().toStdString();
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 5"));
    EXPECT_EQ(stockValue(), 130);
}

// A return's audit asks again inside its transaction whether its requisition still stands: a
// requisition another operator un-audited after the first look leaves the return pending and
// the stock as it was.
TEST_F(DeptTest, AReturnsAuditRollsBackWhenItsRequisitionWentBackMeanwhile) {
    requisitionWithPendingReturn(kLy, kLt, 4, 4, kReturnDay);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(stockValue(), 110);
    prompt.clear();
    const auto unauditedMeanwhile = [](qint64) {
        ScriptedPrompt other;
        other.setDefaultAnswer(Prompt::Answer::Yes);
        return unpostRequisition(kLy, other) == UnpostOutcome::Unposted;
    };
    const auto withinOpen = [this](qint64) {
        return bmth::returnWithinOpen(kLt, {}, kReturnDay, prompt);
    };
    EXPECT_FALSE(dept::auditDocument(kLt, prompt, unauditedMeanwhile, postDeptReturn, withinOpen));
    EXPECT_EQ(prompt.texts(),
              QStringList{QStringLiteral("退回的领用单未审核！\r\n\r\n“G1”：领用单") + kLy +
                          QStringLiteral("未审核，不能退回。")});
    EXPECT_EQ(getScalar(QStringLiteral("select ly_status from jxc_bmlyd where gl_djh=?"), {kLt}),
              QStringLiteral("0"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 5"));
    EXPECT_EQ(stockValue(), 130);
}

namespace {

// G1: 10 at 5 and G2: 10 at 8; a requisition of 4 × G1 on 2024-03-05 at 5, audited, and a
// return of the 4 saved on 2024-03-08 at that cost, left pending.
class ReturnOfRecostedRequisitionTest : public DeptTest {
protected:
    void SetUp() override {
        DeptTest::SetUp();
        requisitionWithPendingReturn(kLy, kLt, 4, 4, kReturnDay);
        ASSERT_FALSE(HasFatalFailure());
        // A receipt back-dated before the requisition re-costs it: 10 at 5 and 10 at 45 make
        // 20 at 25, and the requisition takes 4 × 25 = 100.00 out.
        receive(QStringLiteral("CJ24030310001"), QStringLiteral("2024-03-03"), QStringLiteral("G1"),
                10, 45);
        ASSERT_EQ(
            rowTexts(QStringLiteral("select ly_dj,ly_zje from jxc_bmlysp where gl_djh=?"), {kLy}),
            QStringList{QStringLiteral("25 100")});
        ASSERT_EQ(stockValue(), 400 + 80);
        prompt.clear();
    }
};

} // namespace

// The settlement takes the requisition away with its record: the pending return is audited at
// the 25 the department was charged, not at the 5 it was saved with.
TEST_F(ReturnOfRecostedRequisitionTest, ASettledRequisitionsReturnComesBackAtTheSettledCost) {
    settlePeriod(QStringLiteral("2024-03-06"), QStringLiteral("2024-03-10"));
    ASSERT_EQ(getScalar(QStringLiteral("select count(*) from jxc_bmlysp where gl_djh=?"), {kLy}),
              QStringLiteral("0"));
    ASSERT_EQ(stockValue(), 400 + 80);

    ASSERT_TRUE(bmth::checkDj(kLt, prompt)) << prompt.last().toStdString();
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")), (QStringList{QStringLiteral("qc 16 400 | 16 25"),
                                                           QStringLiteral("lt -4 -100 | 20 25")}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("20 25"));
    EXPECT_EQ(rowTexts(QStringLiteral("select ly_dj,ly_zje from jxc_bmlysp where gl_djh=?"), {kLt}),
              QStringList{QStringLiteral("25 100")});
    EXPECT_EQ(rowTexts(QStringLiteral("select ly_zje from jxc_bmlyd where gl_djh=?"), {kLt}),
              QStringList{QStringLiteral("-100")});
    EXPECT_EQ(stockValue(), 500 + 80);

    // Un-audited and audited again the same way.
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    ASSERT_EQ(unpostDeptReturn(kLt, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(stockValue(), 400 + 80);
    ASSERT_TRUE(bmth::checkDj(kLt, prompt)) << prompt.last().toStdString();
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("20 25"));
    EXPECT_EQ(stockValue(), 500 + 80);
}
