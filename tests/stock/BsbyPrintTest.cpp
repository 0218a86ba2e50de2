/*
 * Tests printing of a stock loss that is seeded straight into the tables: it is bound to report
 * data, run through the shipped templates, and checked for the texts it shows and the log entry it
 * writes. The pending list is printed before the loss is audited, and the three query views after.
 * Every print must come back with no template problems.
 */
#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocPrint.h"
#include "engine/Parameters.h"
#include "stock/BsbyLogic.h"
#include "support/widgets/ReportTestSupport.h"

#include <utility>

namespace {

// The one loss number shared by the seeded header and line rows and by every lookup and expected
// text below.
const QString kLoss = QStringLiteral("BS24030510001");

// A pending loss of 2.5 of G1 at 5 in the main warehouse, noted "破损".
void pendingLoss() {
    // The line's total is 2.5 × 5 = 12.5, which prints as 12.50; the header's status 0 is what
    // keeps the loss pending.
    execSql(QStringLiteral("insert into jxc_bssp (gl_djh,g_sn,bs_sl,bs_dj,bs_zje,bs_note,a_name) "
                           "values (?,'G1',2.5,5,12.5,'边角','admin')"),
            {kLoss});
    execSql(QStringLiteral("insert into jxc_bsd (gl_djh,ck_sn,bs_bsrq,bs_status,u_sn,bs_note,"
                           "a_name) values (?,'100001','2024-03-05',0,'100001','破损','admin')"),
            {kLoss});
}

} // namespace

// A saved loss prints its company, title, header, lines and totals, also when its handler is
// gone; without the right to see purchase prices the bsby2 form and blank costs.
TEST_F(StocktakeTest, PrintedLossCarriesItsHeaderAndLines) {
    receiveG1G2();
    pendingLoss();
    execSql(QStringLiteral("update jxc_company set c_name='测试公司'"));
    ASSERT_TRUE(loadParameters(prompt));
    // The handler row is removed after the parameters load, so the loss must still print with its
    // handler gone.
    execSql(QStringLiteral("delete from jxc_user where u_sn='100001'"));
    EXPECT_EQ(bsKind().documentTemplate(), QStringLiteral("bsby.fr3"));
    ReportData data;
    bindDocument(data, bsKind(), kLoss, nullptr);
    const PreparedReport page = prepareReport(shippedTemplate(QStringLiteral("bsby")), data);
    EXPECT_TRUE(page.problems.isEmpty()) << page.problems.join('\n').toStdString();
    const QStringList shown = reportTexts(page);
    for (const QString& text :
         {companyName, QStringLiteral("商品报损单"), QStringLiteral("日期：2024-03-05"),
          QStringLiteral("单据编号：") + kLoss, QStringLiteral("商品G1"), QStringLiteral("2.5"),
          QStringLiteral("12.50"), QStringLiteral("备注：破损")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    // Binding the document for printing writes this note as the newest log entry.
    EXPECT_EQ(getScalar(QStringLiteral("select log_note from jxc_log order by id desc limit 1")),
              QStringLiteral("打印商品报损单"));

    // Without the purchase-price right, the kind switches to the bsby2 template and the bound line
    // totals come back null.
    canSeePurchasePrice = false;
    EXPECT_EQ(bsKind().documentTemplate(), QStringLiteral("bsby2.fr3"));
    ReportData hidden;
    bindDocument(hidden, bsKind(), kLoss, nullptr);
    const ReportTable* lines = hidden.dataset(QStringLiteral("frxDBDataset1"));
    ASSERT_NE(lines, nullptr);
    EXPECT_TRUE(lines->value(0, QStringLiteral("zje")).isNull());
    const PreparedReport bare = prepareReport(shippedTemplate(QStringLiteral("bsby2")), hidden);
    EXPECT_TRUE(bare.problems.isEmpty()) << bare.problems.join('\n').toStdString();
}

// The pending list and the three query views print through their templates.
TEST_F(StocktakeTest, LossListTemplatesPrintTheirLists) {
    receiveG1G2();
    pendingLoss();
    // Each list must bind exactly one row, with a title, the month's range and dj and zje as the
    // named fields. A list passes if it shows either the loss number or the goods name.
    const auto print = [](const QString& name, const QString& sql, const QVariantList& binds) {
        SCOPED_TRACE(name.toStdString());
        const ReportTable rows = reportRows(sql, binds);
        EXPECT_EQ(rows.rows.size(), 1);
        ReportData d;
        bindList(d, name, rows,
                 {{QStringLiteral("bTitle"), QStringLiteral("商品报损单据表")},
                  {QStringLiteral("date1"), QStringLiteral("2024-03-01")},
                  {QStringLiteral("date2"), QStringLiteral("2024-03-31")}},
                 {QStringLiteral("dj"), QStringLiteral("zje")}, true);
        const PreparedReport r = prepareReport(shippedTemplate(name), d);
        EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join('\n').toStdString();
        const QStringList texts = reportTexts(r);
        EXPECT_TRUE(texts.contains(kLoss) || texts.contains(QStringLiteral("商品G1")));
    };
    QVariantList binds;
    print(QStringLiteral("bsbydsh"), pendingLossesSql({}, binds), binds);
    // The query views are built only after this audit, and each is still expected to find the one
    // loss.
    ASSERT_TRUE(auditPendingLoss(kLoss, appPrompt()));
    for (const auto& [view, name] :
         {std::pair{DocView::Documents, "bsbydjb"}, std::pair{DocView::Summary, "bsbyhzb"},
          std::pair{DocView::Details, "bsbymxb"}}) {
        QVariantList b;
        const QString sql =
            lossQuerySql(false, view, QStringLiteral("2024-03-01"),
                         QStringLiteral("2024-03-31 23:59:59"), LossQueryFilter{}, b);
        print(QString::fromLatin1(name), sql, b);
    }
}
