/*
 * Checks that production receipts and rework print through their shipped report templates.
 * Document forms are bound with bindDocument to one saved number, and list forms with bindList to
 * the rows of the pending and query SQL. Each prepared report must come out with no problems and
 * show the expected texts. Both documents are saved first, and they are audited only before the
 * query views are printed.
 */
#include "ProductionTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocPrint.h"
#include "engine/Parameters.h"
#include "production/ScrkLogic.h"
#include "support/widgets/ReportTestSupport.h"

#include <utility>

namespace {

const QString kDay = QStringLiteral("2024-03-05");
const QString kReceipt = QStringLiteral("SC24030510001");
const QString kRework = QStringLiteral("ST24030510001");

class ScrkPrintTest : public ProductionTest {};

} // namespace

// A saved receipt and rework print their company, title, department, header and lines;
// without the right to see purchase prices the forms without costs and blank costs.
TEST_F(ScrkPrintTest, PrintedDocumentsCarryTheirHeaderAndLines) {
    execSql(QStringLiteral("update jxc_company set c_name='测试公司'"));
    // Parameters are reloaded after the company name changes, so the printed company is 测试公司.
    ASSERT_TRUE(loadParameters(prompt));
    // A fractional quantity has to pass through the form's number fields.
    line(kReceipt, QStringLiteral("P1"), 2.5, 4);
    ASSERT_EQ(save(kReceipt, kDay), kReceipt);
    line(kRework, QStringLiteral("P1"), 1, 4);
    ASSERT_EQ(save(kRework, kDay), kRework);
    // Each entry gives the number, the form name and the printed title. The kind's template must
    // be the form name plus ".fr3".
    for (const auto& [number, form, title] : {std::tuple{kReceipt, "scrkd", "生产入库单"},
                                              std::tuple{kRework, "sctkd", "次品返工单"}}) {
        SCOPED_TRACE(form);
        const DocKind& k = productionKind(number);
        EXPECT_EQ(k.documentTemplate(), QString::fromLatin1(form) + QStringLiteral(".fr3"));
        ReportData data;
        bindDocument(data, k, number, nullptr);
        const PreparedReport page = prepareReport(shippedTemplate(QString::fromLatin1(form)), data);
        EXPECT_TRUE(page.problems.isEmpty()) << page.problems.join('\n').toStdString();
        const QStringList shown = reportTexts(page);
        for (const QString& text :
             {QStringLiteral("测试公司"), QString::fromUtf8(title),
              QStringLiteral("日期：2024-03-05"), QStringLiteral("单据编号：") + number,
              QStringLiteral("产品P1"), QStringLiteral("备注：第一批")})
            EXPECT_TRUE(shown.contains(text)) << text.toStdString();
        // The department label differs between forms, so either label is accepted, as long as the
        // quoted name prints intact.
        EXPECT_TRUE(shown.contains(QStringLiteral("生产部门：一'车间")) ||
                    shown.contains(QStringLiteral("返工部门：一'车间")));
    }

    // Without the right to see purchase prices, the bound line dataset carries a null sc_zje. The
    // cost-free forms must still prepare from it.
    canSeePurchasePrice = false;
    ReportData hidden;
    bindDocument(hidden, scrkKind(), kReceipt, nullptr);
    const ReportTable* lines = hidden.dataset(QStringLiteral("frxDBDataset1"));
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->value(0, QStringLiteral("sc_zje")).isNull());
    // Data bound for the receipt is used for both cost-free forms.
    for (const char* form : {"scrkd2", "sctkd2"}) {
        const PreparedReport bare =
            prepareReport(shippedTemplate(QString::fromLatin1(form)), hidden);
        EXPECT_TRUE(bare.problems.isEmpty()) << bare.problems.join('\n').toStdString();
    }
}

// The pending lists and the three query views of both kinds print through their templates.
TEST_F(ScrkPrintTest, ListTemplatesPrintTheirLists) {
    line(kReceipt, QStringLiteral("P1"), 2, 4);
    ASSERT_EQ(save(kReceipt, kDay), kReceipt);
    line(kRework, QStringLiteral("P1"), 1, 4);
    ASSERT_EQ(save(kRework, kDay), kRework);
    // Each list must hold exactly one row, since only one document of each kind exists. The title
    // and date range are passed as report variables. Lists differ in columns, so either the
    // department or the goods name is accepted.
    const auto print = [](const QString& name, const QString& sql, const QVariantList& binds) {
        SCOPED_TRACE(name.toStdString());
        const ReportTable rows = reportRows(sql, binds);
        EXPECT_EQ(rows.rows.size(), 1);
        ReportData d;
        bindList(d, name, rows,
                 {{QStringLiteral("bTitle"), QStringLiteral("生产入库单据表")},
                  {QStringLiteral("date1"), QStringLiteral("2024-03-01")},
                  {QStringLiteral("date2"), QStringLiteral("2024-03-31")}},
                 {}, true);
        const PreparedReport r = prepareReport(shippedTemplate(name), d);
        EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join('\n').toStdString();
        const QStringList texts = reportTexts(r);
        EXPECT_TRUE(texts.contains(QStringLiteral("生产入库单据表")) ||
                    texts.contains(QStringLiteral("待审核生产入库单")) ||
                    texts.contains(QStringLiteral("待审核次品返工单")));
        EXPECT_TRUE(texts.contains(QStringLiteral("一'车间")) ||
                    texts.contains(QStringLiteral("产品P1")));
    };
    for (const bool rework : {false, true}) {
        const QString unit = rework ? QStringLiteral("sctk") : QStringLiteral("scrk");
        QVariantList binds;
        // The pending templates are scrkdsh and sctkdsh, run with an empty key.
        print(unit + QStringLiteral("dsh"), pendingProductionSql(rework, {}, binds), binds);
    }
    // Both documents are audited here, before the query views are printed.
    ASSERT_EQ(checkScrkDj(headerId(kReceipt)), kReceipt);
    ASSERT_EQ(checkSctkDj(headerId(kRework), prompt), kRework);
    // The end time is the last second of the day, so the whole last day falls in range. Department
    // and key are left empty.
    const ProductionQuery q{
        QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31 23:59:59"), {}, {}};
    // Three views for each kind give six templates, scrkdjb through sctkmxb.
    for (const bool rework : {false, true})
        for (const auto& [view, suffix] :
             {std::pair{DocView::Documents, "djb"}, std::pair{DocView::Summary, "hzb"},
              std::pair{DocView::Details, "mxb"}}) {
            QVariantList b;
            const QString sql = productionQuerySql(rework, view, q, b);
            print((rework ? QStringLiteral("sctk") : QStringLiteral("scrk")) +
                      QString::fromLatin1(suffix),
                  sql, b);
        }
}
