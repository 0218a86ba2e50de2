/*
 * Checks which dates a settlement closes and that every step refuses them. settle() writes the
 * archive rows that make settledThrough() report kSettled. refusal() rebuilds the exact message
 * each step must give. The document tests add a pending document and check canAudit and
 * documentSettledRefusal. They then force the document's status to 1 and expect postAudited to
 * throw and write nothing, while later dates, or a time on the settlement day, post normally. A
 * purchase posted before the settlement must then refuse unposting.
 */
#include "PostingTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "engine/AuditGuards.h"
#include "engine/SettledPeriod.h"
#include "engine/Unposting.h"

namespace {

// The last settlement date. A date carrying a time on this day, such as "2024-03-03 00:00:00",
// sorts after it and stays open.
const QString kSettled = QStringLiteral("2024-03-03");

// The 14 archive rows of two settlements, the later through kSettled.
void settle() {
    // Both dates get the same 14 rows, and settledThrough() is expected to report the later one,
    // kSettled.
    for (const QString& date : {QStringLiteral("2024-01-31"), kSettled})
        for (int i = 0; i < 14; ++i)
            execSql(QStringLiteral("insert into jxc_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) "
                                   "values ('2024-03-10',?,?,0,0,0)"),
                    {date, QStringLiteral("项目%1").arg(i)});
}

// Builds the exact refusal text from the document date, kSettled and the step's ending, e.g.
// refusal("2024-03-02", "不能修改！") for an Edit.
QString refusal(const QString& date, const QString& ending) {
    return QStringLiteral("单据日期【") + date + QStringLiteral("】在已结算期间内（已结算至") +
           kSettled + QStringLiteral("），") + ending;
}

} // namespace

using SettledPeriodTest = PostingTest;

TEST_F(SettledPeriodTest, DatesOnOrBeforeTheLastSettlementAreClosed) {
    // Before any settlement nothing is closed, not even a date years back.
    EXPECT_EQ(settledThrough(), QString());
    EXPECT_EQ(settledPeriodRefusal(QStringLiteral("2020-01-01"), SettledStep::Save), QString());
    settle();
    EXPECT_EQ(settledThrough(), kSettled);
    struct Case {
        const char* date;
        SettledStep step;
        const char* ending; // nullptr: open
    };
    const Case cases[] = {
        {"2024-01-15", SettledStep::Save, "不能保存！"},
        {"2024-03-02", SettledStep::Edit, "不能修改！"},
        {"2024-03-03", SettledStep::Import, "不能导入！"},
        {"2024-03-03", SettledStep::Audit, "不能审核！"},
        {"2024-03-03", SettledStep::Unaudit, "不能取消审核！"},
        // A time on the settlement day sorts after it, as the settlement left such rows.
        {"2024-03-03 00:00:00", SettledStep::Save, nullptr},
        {"2024-03-04", SettledStep::Audit, nullptr},
        // Opening stock carries no date.
        {"", SettledStep::Save, nullptr},
    };
    // Each case checks the step's message and that inSettledPeriod agrees: the date is closed
    // exactly when the case gives an ending.
    for (const Case& c : cases) {
        const QString date = QString::fromUtf8(c.date);
        SCOPED_TRACE(c.date);
        EXPECT_EQ(settledPeriodRefusal(date, c.step),
                  c.ending ? refusal(date, QString::fromUtf8(c.ending)) : QString());
        EXPECT_EQ(inSettledPeriod(date), c.ending != nullptr);
    }
}

TEST_F(SettledPeriodTest, NumbersCarryTheirDate) {
    EXPECT_EQ(numberDate(QStringLiteral("LY24030210001")), QStringLiteral("2024-03-02"));
    EXPECT_EQ(numberDate(QStringLiteral("SK99123110002")), QStringLiteral("2099-12-31"));
    EXPECT_EQ(numberDate(QStringLiteral("LY24133110001")), QString()); // no month 13
    EXPECT_EQ(numberDate(QString()), QString());
}

// Nothing is audited, posted or un-audited inside the settled period, whatever path leads
// there; the header's own date decides, time and all.
TEST_F(SettledPeriodTest, AuditPostingAndUnauditRefuseTheSettledPeriod) {
    settle();
    struct Case {
        const char* type;
        const char* number;
        const char* date;
        bool closed;
        const char* header;
        const char* status;
    };
    const Case cases[] = {
        {"CJ", "CJ24030210001", "2024-03-02", true, "jxc_jhd", "j_status"},
        {"CT", "CT24030310001", "2024-03-03", true, "jxc_thd", "th_status"},
        {"XS", "XS24030310001", "2024-03-03", true, "jxc_lsxsd", "ls_status"},
        {"XS", "XS24030310002", "2024-03-03 08:00:00", false, "jxc_lsxsd", "ls_status"},
        {"XT", "XT24030410001", "2024-03-04", false, "jxc_xsthd", "th_status"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const QString type = QString::fromLatin1(c.type);
        const QString number = QString::fromLatin1(c.number);
        const QString date = QString::fromLatin1(c.date);
        const QString header = QString::fromLatin1(c.header);
        const QString closed = c.closed ? refusal(date, QStringLiteral("不能审核！")) : QString();
        // The document starts pending at status 0 so the audit checks apply to it; it has one line
        // of G1.
        DocHeader pending{date};
        pending.status = 0;
        addDocument(type, number, pending, {{"G1", 2, 5}});
        // The windows pass the day alone; the header's time counts.
        EXPECT_EQ(canAudit(number, date.left(10)), c.closed ? closed : QStringLiteral("ok"));
        // documentSettledRefusal is given only the number and must still produce the same refusal
        // as canAudit.
        EXPECT_EQ(documentSettledRefusal(number, SettledStep::Audit), closed);

        // The posting refuses by itself, and writes nothing.
        execSql(QStringLiteral("update %1 set %2=1 where gl_djh=?")
                    .arg(header, QString::fromLatin1(c.status)),
                {number});
        // A snapshot of the posting tables, so a refused posting is shown to have written nothing
        // and an allowed one to have changed them.
        const QStringList before = dumpPostingTables(header, number);
        if (c.closed) {
            try {
                postAudited(type, number);
                ADD_FAILURE() << "posted inside the settled period";
            } catch (const DbError& e) {
                EXPECT_EQ(e.message(), closed);
            }
            EXPECT_EQ(dumpPostingTables(header, number), before);
        } else {
            postAudited(type, number);
            EXPECT_NE(dumpPostingTables(header, number), before);
        }
    }

    // A document of the settled period that an older program posted stays posted.
    execSql(QStringLiteral("delete from jxc_nj"));
    // With the archive emptied the period is open, so this purchase posts; settle() then closes
    // 2024-03-01 behind it.
    post(QStringLiteral("CJ"), QStringLiteral("CJ24030110001"), DocHeader{"2024-03-01"},
         {{"G1", 10, 5}});
    settle();
    const QStringList posted =
        dumpPostingTables(QStringLiteral("jxc_jhd"), QStringLiteral("CJ24030110001"));
    prompt.clear();
    // Unposting reports its refusal through the prompt with the unaudit ending rather than by
    // throwing, and the posted rows are compared afterwards.
    EXPECT_EQ(unpostPurchase(QStringLiteral("CJ24030110001"), prompt), UnpostOutcome::Refused);
    EXPECT_EQ(prompt.texts(),
              QStringList{refusal(QStringLiteral("2024-03-01"), QStringLiteral("不能取消审核！"))});
    EXPECT_EQ(dumpPostingTables(QStringLiteral("jxc_jhd"), QStringLiteral("CJ24030110001")),
              posted);
}
