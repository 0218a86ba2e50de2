// A pending department return whose requisition a settlement took away stays auditable at
// its own line's cost; one whose requisition was deleted otherwise is refused, and says so.
// What the settlement recorded tells the two apart. A return dated before its requisition is
// refused.

#include "DeptTestSupport.h"

#include "accounts/NzjsLogic.h"
#include "dataaccess/DataAccess.h"
#include "documents/HeaderEditLogic.h"
#include "documents/PendingDocs.h"
#include "engine/Unposting.h"
#include "production/BmlyLogic.h"
#include "production/BmthLogic.h"
#include "production/DeptKinds.h"

#include <QDate>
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
        requisitionWithPendingReturn(kLy, kLt, 4, 2, kReturnDay);
        ASSERT_FALSE(HasFatalFailure());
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

namespace {

const QString kSettled = QStringLiteral("2024-03-06");

// A requisition of 4 × G1 (at 5) under a number that carries the day it was entered and a date
// of its own, audited, and a pending return of all 4 dated 2024-03-08.
class RequisitionDatesTest : public DeptTest {
protected:
    void pair(const QString& requisition, const QString& date) {
        ly = requisition;
        requisitionLine(ly, QStringLiteral("G1"), 4, date);
        // Saved on the day its number carries, then dated as a program that let the two
        // differ left it.
        ASSERT_EQ(saveDept(ly, QDate::fromString(ly.mid(2, 6), QStringLiteral("yyMMdd"))
                                   .addYears(100)
                                   .toString(QStringLiteral("yyyy-MM-dd"))),
                  ly);
        execSql(
            QStringLiteral("update jxc_bmlyd set %1=? where gl_djh=?").arg(bmlyKind().dateColumn),
            {date, ly});
        ASSERT_TRUE(bmly::checkDj(ly, prompt)) << prompt.last().toStdString();
        returnLine(kLt, lineOf(ly, QStringLiteral("G1")), 4);
        ASSERT_EQ(saveDept(kLt, kReturnDay), kLt);
        prompt.clear();
    }

    QString ly;
};

QString goneText(const QString& requisition) {
    return QStringLiteral("退回的领用单已不存在！\r\n\r\n“G1”：领用单") + requisition +
           QStringLiteral("已被删除，不能退回。");
}

QString earlierText(const QString& requisition, const QString& requisitionDate,
                    const QString& returnDate) {
    return QStringLiteral("退回日期不能早于领用日期！\r\n\r\n“G1”：领用单") + requisition +
           QStringLiteral("的日期为") + requisitionDate + QStringLiteral("，退回单的日期为") +
           returnDate + QStringLiteral("。");
}

} // namespace

// Entered on the 5th, dated the 7th: a settlement through the 6th leaves it. Un-audited and
// deleted under the pending return, it is gone, and the return brings nothing in from nothing.
TEST_F(RequisitionDatesTest,
       ARequisitionDatedAfterTheSettlementButEnteredBeforeIsDeletedNotSettled) {
    pair(QStringLiteral("LY24030510002"), QStringLiteral("2024-03-07"));
    settlePeriod(kSettled, QStringLiteral("2024-03-10"));
    ASSERT_EQ(unpostRequisition(ly, prompt), UnpostOutcome::Unposted);
    const qint64 header =
        getScalar(QStringLiteral("select id from jxc_bmlyd where gl_djh=?"), {ly}).toLongLong();
    ASSERT_TRUE(deletePendingDocument(bmlyKind(), header, prompt));
    prompt.clear();
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 5"));
    const QStringList before = snapshot();

    EXPECT_FALSE(bmth::checkDj(kLt, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{goneText(ly)});
    EXPECT_EQ(snapshot(), before);
    // Nor can it be re-dated.
    prompt.clear();
    HeaderEditVerdict verdict = HeaderEditVerdict::Proceed;
    EXPECT_EQ(
        saveHeaderEdit(bmthKind(), headerEdit(kLt, QStringLiteral("2024-03-09")), prompt, &verdict),
        QString());
    EXPECT_EQ(verdict, HeaderEditVerdict::StayOpen);
    EXPECT_EQ(prompt.texts(), QStringList{goneText(ly)});
    EXPECT_EQ(snapshot(), before);
}

// Entered on the 7th, dated the 5th: the settlement through the 6th took it, and its pending
// return posts at its own line's cost.
TEST_F(RequisitionDatesTest, ARequisitionDatedInsideTheSettlementButEnteredAfterIsSettled) {
    pair(QStringLiteral("LY24030710001"), kDay);
    settlePeriod(kSettled, QStringLiteral("2024-03-10"));
    ASSERT_EQ(getScalar(QStringLiteral("select count(*) from jxc_bmlysp where gl_djh=?"), {ly}),
              QStringLiteral("0"));
    EXPECT_EQ(
        rowTexts(QStringLiteral("select nj_year,gl_djh,ly_rq,g_sn,ly_sl,ly_dj,ly_hhsl,"
                                "ly_qxsl from jxc_njly")),
        QStringList{QStringLiteral("2024-03-06 ") + ly + QStringLiteral(" 2024-03-05 G1 4 5 0 0")});
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("6 5"));

    ASSERT_TRUE(bmth::checkDj(kLt, prompt)) << prompt.last().toStdString();
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(ledgerOf(QStringLiteral("G1")),
              (QStringList{QStringLiteral("qc 6 30 | 6 5"), QStringLiteral("lt -4 -20 | 10 5")}));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 5"));
}

// A return dated before its requisition is refused at its save, its re-dating and its audit,
// and a requisition may not be re-dated after its returns.
TEST_F(RequisitionDatesTest, AReturnDatedBeforeItsRequisitionIsRefused) {
    const QString early = QStringLiteral("2024-03-04");
    // The save.
    requisitionLine(kLy, QStringLiteral("G1"), 4);
    ASSERT_EQ(saveDept(kLy), kLy);
    ASSERT_TRUE(bmly::checkDj(kLy, prompt));
    returnLine(kLt, lineOf(kLy, QStringLiteral("G1")), 4);
    prompt.clear();
    QStringList before = snapshot();
    EXPECT_EQ(saveDept(kLt, early), QString());
    EXPECT_EQ(prompt.last(), earlierText(kLy, kDay, early));
    EXPECT_EQ(snapshot(), before);

    // Its re-dating.
    ASSERT_EQ(saveDept(kLt, kReturnDay), kLt);
    prompt.clear();
    before = snapshot();
    HeaderEditVerdict verdict = HeaderEditVerdict::Proceed;
    EXPECT_EQ(saveHeaderEdit(bmthKind(), headerEdit(kLt, early), prompt, &verdict), QString());
    EXPECT_EQ(verdict, HeaderEditVerdict::StayOpen);
    EXPECT_EQ(prompt.texts(), QStringList{earlierText(kLy, kDay, early)});
    EXPECT_EQ(snapshot(), before);
    // The day of the requisition itself is not before it.
    prompt.clear();
    EXPECT_FALSE(saveHeaderEdit(bmthKind(), headerEdit(kLt, kDay), prompt).isEmpty())
        << prompt.last().toStdString();
    const QString lt =
        getScalar(QStringLiteral("select gl_djh from jxc_bmlyd where ly_flag=-1 and ly_status=0"));

    // Its audit, when its header holds such a date (as a set of an older version may).
    execSql(QStringLiteral("update jxc_bmlyd set ly_rq=? where gl_djh=?"), {early, lt});
    prompt.clear();
    before = snapshot();
    EXPECT_FALSE(bmth::checkDj(lt, prompt));
    EXPECT_EQ(prompt.texts(), QStringList{earlierText(kLy, kDay, early)});
    EXPECT_EQ(snapshot(), before);

    // Pending on the requisition's day, the return holds the requisition, un-audited, to it.
    execSql(QStringLiteral("update jxc_bmlyd set ly_rq=? where gl_djh=?"), {kDay, lt});
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    ASSERT_EQ(unpostRequisition(kLy, prompt), UnpostOutcome::Unposted);
    prompt.clear();
    before = snapshot();
    EXPECT_EQ(
        saveHeaderEdit(bmlyKind(), headerEdit(kLy, QStringLiteral("2024-03-06")), prompt, &verdict),
        QString());
    EXPECT_EQ(verdict, HeaderEditVerdict::StayOpen);
    EXPECT_EQ(prompt.texts(),
              QStringList{QStringLiteral("领用日期不能晚于退回日期！\r\n\r\n退回单") + lt +
                          QStringLiteral("的日期为2024-03-05。")});
    EXPECT_EQ(snapshot(), before);
}
