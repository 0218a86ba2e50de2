/*
 * Tests printing a stocktake and its list views. A stocktake is counted and saved through the test
 * helpers, bound into ReportData, and prepared against a shipped template; the test then checks
 * the rendered texts and the print log entry. The same document is bound again with
 * canSeePurchasePrice off, to check that amounts become null while quantity differences stay. The
 * second test prints the pending list before audit and the two query views after it.
 */
#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocPrint.h"
#include "engine/Parameters.h"
#include "stock/KcpdAudit.h"
#include "stock/KcpdLogic.h"
#include "stock/KcpdQueries.h"
#include "support/widgets/ReportTestSupport.h"

#include <utility>

namespace {

// The number both tests count and save under.
const QString kCount = QStringLiteral("PD24030510001");

} // namespace

// A saved stocktake prints its header, lines and totals; without the right to see purchase
// prices its costs and amounts never reach the report.
TEST_F(StocktakeTest, PrintedStocktakeCarriesItsCountsAndHeader) {
    // G1 is counted 12 and G2 7 against 10 on the books for each.
    receiveG1G2();
    countLine(kCount, QStringLiteral("G1"), 12);
    countLine(kCount, QStringLiteral("G2"), 7);
    ASSERT_EQ(saveCount(kCount, QStringLiteral("2024-03-05")), kCount);
    ReportData data;
    bindDocument(data, kcpdKind(), kCount, nullptr);
    const PreparedReport page = prepareReport(shippedTemplate(QStringLiteral("kcpdd")), data);
    EXPECT_TRUE(page.problems.isEmpty()) << page.problems.join('\n').toStdString();
    const QStringList shown = reportTexts(page);
    // "-3" is G2's difference (7 − 10) and "-24.00" its amount at 8. "-14.00" is the total: G1's
    // +2 at 5 gives 10, and 10 − 24 = −14.
    for (const QString& text :
         {QStringLiteral("库存盘点单"), QStringLiteral("盘点日期：2024-03-05"),
          QStringLiteral("单据编号：") + kCount, QStringLiteral("商品G1"), QStringLiteral("-3"),
          QStringLiteral("-24.00"), QStringLiteral("-14.00"), QStringLiteral("备注：月末盘点")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    // Preparing the print writes a log entry.
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("打印库存盘点单"));

    // With this flag off, the rebound lines dataset keeps the quantity difference (cysl) but
    // carries no amount.
    canSeePurchasePrice = false;
    ReportData hidden;
    bindDocument(hidden, kcpdKind(), kCount, nullptr);
    const ReportTable* lines = hidden.dataset(QStringLiteral("frxDBDataset1"));
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->value(0, QStringLiteral("pd_zje")).isNull());
    EXPECT_EQ(lines->value(0, QStringLiteral("cysl")).toDouble(), -3);
}

// The pending list and the two query views print through their templates.
TEST_F(StocktakeTest, ListTemplatesPrintTheirLists) {
    receiveG1G2();
    countLine(kCount, QStringLiteral("G1"), 12);
    ASSERT_EQ(saveCount(kCount, QStringLiteral("2024-03-05")), kCount);
    // Runs the list query, expects the single stocktake row, binds it with the company and period
    // parameters and the price column names, and checks that the rendered page shows the number.
    const auto print = [](const QString& name, const QString& sql, const QVariantList& binds) {
        SCOPED_TRACE(name.toStdString());
        const ReportTable rows = reportRows(sql, binds);
        EXPECT_EQ(rows.rows.size(), 1);
        ReportData d;
        bindList(d, name, rows,
                 {{QStringLiteral("comName"), QStringLiteral("测试公司")},
                  {QStringLiteral("date1"), QStringLiteral("2024-03-01")},
                  {QStringLiteral("date2"), QStringLiteral("2024-03-31")}},
                 {QStringLiteral("pd_dj"), QStringLiteral("pd_zje")}, true);
        const PreparedReport r = prepareReport(shippedTemplate(name), d);
        EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join('\n').toStdString();
        EXPECT_TRUE(reportTexts(r).contains(kCount));
    };
    QVariantList binds;
    // Before audit the stocktake appears only in the pending list.
    print(QStringLiteral("kcpddsh"), pendingStocktakesSql({}, binds), binds);
    // After audit it appears in both query views; Details has one row because the stocktake has
    // only the G1 line.
    ASSERT_TRUE(auditPendingStocktake(kCount));
    for (const auto& [view, name] :
         {std::pair{DocView::Documents, "kcpddjb"}, std::pair{DocView::Details, "kcpdmxb"}}) {
        QVariantList b;
        const QString sql = stocktakeQuerySql(view, {}, QStringLiteral("2024-03-01"),
                                              QStringLiteral("2024-03-31 23:59:59"), b);
        print(QString::fromLatin1(name), sql, b);
    }
}
