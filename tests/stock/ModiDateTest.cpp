/*
 * Tests how stock documents are moved to another date. proposeRedateNumber and redateDocument pick
 * the number for the new date, and the test expects that number to be the prefix, the date as
 * yyMMdd and a serial. redateDocument moves a pending document's header and lines to that number,
 * or refuses with a prompt and leaves every row as it was. SetUp saves and audits one count, then
 * saves a later pending count, so each test starts from one audited and one pending document.
 */
#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "stock/KcpdAudit.h"
#include "stock/ModiDateLogic.h"

namespace {

// Every gl_djh in id order, so a check fails on a leftover old number or on a duplicate as well as
// on a missing new one.
QStringList numbers(const QString& table) {
    return rowTexts(QStringLiteral("select gl_djh from %1 order by id").arg(table));
}

// The document of a number as the pending list hands it to the dialog: its header row.
PendingDoc listed(const QString& number, const QString& header = QStringLiteral("jxc_kcpd")) {
    // The id is looked up by number in the header table. That table defaults to the count's, so
    // other document kinds pass their own header.
    return {getScalar(QStringLiteral("select id from %1 where gl_djh=?").arg(header), {number})
                .toLongLong(),
            number, QString()};
}

} // namespace

// An audited count of G1 on 2024-03-05 and a pending count of G2 on 2024-03-10.
class ModiDateTest : public StocktakeTest {
protected:
    void SetUp() override {
        StocktakeTest::SetUp();
        receiveG1G2();
        countLine(kAudited, QStringLiteral("G1"), 9);
        ASSERT_EQ(saveCount(kAudited, QStringLiteral("2024-03-05")), kAudited);
        ASSERT_TRUE(auditPendingStocktake(kAudited));
        countLine(kPending, QStringLiteral("G2"), 9);
        ASSERT_EQ(saveCount(kPending, QStringLiteral("2024-03-10")), kPending);
        // Prompts raised while setting up are dropped, so prompt.last() and texts() only see the
        // test's own calls.
        prompt.clear();
    }

    const QString kAudited = QStringLiteral("PD24030510001");
    const QString kPending = QStringLiteral("PD24031010001");
};

TEST_F(ModiDateTest, PendingCountMovesWithItsLinesToANumberOfTheNewDate) {
    EXPECT_EQ(
        proposeRedateNumber(kPending, QStringLiteral("2024-03-10"), QStringLiteral("2024-03-10")),
        kPending);
    // Unsaved lines of another operator hold the first number of the 12th.
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,a_name) values "
                           "('PD24031210001','G1',1,1,'other')"));
    // The other operator's unsaved line already holds serial 10001 of the 12th, so the proposal
    // skips to 10002. Numbers held only by line rows count as taken.
    EXPECT_EQ(
        proposeRedateNumber(kPending, QStringLiteral("2024-03-10"), QStringLiteral("2024-03-12")),
        QStringLiteral("PD24031210002"));

    // Keeping the same date keeps the number and moves nothing.
    EXPECT_EQ(redateDocument(listed(kPending), QStringLiteral("2024-03-10"), prompt), kPending);
    EXPECT_EQ(redateDocument(listed(kPending), QStringLiteral("2024-03-12"), prompt),
              QStringLiteral("PD24031210002"));
    EXPECT_EQ(rowTexts(QStringLiteral("select gl_djh,pd_rq from jxc_kcpd where pd_status=0")),
              QStringList{QStringLiteral("PD24031210002 2024-03-12")});
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn from jxc_kcpdsp where gl_djh=?"),
                       {QStringLiteral("PD24031210002")}),
              QStringList{QStringLiteral("G2")});
    EXPECT_TRUE(prompt.texts().isEmpty());

    // An audited document is not re-dated.
    EXPECT_EQ(redateDocument(listed(kAudited), QStringLiteral("2024-03-06"), prompt), QString());
}

TEST_F(ModiDateTest, PendingCountCannotMoveBeforeAnotherCountOrBusiness) {
    const QStringList before = snapshot();
    // The 1st is before the audited count of the 5th, so the move is refused and the snapshot
    // shows nothing was written.
    EXPECT_EQ(redateDocument(listed(kPending), QStringLiteral("2024-03-01"), prompt), QString());
    EXPECT_EQ(prompt.last(), QStringLiteral("在【2024-03-01】日期之后已有盘点单，不能再次盘点！"));
    EXPECT_EQ(snapshot(), before);

    // After the audited count, but before a sale of the counted goods.
    sell(QStringLiteral("XS24030810001"), QStringLiteral("2024-03-08"), QStringLiteral("G2"), 1);
    // The 7th is after the audit but before the sale of the counted G2 on the 8th, so it is
    // refused. The 8th itself is accepted, so a sale on the new date does not block it.
    EXPECT_EQ(redateDocument(listed(kPending), QStringLiteral("2024-03-07"), prompt), QString());
    EXPECT_EQ(prompt.last(),
              QStringLiteral("在【2024-03-07】日期之后盘点的商品已发生业务，不能盘点！"));
    EXPECT_EQ(redateDocument(listed(kPending), QStringLiteral("2024-03-08"), prompt),
              QStringLiteral("PD24030810001"));
}

TEST_F(ModiDateTest, EveryStockDocumentKindIsRedatedByItsTables) {
    struct Kind {
        const char* number;
        const char* header;
        const char* lines;
        const char* date;
        const char* status;
    };
    const Kind kinds[] = {
        {"DB24031010001", "jxc_kcdbd", "jxc_dbsp", "db_dbrq", "db_status"},
        {"BS24031010001", "jxc_bsd", "jxc_bssp", "bs_bsrq", "bs_status"},
        {"BY24031010001", "jxc_byd", "jxc_bysp", "by_byrq", "by_status"},
    };
    for (const Kind& k : kinds) {
        const QString number = QString::fromLatin1(k.number);
        const QString header = QString::fromLatin1(k.header);
        const QString lines = QString::fromLatin1(k.lines);
        SCOPED_TRACE(k.number);
        // Each kind's header gets status 0 and the 10th in its own date column. Its line belongs
        // to another operator, so the move does not depend on who owns the lines.
        execSql(QStringLiteral("insert into %1 (gl_djh,%2,%3,a_name) values (?,'2024-03-10',0,"
                               "'admin')")
                    .arg(header, QString::fromLatin1(k.date), QString::fromLatin1(k.status)),
                {number});
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,a_name) values (?,'G1','other')")
                    .arg(lines),
                {number});
        EXPECT_TRUE(isRedatable(number));
        // The number keeps its two-letter prefix and takes the first serial of the 1st, for
        // example DB24031010001 becomes DB24030110001.
        const QString moved = number.left(2) + QStringLiteral("24030110001");
        EXPECT_EQ(redateDocument(listed(number, header), QStringLiteral("2024-03-01"), prompt),
                  moved);
        EXPECT_EQ(numbers(header), QStringList{moved});
        EXPECT_EQ(numbers(lines), QStringList{moved});
    }
    // A receipt number is not one of the re-datable kinds.
    EXPECT_FALSE(isRedatable(QStringLiteral("CJ24030110001")));
}
