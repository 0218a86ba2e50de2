#include "support/ReturnRefunds.h"

#include "dataaccess/DataAccess.h"
#include "platform/Prompt.h"
#include "support/AccountSetFixture.h"

#include <gtest/gtest.h>

QString expectNegativeRefundRefused(const ReturnRefundPaths& paths, ScriptedPrompt& prompt) {
    const QStringList negative{QStringLiteral("实收金额不能为负数，请修改实收金额！")};
    const auto picture = [&paths] {
        return paths.tables() + rowTexts(QStringLiteral("select * from jxc_djyl order by id"));
    };
    for (bool auditOnSave : {false, true}) {
        SCOPED_TRACE(auditOnSave);
        paths.setAuditOnSave(auditOnSave);
        const QString no = paths.enterReturn();
        const QStringList before = picture();
        prompt.clear();
        EXPECT_EQ(paths.save(no, -5), 0);
        EXPECT_EQ(prompt.texts(), negative);
        EXPECT_EQ(picture(), before);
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

    execSql(QStringLiteral("update %1 set th_sfje=5 where id=?").arg(paths.headerTable), {saved});
    const QStringList stored = picture();
    prompt.clear();
    EXPECT_EQ(paths.audit(saved), QString());
    EXPECT_EQ(prompt.texts(), negative);
    EXPECT_EQ(picture(), stored);

    return paths.auditDialog(saved, 5);
}
