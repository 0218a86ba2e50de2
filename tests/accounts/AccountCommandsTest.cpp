/*
 * Tests the accounts commands and their report templates against the database set up by
 * AccountsTest. The first test drives a CommandRunner with the registered windows and a role whose
 * rights columns it rewrites. It checks that each command is refused without its right and opens
 * its window with it. The second test adds receivable and payable entries, binds them into
 * vouchers, registration lists and a ledger detail, and prepares the shipped XML templates. It
 * expects no problems and certain texts. The helpers read templates from JXC_SOURCE_DIR and search
 * prepared pages for an exact item text.
 */
#include "AccountsTestSupport.h"

#include "accounts/LedgerReportLogic.h"
#include "accounts/RegistrationLogic.h"
#include "app/CommandRunner.h"
#include "app/WindowRegistry.h"
#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"

#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportXml.h"
#include <QSqlRecord>

#include <QDialog>

namespace {

class AccountCommandsTest : public AccountsTest {};

// Reads a shipped template from the source tree.
ReportTemplate shipped(const QString& name) {
    ReportTemplate t;
    QString error;
    // A read failure is only an expectation, so the test carries on with the empty template and
    // prints the error text.
    EXPECT_TRUE(readReportTemplate(QStringLiteral(JXC_SOURCE_DIR "/resources/report/") + name +
                                       QStringLiteral(".xml"),
                                   t, error))
        << error.toStdString();
    return t;
}

bool hasText(const PreparedReport& r, const QString& text) {
    for (const PreparedPage& page : r.pages)
        for (const PreparedItem& it : page.items)
            if (it.object.text == text)
                return true;
    return false;
}

} // namespace

// The accounts commands open their windows with their rights and refuse without them.
TEST_F(AccountCommandsTest, CommandsOpenTheWindowsWithTheirRights) {
    struct Case {
        const char *command, *window, *column;
        // The 1-based character of the role's rights string in column that grants this command.
        int position;
        const char* caption;
    };
    const Case cases[] = {
        {"btn_Menu8_Btn1", "F_Yskdj", "wlzk", 1, "应收款登记"},
        {"btn_Menu8_Btn2", "F_Ysksk", "wlzk", 2, "收款登记"},
        {"btn_Menu8_Btn3", "F_Yskgl", "wlzk", 3, "应收款管理"},
        {"btn_Menu8_Btn4", "F_Yfkdj", "wlzk", 4, "应付款登记"},
        {"btn_Menu8_Btn5", "F_Yfkfk", "wlzk", 5, "付款登记"},
        {"btn_Menu8_Btn6", "F_Yfkgl", "wlzk", 6, "应付款管理"},
        {"btn_Menu1_RightA", "F_Nzjs", "qtcz", 17, "数据结算"},
    };
    QWidget parent;
    CommandRunner runner(prompt, &parent);
    registerWindows(runner);
    QStringList shown;
    // Showing is replaced by recording the title, so no dialog appears and the last entry is the
    // window just opened.
    runner.setShowWindow([&shown](QDialog* d) { shown << d->windowTitle(); });
    // Every rights column starts empty; assigning roleSn makes this role the current one.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                           "values ('200001','会计','','','','','','','')"));
    roleSn = QStringLiteral("200001");
    for (const Case& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        EXPECT_TRUE(runner.isAvailable(QString::fromLatin1(c.command))) << c.command;
        // An empty rights column must refuse the command.
        execSql(QStringLiteral("update jxc_role set %1='' where r_sn='200001'").arg(column));
        EXPECT_EQ(runner.run(QString::fromLatin1(c.command)), CommandRunner::Outcome::Refused);
        // Position 3, for example, gives 00100000000000000000, so only this command's flag is set.
        QString rights(20, QLatin1Char('0'));
        rights[c.position - 1] = QLatin1Char('1');
        execSql(QStringLiteral("update jxc_role set %1=? where r_sn='200001'").arg(column),
                {rights});
        EXPECT_EQ(runner.run(QString::fromLatin1(c.command)), CommandRunner::Outcome::Opened);
        // value() at the last index returns an empty string if nothing was shown, and the test
        // then fails on the caption.
        EXPECT_EQ(shown.value(shown.size() - 1), QString::fromUtf8(c.caption)) << c.command;
    }
    // Each window is made once and kept.
    QDialog* first = runner.windowInstance(QStringLiteral("F_Yskdj"));
    // The run repeats the first case's command after the loop, so the instance it made must be
    // reused.
    runner.run(QStringLiteral("btn_Menu8_Btn1"));
    EXPECT_EQ(runner.windowInstance(QStringLiteral("F_Yskdj")), first);
}

// The shipped lists and vouchers lay out the data the windows bind, with their totals.
TEST_F(AccountCommandsTest, TemplatesLayOutTheirData) {
    // The receivable and receipt are audited, while the payable and payment are only entered.
    addAudited(receivableKind(), QStringLiteral("100002"), QStringLiteral("2024-01-05"), 100);
    const QString receipt =
        addAudited(receiptKind(), QStringLiteral("100002"), QStringLiteral("2024-01-06"), 30.5);
    const QString payable =
        addEntry(payableKind(), QStringLiteral("100002"), QStringLiteral("2024-01-07"), 12);
    addEntry(paymentKind(), QStringLiteral("100002"), QStringLiteral("2024-01-08"), 2);
    // Vouchers.
    for (const auto& [kind, number, title] : {std::tuple{&receiptKind(), receipt, "客户收款单"},
                                              std::tuple{&payableKind(), payable, "欠款单"}}) {
        ReportData data;
        ASSERT_TRUE(bindVoucher(data, *kind, number));
        const PreparedReport r = prepareReport(shipped(kind->voucherTemplate), data);
        EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(hasText(r, QString::fromUtf8(title)));
        EXPECT_TRUE(hasText(r, QStringLiteral("单据编号：") + number));
    }
    // The registration lists and the ledger reports over their statements.
    const auto table = [](const QString& sql, const QVariantList& binds) {
        ReportTable t;
        const QList<QSqlRecord> rows = selectRecords(sql, binds);
        if (!rows.isEmpty())
            for (int i = 0; i < rows.first().count(); ++i)
                t.columns << rows.first().fieldName(i);
        for (const QSqlRecord& r : rows) {
            QVariantList values;
            for (int i = 0; i < r.count(); ++i)
                values << r.value(i);
            t.rows << values;
        }
        return t;
    };
    RegistrationFilter rf;
    // This range covers all four entries.
    rf.from = QStringLiteral("2024-01-01");
    rf.to = QStringLiteral("2024-01-31");
    LedgerFilter lf;
    // The start falls after the receivable of 01-05, so that amount is carried into the detail as
    // its opening figure.
    lf.from = QStringLiteral("2024-01-06");
    lf.to = QStringLiteral("2024-01-31");
    for (const EntryKind* kind :
         {&receivableKind(), &payableKind(), &receiptKind(), &paymentKind()}) {
        QVariantList binds;
        const QString sql = registrationListSql(*kind, rf, binds);
        ReportData data;
        data.setDataset(kind->listTemplate, table(sql, binds));
        data.setVariable(QStringLiteral("date1"), rf.from);
        data.setVariable(QStringLiteral("date2"), rf.to);
        const PreparedReport r = prepareReport(shipped(kind->listTemplate), data);
        EXPECT_TRUE(r.problems.isEmpty()) << kind->listTemplate.toStdString();
        EXPECT_TRUE(hasText(r, QStringLiteral("查询时间：2024-01-01 至 2024-01-31")));
    }
    {
        QVariantList binds;
        const QString sql = ledgerDetailSql(receivableReport(), lf, binds);
        ReportData data;
        data.setDataset(QStringLiteral("yskmxb"), table(sql, binds));
        data.setVariable(QStringLiteral("date1"), lf.from);
        data.setVariable(QStringLiteral("date2"), lf.to);
        const PreparedReport r = prepareReport(shipped(QStringLiteral("yskmxb")), data);
        EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(hasText(r, QStringLiteral("应收款明细表")));
        EXPECT_TRUE(hasText(r, QStringLiteral("100.00"))); // the opening row's 期初应收
        EXPECT_TRUE(hasText(r, QStringLiteral("30.50")));  // 本期已收
    }
    // These three templates are checked only for a master band bound to a dataset of their own
    // name.
    for (const char* name : {"yfkmxb", "yskglhzb", "yfkglhzb"}) {
        const ReportTemplate t = shipped(QString::fromLatin1(name));
        // ASSERT_NE stops the test before the null band would be dereferenced.
        ASSERT_NE(t.band(BandKind::MasterData), nullptr) << name;
        EXPECT_EQ(t.band(BandKind::MasterData)->dataset, QString::fromLatin1(name));
    }
}
