// A pending department return whose requisition a settlement took away stays auditable at
// its own line's cost; one whose requisition was deleted otherwise is refused, and says so.

#include "DeptTestSupport.h"

#include "accounts/NzjsLogic.h"
#include "dataaccess/DataAccess.h"
#include "documents/PendingDocs.h"
#include "engine/Unposting.h"
#include "production/BmlyLogic.h"
#include "production/BmthLogic.h"
#include "production/DeptKinds.h"

#include <functional>

namespace {

const QString kLy = QStringLiteral("LY24030510001");
const QString kLt = QStringLiteral("LT24030810001");
const QString kReturnDay = QStringLiteral("2024-03-08");

// A requisition of 4 × G1 on 2024-03-05 (G1: 10 at 5 since 2024-03-01), audited, and a pending
// return of 2 of them saved on 2024-03-08.
class SettledRequisitionTest : public DeptTest {
protected:
    void SetUp() override {
        DeptTest::SetUp();
        requisitionLine(kLy, QStringLiteral("G1"), 4);
        ASSERT_EQ(saveDept(kLy), kLy);
        ASSERT_TRUE(bmly::checkDj(kLy, prompt));
        returnLine(kLt, lineOf(kLy, QStringLiteral("G1")), 2);
        ASSERT_EQ(saveDept(kLt, kReturnDay), kLt);
        prompt.clear();
    }

    // The requisition un-audited and deleted from the pending list.
    void deleteRequisition() {
        ASSERT_EQ(unpostRequisition(kLy, prompt), UnpostOutcome::Unposted);
        const qint64 header =
            getScalar(QStringLiteral("select id from jxc_bmlyd where gl_djh=?"), {kLy})
                .toLongLong();
        ASSERT_TRUE(deletePendingDocument(bmlyKind(), header, prompt));
        prompt.clear();
    }
};

} // namespace

TEST_F(SettledRequisitionTest, TheReturnOfASettledRequisitionPostsAtItsOwnCost) {
    settlePeriod(QStringLiteral("2024-03-06"), QStringLiteral("2024-03-10"));
    ASSERT_EQ(getScalar(QStringLiteral("select count(*) from jxc_bmlysp where gl_djh=?"), {kLy}),
              QStringLiteral("0"));
    // 6 at 5 carried, then 4 at 8: 10 at 6.2.
    receive(QStringLiteral("CJ24030710001"), QStringLiteral("2024-03-07"), QStringLiteral("G1"), 4,
            8);
    const QStringList beforeReturn = ledgerOf(QStringLiteral("G1"));
    EXPECT_EQ(beforeReturn,
              (QStringList{QStringLiteral("qc 6 30 | 6 5"), QStringLiteral("cj 4 32 | 10 6.2")}));
    const QStringList before = snapshot();

    // 2 back valued at the requisition line's 5, not at today's average: 62 + 10 for 12, an
    // average of 6.
    ASSERT_TRUE(bmth::checkDj(kLt, prompt)) << prompt.last().toStdString();
    EXPECT_TRUE(prompt.texts().isEmpty());
    const QStringList returned = beforeReturn + QStringList{QStringLiteral("lt -2 -10 | 12 6")};
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")), returned);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("12 6"));
    EXPECT_EQ(goodsOf(QStringLiteral("G1")).section(QLatin1Char(' '), 0, 0), QStringLiteral("12"));
    EXPECT_EQ(rowTexts(QStringLiteral("select ly_sl,ly_dj,ly_zje,gl_djh2 from jxc_bmlysp where "
                                      "gl_djh=?"),
                       {kLt}),
              QStringList{QStringLiteral("2 5 10 ") + kLy});

    // Un-audited and audited again the same way.
    EXPECT_EQ(unpostDeptReturn(kLt, prompt), UnpostOutcome::Unposted);
    EXPECT_EQ(snapshot(), before);
    prompt.clear();
    ASSERT_TRUE(bmth::checkDj(kLt, prompt)) << prompt.last().toStdString();
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")), returned);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("12 6"));
}

namespace {

// A settlement before the requisition's date did not take it.
struct GoneCase {
    const char* name;
    const char* settledThrough; // nullptr: no settlement
};

class GoneRequisitionTest : public SettledRequisitionTest,
                            public ::testing::WithParamInterface<GoneCase> {};

} // namespace

TEST_P(GoneRequisitionTest, AReturnOfADeletedRequisitionSaysItIsGone) {
    if (GetParam().settledThrough)
        settlePeriod(QString::fromLatin1(GetParam().settledThrough), QStringLiteral("2024-03-10"));
    deleteRequisition();
    const QStringList before = snapshot();
    EXPECT_FALSE(bmth::checkDj(kLt, prompt));
    EXPECT_EQ(prompt.texts(),
              QStringList{QStringLiteral("退回的领用单已不存在！\r\n\r\n“G1”：领用单") + kLy +
                          QStringLiteral("已被删除，不能退回。")});
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Requisitions, GoneRequisitionTest,
                         ::testing::Values(GoneCase{"NoSettlement", nullptr},
                                           GoneCase{"EarlierSettlement", "2024-03-02"}),
                         [](const ::testing::TestParamInfo<GoneCase>& param) {
                             return std::string(param.param.name);
                         });
