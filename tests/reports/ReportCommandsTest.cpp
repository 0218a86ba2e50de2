/*
 * Checks how the reports are reached and printed: menu commands open 业务员销售统计 and 库存报警 only when
 * the role's right column has a 1 at the command's position, the main window's timer opens the
 * reminders according to a parameter, and shipped report templates filled from the report SQL
 * builders show the expected rows and totals. One fixture helper turns a statement into a
 * ReportTable; another reads a template's XML from the source tree, prepares it with that dataset
 * and variables, and flattens every page item's text, so checks only ask whether a text appears
 * somewhere.
 */
#include "SalespersonHistory.h"

#include "app/CommandRunner.h"
#include "app/MainForm.h"
#include "app/WindowRegistry.h"
#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportXml.h"
#include "reports/KcbjLogic.h"
#include "reports/YwyxstjLogic.h"
#include "reports/YwyxstjPerformance.h"

#include <QDialog>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

class ReportCommandsTest : public SalespersonTest {
protected:
    // The rows of a statement as a report dataset.
    static ReportTable table(const QString& sql, const QVariantList& binds) {
        // A failed exec is recorded as a test failure but still yields a table, empty, so later
        // checks report the missing texts too.
        QSqlQueryModel model;
        QSqlQuery query = prepareQuery(kWorkConnection, sql, binds);
        EXPECT_TRUE(query.exec());
        model.setQuery(std::move(query));
        return ReportTable::fromModel(model);
    }

    // The texts of a shipped template prepared with one dataset and the variables.
    static QStringList printed(const QString& name, const ReportTable& rows,
                               const QHash<QString, QString>& variables) {
        ReportTemplate shipped;
        QString error;
        // The template comes from JXC_SOURCE_DIR/resources/report/<name>.xml; a read failure
        // prints its error and preparation still runs.
        EXPECT_TRUE(readReportTemplate(QStringLiteral(JXC_SOURCE_DIR "/resources/report/") + name +
                                           QStringLiteral(".xml"),
                                       shipped, error))
            << error.toStdString();
        ReportData data;
        // The dataset is registered under the template's own name, and the variables fill its
        // texts such as title and date1.
        data.setDataset(name, rows);
        data.setVariables(variables);
        const PreparedReport report = prepareReport(shipped, data);
        EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join('\n').toStdString();
        QStringList texts;
        // Texts of every item on every page are collected; page order does not matter to the
        // checks.
        for (const PreparedPage& p : report.pages)
            for (const PreparedItem& i : p.items)
                texts << i.object.text;
        return texts;
    }
};

// Each expected text must equal a whole item text, not a part of one; order is not checked.
void expectShown(const QStringList& texts, std::initializer_list<const char*> shown) {
    for (const char* s : shown)
        EXPECT_TRUE(texts.contains(QString::fromUtf8(s))) << s;
}

} // namespace

// The reports panel's 业务员销售统计 (tjgl 8) and the stock panel's 库存报警 (kcgl 4) open the
// windows with their rights and refuse without them; the start-up reminders need no right
// and open the same window.
TEST_F(ReportCommandsTest, CommandsOpenTheWindowsWithTheirRights) {
    QWidget parent;
    CommandRunner runner(prompt, &parent);
    registerWindows(runner);
    QStringList shown;
    // Each window the runner would show is recorded by its title, so the loop can check which one
    // came up.
    runner.setShowWindow([&shown](QDialog* d) { shown << d->windowTitle(); });
    // Role 200001 starts with every right column empty; roleSn below makes it the current role.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                           "values ('200001','统计','','','','','','','')"));
    roleSn = QStringLiteral("200001");
    struct Case {
        const char *command, *column;
        int position;
        const char *caption, *refusal;
    };
    for (const Case& c :
         {Case{"btn_Menu4_Btn7", "tjgl", 8, "业务员销售统计", "您没有权限进行业务员销售统计！"},
          Case{"btn_Menu3_Btn6", "kcgl", 4, "今日事件提醒", "您没有权限进行库存报警！"}}) {
        const QString command = QString::fromLatin1(c.command);
        EXPECT_TRUE(runner.isAvailable(command));
        // All 20 positions granted except the command's own, 1-based: for tjgl 8 the character at
        // index 7 is 0, proving refusal rests on that position alone.
        QString rights(20, QLatin1Char('1'));
        rights[c.position - 1] = QLatin1Char('0');
        execSql(QStringLiteral("update jxc_role set %1=? where r_sn='200001'")
                    .arg(QString::fromLatin1(c.column)),
                {rights});
        EXPECT_EQ(runner.run(command), CommandRunner::Outcome::Refused);
        EXPECT_EQ(prompt.last(), QString::fromUtf8(c.refusal));
        // Then the reverse: only that position granted, which must be enough to open.
        rights.fill(QLatin1Char('0'));
        rights[c.position - 1] = QLatin1Char('1');
        execSql(QStringLiteral("update jxc_role set %1=? where r_sn='200001'")
                    .arg(QString::fromLatin1(c.column)),
                {rights});
        EXPECT_EQ(runner.run(command), CommandRunner::Outcome::Opened);
        // value(size - 1) yields an empty text when nothing was shown, failing the check instead
        // of reading past the list.
        EXPECT_EQ(shown.value(shown.size() - 1), QString::fromUtf8(c.caption));
    }
    // With kcgl cleared, the reminders command still opens, and it reuses the F_Kcbj instance the
    // kcgl loop already created.
    execSql(QStringLiteral("update jxc_role set kcgl='' where r_sn='200001'"));
    QDialog* reminders = runner.windowInstance(QStringLiteral("F_Kcbj"));
    EXPECT_EQ(runner.run(kCmdReminders), CommandRunner::Outcome::Opened);
    EXPECT_EQ(runner.windowInstance(QStringLiteral("F_Kcbj")), reminders);
    EXPECT_EQ(shown.last(), QStringLiteral("今日事件提醒"));
}

// After a login the main window shows today's reminders unless the parameter switches them
// off (an empty parameter counts as on).
TEST_F(ReportCommandsTest, MainWindowShowsTheRemindersAfterLoginUnlessSwitchedOff) {
    TF_MainForm main(prompt);
    QStringList shown;
    main.commands().setShowWindow([&shown](QDialog* d) { shown << d->objectName(); });
    // With paraShowTips at "0", the expectations take each timer run to record nothing but F_Kcbj
    // when reminders are on.
    paraShowTips = QStringLiteral("0");
    // "1", "True" and "" switch reminders on; "0" and "False" switch them off.
    for (const auto& [value, expected] : {std::pair{"1", QStringList{"F_Kcbj"}},
                                          {"True", QStringList{"F_Kcbj"}},
                                          {"", QStringList{"F_Kcbj"}},
                                          {"0", QStringList{}},
                                          {"False", QStringList{}}}) {
        shown.clear();
        paraShowReminders = QString::fromLatin1(value);
        // The timer slot is called directly, so no real timer has to fire.
        main.Timer1Timer();
        EXPECT_EQ(shown, expected) << value;
    }
}

TEST_F(ReportCommandsTest, PrintedListsShowTheirRowsAndTotals) {
    QVariantList binds;
    // No employee is set at first, which the titles show as 所有员工.
    SalesDetailFilter f{kFrom, kTo};
    const QHash<QString, QString> period{{QStringLiteral("date1"), kFrom},
                                         {QStringLiteral("date2"), kTo}};
    auto titled = [&period](const QString& title) {
        QHash<QString, QString> v = period;
        v.insert(QStringLiteral("title"), title);
        return v;
    };
    QString sql = salesDocumentsSql(f, binds);
    // Amounts print with thousands separators and two decimals, as "2,400.00"; the return shows as
    // "-100.00".
    expectShown(printed(QStringLiteral("ywyxsdjb"), table(sql, binds),
                        titled(salesDocumentsTitle(QStringLiteral("所有员工")))),
                {"所有员工销售明细单据表", "查询时间：2025-03-01 至 2025-03-31", "XT25031210001",
                 "退货支出", "-100.00", "2,400.00", "1,650.00", "45.33", "合计"});
    binds.clear();
    sql = goodsSummarySql(f, binds);
    expectShown(printed(QStringLiteral("ywyxshzb"), table(sql, binds),
                        titled(goodsSummaryTitle(QStringLiteral("所有员工")))),
                {"所有员工商品销售汇总表", "普通商品", "1,400.00", "2,400.00", "30"});
    binds.clear();
    // The goods detail is limited to 张三 from here on.
    f.employee = QStringLiteral("张三");
    sql = goodsDetailSql(f, binds);
    expectShown(printed(QStringLiteral("ywyxsmxb"), table(sql, binds),
                        titled(goodsDetailTitle(QStringLiteral("张三")))),
                {"张三商品销售明细表", "XS25030510001", "华北商贸", "900.00", "9"});
    binds.clear();
    // The performance statement takes only the period, not the rest of the filter.
    sql = performanceSql({kFrom, kTo}, binds);
    expectShown(printed(kPerformanceReport, table(sql, binds), period),
                {"业务员业绩统计表", "张三", "22.50", "104.50", "2,500.00", "2,400.00", "550.00"});
    // A minimum of 500 puts K2, with 198 in stock, below it, so the alarm report has a row.
    execSql(QStringLiteral("update jxc_goods set g_zdkc=500 where g_sn='K2'"));
    binds.clear();
    // "-1" asks for every warehouse; the ckName variable prints as 仓库：所有仓库.
    sql = stockAlarmSql(QStringLiteral("-1"), {}, binds);
    expectShown(printed(kStockAlarmReport, table(sql, binds),
                        {{QStringLiteral("ckName"), QStringLiteral("所有仓库")}}),
                {"商品库存报警表", "仓库：所有仓库", "K2", "按额商品", "198", "500"});
}
