/*
 * Two shared checks that run on any kind of return through a ReturnRefundPaths bundle of
 * callbacks, with a ScriptedPrompt recording each message. The first check expects a refund of -5
 * to be refused at four places: the save (with audit on save off and on), the audit dialog, and
 * the audit of stored amounts. Each time it expects that exact message alone and an unchanged
 * picture, and it ends by auditing with 5. The second check expects refunds of ±0.004 to pass and
 * to be stored as 0.
 */
#include "support/ReturnRefunds.h"

#include "dataaccess/DataAccess.h"
#include "platform/Prompt.h"
#include "support/AccountSetFixture.h"

#include <gtest/gtest.h>

QString expectNegativeRefundRefused(const ReturnRefundPaths& paths, ScriptedPrompt& prompt) {
    const QStringList negative{QStringLiteral("实收金额不能为负数，请修改实收金额！")};
    // The picture joins the audit's tables with every row of jxc_djyl, so a write to that table
    // also counts as a change.
    const auto picture = [&paths] {
        return paths.tables() + rowTexts(QStringLiteral("select * from jxc_djyl order by id"));
    };
    for (bool auditOnSave : {false, true}) {
        SCOPED_TRACE(auditOnSave);
        paths.setAuditOnSave(auditOnSave);
        const QString no = paths.enterReturn();
        const QStringList before = picture();
        // Clearing the prompt just before each step leaves texts() with that step's messages only.
        prompt.clear();
        EXPECT_EQ(paths.save(no, -5), 0);
        EXPECT_EQ(prompt.texts(), negative);
        EXPECT_EQ(picture(), before);
        // Removes the lines of the refused return, so the next round enters a new one.
        paths.dropLines(no);
    }

    paths.setAuditOnSave(false);
    const qint64 saved = paths.save(paths.enterReturn(), 0);
    EXPECT_NE(saved, 0);
    const QStringList pending = picture();
    prompt.clear();
    EXPECT_EQ(paths.auditDialog(saved, -5), QString());
    EXPECT_EQ(prompt.texts(), negative);
    EXPECT_EQ(picture(), pending);

    // Writes the header's stored refund directly, then audits the stored amounts.
    execSql(QStringLiteral("update %1 set th_sfje=5 where id=?").arg(paths.headerTable), {saved});
    const QStringList stored = picture();
    prompt.clear();
    EXPECT_EQ(paths.audit(saved), QString());
    EXPECT_EQ(prompt.texts(), negative);
    EXPECT_EQ(picture(), stored);

    // The dialog's audit with 5 must post; the caller checks the number it answers.
    return paths.auditDialog(saved, 5);
}

void expectTinyRefundsKeptAsNone(const ReturnRefundPaths& paths, ScriptedPrompt& prompt) {
    // Collects the header's th_sfje and the partner ledger's k_sfje for the header's document
    // number; a refund kept as none gives {0, 0}.
    const auto refunds = [&paths](qint64 headerId) {
        const QString number = getScalar(
            QStringLiteral("select gl_djh from %1 where id=?").arg(paths.headerTable), {headerId});
        return storedNumbers(
                   QStringLiteral("select th_sfje from %1 where id=?").arg(paths.headerTable),
                   {headerId}) +
               storedNumbers(QStringLiteral("select k_sfje from jxc_ysyfk where gl_djh=?"),
                             {number});
    };
    // Looks for the negative-amount wording in any message of the step.
    const auto refused = [&prompt] {
        for (const QString& text : prompt.texts())
            if (text.contains(QStringLiteral("不能为负数")))
                return true;
        return false;
    };
    // At two amount decimals both values round to 0, so neither may be refused.
    for (double refund : {-0.004, 0.004}) {
        SCOPED_TRACE(refund);
        paths.setAuditOnSave(true);
        prompt.clear();
        const qint64 posted = paths.save(paths.enterReturn(), refund);
        // Stops the round when nothing was saved, since the checks below would read header id 0.
        ASSERT_NE(posted, 0);
        EXPECT_FALSE(refused());
        EXPECT_EQ(refunds(posted), QList<double>({0, 0}));

        paths.setAuditOnSave(false);
        const qint64 saved = paths.save(paths.enterReturn(), 0);
        ASSERT_NE(saved, 0);
        prompt.clear();
        EXPECT_FALSE(paths.auditDialog(saved, refund).isEmpty());
        EXPECT_FALSE(refused());
        EXPECT_EQ(refunds(saved), QList<double>({0, 0}));
    }
}
