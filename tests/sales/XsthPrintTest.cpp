/*
 * Checks what a customer return hands to the report engine and what the shipped templates make of
 * it. The first test binds one return twice. Unsaved, it is bound from values typed in the entry
 * tab. Saved, it is bound from its stored header. It then checks the texts the template lays out
 * and what is hidden when the operator may not see sales prices. The second test feeds each list
 * template of the return window the rows from its own query. It needs exactly one row per list and
 * checks that the rendered page resolves every field.
 */
#include "XsthTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocPrint.h"
#include "engine/Parameters.h"
#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportExport.h"
#include "sales/XsthLogic.h"
#include "support/widgets/ReportTestSupport.h"

#include <functional>

using CustomerReturnPrintTest = CustomerReturnTest;

// The unsaved return prints from the entry tab's values, the saved one from its header: the
// customer, the amounts positive and in words, the customer's balance before and after.
TEST_F(CustomerReturnPrintTest, PrintedReturnCarriesLinesAndHeader) {
    const QString no = reserveReturn();
    returnLine(no, QStringLiteral("G1"), 2, 15);
    returnLine(no, QStringLiteral("G2"), 1, 25);
    // The entry tab's values. The due is text as the tab shows it: 2 × 15 + 1 × 25 = 55.00. The
    // refund is 5.
    UnsavedCustomerReturn r;
    r.customerSn = QStringLiteral("100001");
    // The surrounding spaces are kept on purpose, so the check on khName shows the name is
    // trimmed.
    r.customerName = QStringLiteral(" 普通客户 ");
    r.warehouseName = QStringLiteral("主仓库");
    r.date = today();
    r.handlerName = QStringLiteral("默认员工");
    r.dueText = QStringLiteral("55.00");
    r.refund = 5;
    const QHash<QString, QString> variables = unsavedCustomerReturnVariables(r);
    EXPECT_EQ(variables.value(QStringLiteral("khName")), QStringLiteral("普通客户"));
    // The balance after the return is the balance before, less the due, plus the refund: 190 − 55
    // + 5 = 140.
    EXPECT_EQ(variables.value(QStringLiteral("khqk")), QStringLiteral("190"));
    EXPECT_EQ(variables.value(QStringLiteral("ljqkje")), QStringLiteral("140"));
    ReportData unsaved;
    // With a variables hash the document is bound from those values. With nullptr, as below, the
    // header stored for the number is read instead.
    bindDocument(unsaved, xsthKind(), no, &variables);
    const PreparedReport page = prepareReport(shippedTemplate(QStringLiteral("xsth")), unsaved);
    EXPECT_TRUE(page.problems.isEmpty()) << page.problems.join('\n').toStdString();
    const QStringList shown = reportTexts(page);
    for (const QString& s :
         {QStringLiteral("客户：普通客户"), QStringLiteral("商品G2"),
          QStringLiteral("应退金额(大写)：伍拾伍元整"), QStringLiteral("实退金额(大写)：伍元整")})
        EXPECT_TRUE(shown.contains(s)) << s.toStdString() << "\n" << shown.join('|').toStdString();
    QString error;
    // Exporting proves the prepared page renders to a file. By then the print has left its entry
    // in the log.
    EXPECT_TRUE(exportReportPdf(page, dataFile(QStringLiteral("xsth.pdf")), error))
        << error.toStdString();
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("打印顾客退货单"));

    // Saved: the header's amounts show positive; without the right to see sales prices they
    // never reach the report.
    const SaveResult saved = saveReturn(no, 5);
    ASSERT_TRUE(saved.saved);
    ReportData stored;
    bindDocument(stored, xsthKind(), no, nullptr);
    EXPECT_EQ(stored.variable(QStringLiteral("yf")), QStringLiteral("伍拾伍元整"));
    EXPECT_EQ(stored.variable(QStringLiteral("ljqkje")), QStringLiteral("140"));
    // This global governs every bind after it. It is set back to true at the end so the tests that
    // follow see prices again.
    canSeeSalesPrice = false;
    ReportData hidden;
    bindDocument(hidden, xsthKind(), no, nullptr);
    const ReportTable* lines = hidden.dataset(QStringLiteral("frxDBDataset1"));
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->rows.size(), 2);
    // Price and amount columns come back null rather than zero, so the template shows nothing for
    // them.
    EXPECT_TRUE(lines->value(0, QStringLiteral("th_dj")).isNull());
    EXPECT_TRUE(lines->value(1, QStringLiteral("th_zje")).isNull());
    EXPECT_EQ(hidden.variable(QStringLiteral("yf")), QString());
    EXPECT_EQ(hidden.variable(QStringLiteral("khName")), QStringLiteral("普通客户"));
    // The hidden data goes through the xsth4 template, which must still resolve without the price
    // variables.
    const PreparedReport plain = prepareReport(shippedTemplate(QStringLiteral("xsth4")), hidden);
    EXPECT_TRUE(plain.problems.isEmpty()) << plain.problems.join('\n').toStdString();
    canSeeSalesPrice = true;
}

// Each list template of the return window lays out the rows its list hands over, with the
// window's variables, leaving no field or variable unresolved.
TEST_F(CustomerReturnPrintTest, ReturnListTemplatesRenderTheirLists) {
    // One audited return (4 × 15 = 60) and one pending return (3 × 25 = 75). The pending list sees
    // only the pending one and the query views only the audited one, so each list yields the
    // single row asserted below.
    const QString audited = reserveReturn();
    returnLine(audited, QStringLiteral("G1"), 4, 15);
    const SaveResult a = saveReturn(audited, 0);
    ASSERT_EQ(checkCustomerReturn(a.headerId, prompt), audited);
    const QString pending = reserveReturn();
    returnLine(pending, QStringLiteral("G2"), 3, 25);
    ASSERT_TRUE(saveReturn(pending, 0).saved);

    const QString from = QStringLiteral("2000-01-01");
    // The upper bound carries a time so that returns stamped later on the last day still fall in
    // the range.
    const QString to = QStringLiteral("9999-12-31 23:59:59");
    // These are the dates the templates print in their period line. They are separate from the
    // bounds passed to the query.
    const QHash<QString, QString> period{{QStringLiteral("date1"), QStringLiteral("2000-01-01")},
                                         {QStringLiteral("date2"), QStringLiteral("9999-12-31")}};
    // Each call makes a query builder for one view. The builder takes the view by value and the
    // bounds by reference, which is sound because they outlive the loop.
    const auto query = [&](DocView view) {
        return [view, &from, &to](QVariantList& b) {
            return customerReturnQuerySql(view, {}, from, to, b);
        };
    };
    struct Case {
        const char* name;
        std::function<QString(QVariantList&)> sql;
        QHash<QString, QString> variables;
        QStringList shown;
    };
    const QString periodLine = QStringLiteral("查询时间：2000-01-01 至 9999-12-31");
    const QList<Case> cases{
        {"xsthdsh",
         [](QVariantList& b) { return pendingCustomerReturnsSql({}, {}, b); },
         {{QStringLiteral("comName"), QStringLiteral("测试公司")}},
         {QStringLiteral("待审核顾客退货单"), QStringLiteral("测试公司"), pending,
          QStringLiteral("普通客户"), QStringLiteral("-75.00")}},
        {"xsthdjb",
         query(DocView::Documents),
         period,
         {QStringLiteral("顾客退货单据表"), periodLine, audited, QStringLiteral("60.00")}},
        {"xsthhzb",
         query(DocView::Summary),
         period,
         {QStringLiteral("顾客退货汇总表"), periodLine, QStringLiteral("商品G1"),
          QStringLiteral("4"), QStringLiteral("60.00")}},
        {"xsthmxb",
         query(DocView::Details),
         period,
         {QStringLiteral("顾客退货明细表"), periodLine, audited, QStringLiteral("商品G1"),
          QStringLiteral("15.00"), QStringLiteral("4"), QStringLiteral("60.00")}},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        QVariantList binds;
        const QString sql = c.sql(binds);
        const ReportTable rows = reportRows(sql, binds);
        ASSERT_EQ(rows.rows.size(), 1) << c.name;
        ReportData data;
        // The list is bound under the template's own name, together with the window variables of
        // its case.
        bindList(data, name, rows, c.variables, {}, true);
        const PreparedReport r = prepareReport(shippedTemplate(name), data);
        EXPECT_TRUE(r.problems.isEmpty()) << c.name << ": " << r.problems.join('\n').toStdString();
        const QStringList shown = reportTexts(r);
        for (const QString& s : c.shown)
            EXPECT_TRUE(shown.contains(s)) << c.name << ": " << s.toStdString() << "\n"
                                           << shown.join('|').toStdString();
    }
}
