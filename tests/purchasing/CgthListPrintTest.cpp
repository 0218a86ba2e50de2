/*
 * Builds one audited and one pending purchase return on top of an audited receipt, then prints
 * each shipped list template of the return window from the rows its query yields. SetUp saves both
 * returns through saveReturn and audits the first. For each list, the test runs its SQL with a
 * bind list and binds the single row, plus the window's variables, into report data. It then
 * prepares the template and checks the printed texts, then repeats with the amount fields hidden.
 */
#include "ReceiptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocPrint.h"
#include "documents/DocSave.h"
#include "platform/widgets/report/ReportEngine.h"
#include "purchasing/CgjhLogic.h"
#include "purchasing/CgthLogic.h"
#include "support/widgets/ReportTestSupport.h"

#include <functional>

namespace {

// An audited receipt of 10 × G1 and 5 × G2; then an audited return of 4 × G1 at 10 and a
// pending one of 3 × G2 at 20.
class CgthListPrintTest : public AuditedReceiptTest {
protected:
    void SetUp() override {
        AuditedReceiptTest::SetUp();
        // Stop here if the base receipt failed, since both returns draw on its stock.
        ASSERT_FALSE(HasFatalFailure());
        audited = saveReturn(QStringLiteral("G1"), 4, 10);
        ASSERT_FALSE(audited.isEmpty());
        ASSERT_EQ(checkReturn(auditedId, prompt), audited);
        // saveReturn overwrites auditedId, so this must follow the audit above; afterwards
        // auditedId holds the pending return's header id.
        pending = saveReturn(QStringLiteral("G2"), 3, 20);
        ASSERT_FALSE(pending.isEmpty());
        // Drops the prompts recorded by the saves and the audit, so each test starts with none.
        prompt.clear();
    }

    // Reserves a number for today, enters one line, answers Yes to every question and saves with
    // nothing paid back. It stores the header id in auditedId and returns the number, or an empty
    // string when the save fails.
    QString saveReturn(const QString& goods, double qty, double price) {
        const QString no = takeWindowNumber(cgthKind(), QString(), today());
        enterLine(cgthKind(), no, goods, qty, price);
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        const SaveResult r = saveDocument(cgthKind(), returnInput(no, 0), prompt);
        auditedId = r.headerId;
        return r.saved ? r.number : QString();
    }

    QString audited;
    qint64 auditedId = 0;
    QString pending;
};

} // namespace

// Each list template of the return window lays out the rows its list hands over, with the
// window's variables, leaving no field or variable unresolved.
TEST_F(CgthListPrintTest, ReturnListTemplatesRenderTheirLists) {
    const QString from = QStringLiteral("2000-01-01");
    // The upper bound carries a time, so a return dated today at any hour still falls inside; the
    // period variables carry dates only.
    const QString to = QStringLiteral("9999-12-31 23:59:59");
    const QHash<QString, QString> period{{QStringLiteral("date1"), QStringLiteral("2000-01-01")},
                                         {QStringLiteral("date2"), QStringLiteral("9999-12-31")}};
    QHash<QString, QString> documents = period;
    documents.insert(QStringLiteral("bTitle"), QString());
    // Each view's query runs over the whole period with no further filter; from and to are
    // captured by reference and read when the case runs.
    const auto query = [&](DocView view) {
        return
            [view, &from, &to](QVariantList& b) { return returnQuerySql(view, {}, from, to, b); };
    };
    struct Case {
        const char* name;
        std::function<QString(QVariantList&)> sql;
        QHash<QString, QString> variables;
        QString number; // the return the list shows
        QStringList shown;
    };
    const QString periodLine = QStringLiteral("查询时间：2000-01-01 至 9999-12-31");
    const QList<Case> cases{
        {"cgthdsh",
         [](QVariantList& b) { return pendingReturnsSql({}, {}, b); },
         {{QStringLiteral("comName"), QStringLiteral("测试公司")}},
         pending,
         {QStringLiteral("待审核采购退货单"), QStringLiteral("测试公司"),
          QStringLiteral("普通供货商")}},
        {"cgthdjb",
         query(DocView::Documents),
         documents,
         audited,
         {QStringLiteral("采购退货单据表"), periodLine, QStringLiteral("40.00")}},
        {"cgthhzb",
         query(DocView::Summary),
         period,
         {},
         {QStringLiteral("采购退货汇总表"), periodLine, QStringLiteral("商品G1"),
          QStringLiteral("4"), QStringLiteral("40.00")}},
        {"cgthmxb",
         query(DocView::Details),
         period,
         audited,
         {QStringLiteral("采购退货明细表"), periodLine, QStringLiteral("商品G1"),
          QStringLiteral("10.00"), QStringLiteral("4"), QStringLiteral("40.00")}},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        QVariantList binds;
        const QString sql = c.sql(binds);
        const ReportTable rows = reportRows(sql, binds);
        // Each list must yield one row: the pending list shows only the pending return, the other
        // views only the audited one.
        ASSERT_EQ(rows.rows.size(), 1) << c.name;
        ReportData data;
        bindList(data, name, rows, c.variables, {}, true);
        const PreparedReport r = prepareReport(shippedTemplate(name), data);
        EXPECT_TRUE(r.problems.isEmpty()) << c.name << ": " << r.problems.join('\n').toStdString();
        const QStringList shown = reportTexts(r);
        // The summary case has no number because its row is per goods, not per return.
        if (!c.number.isEmpty()) {
            EXPECT_TRUE(shown.contains(c.number)) << c.name;
        }
        for (const QString& s : c.shown)
            EXPECT_TRUE(shown.contains(s)) << c.name << ": " << s.toStdString();

        // Without the right to see purchase prices the amounts are blanked, the rest prints.
        ReportData hidden;
        bindList(hidden, name, rows, c.variables,
                 {QStringLiteral("th_yfje"), QStringLiteral("th_sfje"), QStringLiteral("wfje"),
                  QStringLiteral("yfje"), QStringLiteral("sfje"), QStringLiteral("gl_dj"),
                  QStringLiteral("zje")},
                 false);
        const PreparedReport h = prepareReport(shippedTemplate(name), hidden);
        EXPECT_TRUE(h.problems.isEmpty()) << c.name << ": " << h.problems.join('\n').toStdString();
        // 40.00 is the audited return's amount (4 × 10), so its absence shows the amounts were
        // blanked.
        EXPECT_FALSE(reportTexts(h).contains(QStringLiteral("40.00"))) << c.name;
    }
}
