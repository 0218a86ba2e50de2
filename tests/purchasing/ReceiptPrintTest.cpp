/*
 * Prints a purchase receipt and the receipt list reports from shipped templates, checking that the
 * bound data reaches the rendered page and the exported PDF. The first test binds an unsaved
 * receipt through explicit header variables, then saves it and binds it again with no variables
 * after purchase prices are hidden. The second test binds rows from the pending-receipts query,
 * then audits the receipt and binds each of the three query views. Every report goes through
 * bindDocument or bindList, then prepareReport on a shipped template, then text or PDF checks.
 */
#include "ReceiptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocPrint.h"
#include "engine/Parameters.h"
#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportExport.h"
#include "purchasing/CgjhLogic.h"
#include "support/widgets/ReportTestSupport.h"

using ReceiptPrintTest = ReceiptTest;

TEST_F(ReceiptPrintTest, PrintedReceiptCarriesLinesAndHeader) {
    const QString no = reserve();
    // G1 is 2 × 10 = 20 and G2 is 1 × 20 = 20, so the lines add up to the due of 40 that is set
    // below.
    enterLine(no, QStringLiteral("G1"), 2, 10);
    enterLine(no, QStringLiteral("G2"), 1, 20);
    ReportData unsaved;
    UnsavedReceipt r;
    r.supplierName = QStringLiteral("普通供货商");
    r.supplierSn = QStringLiteral("100001");
    r.warehouseName = QStringLiteral("主仓库");
    r.date = today();
    r.due = 40;
    r.paid = 40;
    const QHash<QString, QString> variables = unsavedReceiptVariables(r);
    // The variables map stands in for the header of a receipt that is not saved yet, so the
    // supplier, warehouse and amounts come from r rather than from the database.
    bindDocument(unsaved, cgjhKind(), no, &variables);
    // The due of 40 must come out as the capitalised written amount that the template prints after
    // its label.
    EXPECT_EQ(unsaved.variable(QStringLiteral("yf")), QStringLiteral("肆拾元整"));
    const PreparedReport page = prepareReport(shippedTemplate(QStringLiteral("cgjh")), unsaved);
    EXPECT_TRUE(page.problems.isEmpty()) << page.problems.join('\n').toStdString();
    const QStringList shown = reportTexts(page);
    EXPECT_TRUE(shown.contains(QStringLiteral("供货商：普通供货商")));
    EXPECT_TRUE(shown.contains(QStringLiteral("商品G2")));
    EXPECT_TRUE(shown.contains(QStringLiteral("应付金额(大写)：肆拾元整")));
    QString error;
    EXPECT_TRUE(exportReportPdf(page, dataFile(QStringLiteral("cgjh.pdf")), error))
        << error.toStdString();
    // By the time the PDF is exported, the newest log row must record the print of a purchase
    // receipt.
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("打印采购进货单"));

    // Without the right to see purchase prices, prices and amounts never reach the report.
    canSeePurchasePrice = false;
    ReportData hidden;
    // Saving first lets the second binding read the header from the database; the null variables
    // map means no unsaved values are supplied.
    save(no, 40, 0);
    bindDocument(hidden, cgjhKind(), no, nullptr);
    const ReportTable* lines = hidden.dataset(QStringLiteral("frxDBDataset1"));
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->rows.size(), 2);
    EXPECT_TRUE(lines->value(0, QStringLiteral("jh_dj")).isNull());
    EXPECT_TRUE(lines->value(1, QStringLiteral("jh_zje")).isNull());
    // Quantity is still bound while price and amount are nulled; row 1 is G2, entered with
    // quantity 1.
    EXPECT_EQ(lines->value(1, QStringLiteral("jh_sl")).toDouble(), 1);
    EXPECT_EQ(hidden.variable(QStringLiteral("xxyf")), QString());
    EXPECT_EQ(hidden.variable(QStringLiteral("ghsName")), QStringLiteral("普通供货商"));
}

// The four list templates lay out their lists with the period and the totals.
TEST_F(ReceiptPrintTest, ListTemplatesPrintTheirLists) {
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 2, 10);
    // One line of 2 × 10 gives a due of 20, all paid, and the receipt stays unaudited for now.
    const qint64 id = save(no, 20, 0);
    QVariantList binds;
    // Empty filters on the pending query leave this receipt as its only row.
    const QString pending = pendingReceiptsSql({}, {}, binds);
    const ReportTable rows = reportRows(pending, binds);
    ASSERT_EQ(rows.rows.size(), 1);
    ReportData data;
    bindList(data, QStringLiteral("cgjhdsh"), rows,
             {{QStringLiteral("comName"), QStringLiteral("测试公司")}},
             {QStringLiteral("j_yfje"), QStringLiteral("j_sfje")}, false);
    PreparedReport r = prepareReport(shippedTemplate(QStringLiteral("cgjhdsh")), data);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join('\n').toStdString();
    EXPECT_TRUE(reportTexts(r).contains(no));
    EXPECT_TRUE(reportTexts(r).contains(QStringLiteral("测试公司")));
    EXPECT_FALSE(reportTexts(r).contains(QStringLiteral("20.00"))); // amounts blanked

    // After auditing, each of the three query views below must find exactly this receipt over the
    // all-time period.
    checkDj(id);
    for (const auto& [view, name] :
         {std::pair{DocView::Documents, "cgjhdjb"}, std::pair{DocView::Summary, "cgjhhzb"},
          std::pair{DocView::Details, "cgjhmxb"}}) {
        QVariantList b;
        // The end bound carries the last second of the day, so a receipt dated on the final day
        // still falls inside the period.
        const QString sql = receiptQuerySql(view, {}, QStringLiteral("2000-01-01"),
                                            QStringLiteral("9999-12-31 23:59:59"), b);
        const ReportTable t = reportRows(sql, b);
        EXPECT_EQ(t.rows.size(), 1) << name;
        ReportData d;
        bindList(d, QString::fromLatin1(name), t,
                 {{QStringLiteral("date1"), QStringLiteral("2000-01-01")},
                  {QStringLiteral("date2"), QStringLiteral("9999-12-31")},
                  {QStringLiteral("bTitle"), QStringLiteral("供货商采购业务单据表")}},
                 {}, true);
        const PreparedReport p = prepareReport(shippedTemplate(QString::fromLatin1(name)), d);
        EXPECT_TRUE(p.problems.isEmpty()) << name << p.problems.join('\n').toStdString();
        EXPECT_TRUE(reportTexts(p).contains(QStringLiteral("20.00"))) << name;
        EXPECT_TRUE(reportTexts(p).contains(QStringLiteral("查询时间：2000-01-01 至 9999-12-31")))
            << name;
    }
}
