/*
 * Tests the WeChat and Alipay payment-record query. It covers the list SQL from wxcxListSql run
 * over rows inserted straight into jxc_wxfk, and deleting a record behind a confirmation. It
 * checks the printed list built from the template in the source tree, and the TF_Wxcx window
 * driven by keyboard and mouse. It also checks the reports-panel command that opens the window
 * only for a role with the right tjgl flag. The window test stamps its rows with Clock's current
 * time so that the window's default period covers them.
 */
#include "SalesTestSupport.h"

#include "app/CommandRunner.h"
#include "app/WindowRegistry.h"
#include "dataaccess/DataAccess.h"
#include "documents/DocPrint.h"
#include "engine/Globals.h"
#include "platform/Clock.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportTemplate.h"
#include "platform/widgets/report/ReportXml.h"
#include "platform/workbook/Workbook.h"
#include "sales/Wxcx.h"
#include "sales/WxcxLogic.h"
#include "support/widgets/Keyboard.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>
#include <QToolButton>

namespace {

// Fixture adding jxc_wxfk row helpers and a fixed March 2025 period to AccountSetTest.
class WxcxTest : public AccountSetTest {
protected:
    // A record of the dialog: sale, time, trade type (null for none), fen, operator.
    static void record(const QString& sale, const QString& time, const QVariant& tradeType,
                       double fee, const QString& operatorName = QStringLiteral("admin")) {
        // The binds follow the placeholders: the sale number fills both gl_djh and out_trade_no,
        // and wx_flag is always 'spxs' with an empty err_msg. So every inserted row looks like a
        // finished sale payment that differs only in time, trade type, amount and operator.
        execSql(QStringLiteral("insert into jxc_wxfk (gl_djh,auth_code,out_trade_no,total_fee,"
                               "trade_type,wx_flag,wx_time,a_name,err_msg) values "
                               "(?,'134567890123456789',?,?,?,'spxs',?,?,'')"),
                {sale, sale, fee, tradeType, time, operatorName});
    }

    // Wraps the list SQL as a subquery and keeps only gl_djh, in the order the query returns it.
    // binds is filled by wxcxListSql and must go with that same SQL.
    static QStringList listed(const WxcxFilter& filter) {
        QVariantList binds;
        return columnTexts(
            QStringLiteral("select gl_djh from (%1) as q").arg(wxcxListSql(filter, binds)), binds);
    }

    // Runs the full list SQL on kWorkConnection and turns the model into a ReportTable for the
    // print test. A failed exec fails the test, but the model is still converted.
    static ReportTable rows(const WxcxFilter& filter) {
        QVariantList binds;
        const QString sql = wxcxListSql(filter, binds);
        QSqlQueryModel model;
        QSqlQuery query = prepareQuery(kWorkConnection, sql, binds);
        EXPECT_TRUE(query.exec());
        model.setQuery(std::move(query));
        return ReportTable::fromModel(model);
    }

    // march31 is a plain date, so the list has to stretch it to the end of that day itself.
    const QDate march1{2025, 3, 1};
    const QDate march31{2025, 3, 31};
};

} // namespace

// Four boundary rows. 23:59:59 on the day before and 00:00:01 on the day after are excluded, while
// 00:00:00 on the first day and 18:20 on the last day are listed. The later of the two comes
// first.
TEST_F(WxcxTest, TheListCoversThePeriodToTheEndOfItsLastDayNewestFirst) {
    record(QStringLiteral("XS25022810001"), QStringLiteral("2025-02-28 23:59:59"), {}, 100);
    record(QStringLiteral("XS25030110001"), QStringLiteral("2025-03-01 00:00:00"), {}, 100);
    record(QStringLiteral("XS25033110001"), QStringLiteral("2025-03-31 18:20:00"), {}, 100);
    record(QStringLiteral("XS25040110001"), QStringLiteral("2025-04-01 00:00:01"), {}, 100);
    EXPECT_EQ(listed({march1, march31}), QStringList({"XS25033110001", "XS25030110001"}));
}

// All four rows share one time, so only the trade type, the key and the operator decide what is
// listed. The expected lists run from the last inserted row to the first.
TEST_F(WxcxTest, PaymentTypesAndTheKeyNarrowTheList) {
    const QString day = QStringLiteral("2025-03-10 09:00:00");
    record(QStringLiteral("XS25031010001"), day, QStringLiteral("pay.weixin.micropay"), 1250);
    // An empty trade type, which the 微信支付 case still counts as WeChat alongside the null one.
    record(QStringLiteral("XS25031010002"), day, QStringLiteral(""), 800);
    // The only row with another operator, so the key's match on operator names can be seen.
    record(QStringLiteral("XS25031010003"), day, {}, 500, QStringLiteral("张三"));
    record(QStringLiteral("XS25031010004"), day, QStringLiteral("pay.alipay.micropay"), 300);
    // Each case gives a pay type, a key and the expected sale numbers. The key matches part of a
    // sale number or an operator name, with surrounding spaces ignored. A quote-injection string
    // and a lone % both list nothing, so neither alters the query. 张三 under Alipay lists nothing
    // because his row has no trade type.
    const QList<std::tuple<WxcxPayType, const char*, QStringList>> cases{
        {WxcxPayType::All,
         "",
         {"XS25031010004", "XS25031010003", "XS25031010002", "XS25031010001"}},
        // Records without a trade type count as WeChat payments.
        {WxcxPayType::Weixin, "", {"XS25031010003", "XS25031010002", "XS25031010001"}},
        {WxcxPayType::Alipay, "", {"XS25031010004"}},
        {WxcxPayType::All, "10002", {"XS25031010002"}},
        {WxcxPayType::All, " 张三 ", {"XS25031010003"}},
        {WxcxPayType::Alipay, "张三", {}},
        {WxcxPayType::All, "x' or '1'='1", {}},
        {WxcxPayType::All, "%", {}},
    };
    // The key is read as UTF-8 for the Chinese name and streamed on failure to name the case.
    for (const auto& [type, key, expected] : cases)
        EXPECT_EQ(listed({march1, march31, QString::fromUtf8(key), type}), expected) << key;

    // Amounts in yuan.
    QVariantList binds;
    // The xsje column turns total_fee in fen into yuan: 1250 is listed as 12.5.
    const QString sql = wxcxListSql({march1, march31, QStringLiteral("10001")}, binds);
    EXPECT_EQ(columnTexts(QStringLiteral("select xsje from (%1) as q").arg(sql), binds),
              QStringList{QStringLiteral("12.5")});
}

// When the answer is no, deleteWxfkRecord returns false and every table's row count stays as it
// was. When it is yes, the one row goes and only jxc_wxfk's count changes.
TEST_F(WxcxTest, DeletingARecordAsksFirstAndTouchesNothingElse) {
    record(QStringLiteral("XS25031010001"), QStringLiteral("2025-03-10 09:00:00"), {}, 1250);
    // jxc_wxfk holds just this row, so its id is the one recorded.
    const qint64 id = getScalar(QStringLiteral("select id from jxc_wxfk")).toLongLong();
    // Row counts per table, snapshotted so a side effect on any other table would show in the
    // comparison.
    const QMap<QString, int> before = rowCounts();
    prompt.script({Prompt::Answer::No});
    EXPECT_FALSE(deleteWxfkRecord(id, prompt));
    EXPECT_EQ(rowCounts(), before);
    prompt.script({Prompt::Answer::Yes});
    EXPECT_TRUE(deleteWxfkRecord(id, prompt));
    // One question per call, both with the same text.
    EXPECT_EQ(prompt.texts(), QStringList(2, QStringLiteral("您确定要删除该信息吗！")));
    QMap<QString, int> after = before;
    after[QStringLiteral("jxc_wxfk")] = 0;
    EXPECT_EQ(rowCounts(), after);
}

// Two rows of 1250 and 123456 fen print as 12.50 and 1,234.56. Their total is 12.50 + 1,234.56 =
// 1,247.06, shown after 金额合计：.
TEST_F(WxcxTest, ThePrintedListShowsItsRowsAndTheirTotal) {
    record(QStringLiteral("XS25031010001"), QStringLiteral("2025-03-10 09:00:00"),
           QStringLiteral("pay.weixin.micropay"), 1250);
    record(QStringLiteral("XS25031010002"), QStringLiteral("2025-03-11 10:30:00"),
           QStringLiteral("pay.alipay.micropay"), 123456);
    ReportTemplate shipped;
    QString error;
    // Reads the template from the source tree's resources, so the file that ships is the one
    // checked.
    ASSERT_TRUE(readReportTemplate(QStringLiteral(JXC_SOURCE_DIR "/resources/report/wxcx.xml"),
                                   shipped, error))
        << error.toStdString();
    ReportData data;
    // Binds the list under kWxcxReport together with the period variables, which give the title
    // line 查询时间：2025-03-01 至 2025-03-31.
    bindList(data, kWxcxReport, rows({march1, march31}), wxcxPrintVariables(march1, march31), {},
             true);
    const PreparedReport report = prepareReport(shipped, data);
    // Any problem found while laying out the report fails the test and is listed.
    EXPECT_TRUE(report.problems.isEmpty()) << report.problems.join('\n').toStdString();
    QStringList texts;
    // Gathers every item's text from every page, so the checks hold whatever the layout.
    for (const PreparedPage& p : report.pages)
        for (const PreparedItem& i : p.items)
            texts << i.object.text;
    for (const char* shown :
         {"微信支付宝付款信息表", "查询时间：2025-03-01 至 2025-03-31", "单据号", "发生金额",
          "交易类型", "发生时间", "操作员", "机器订单号", "授权码", "XS25031010001", "12.50",
          "1,234.56", "pay.alipay.micropay", "2025-03-11 10:30:00", "金额合计：", "1,247.06"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(shown))) << shown;
}

// The window: the current month on opening, F2 with a typed key, the payment type by the
// keyboard, deleting the focused record, the export of what it shows, the print preview.
TEST_F(WxcxTest, WindowListsDeletesExportsAndPrints) {
    // Stamped with the current time so the default period, the first of this month to today,
    // covers both rows. The 2024 row falls outside it.
    const QString now = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    record(QStringLiteral("XS25031010001"), now, QStringLiteral("pay.weixin.micropay"), 1250);
    record(QStringLiteral("XS25031010002"), now, QStringLiteral("pay.alipay.micropay"), 300);
    record(QStringLiteral("XS24010110001"), QStringLiteral("2024-01-01 08:00:00"), {}, 999);
    TF_Wxcx w;
    w.show();
    activate(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("微信支付宝业务查询"));
    // On opening, the period runs from the first of the current month to today and the pay type is
    // 全部.
    EXPECT_EQ(w.tdate11->date(), QDate(Clock::today().year(), Clock::today().month(), 1));
    EXPECT_EQ(w.tdate12->date(), Clock::today());
    EXPECT_EQ(w.comZffs->currentText(), QStringLiteral("全部"));
    // The footer counts the rows under gl_djh and sums xsje: 12.5 + 3 = 15.5.
    ASSERT_EQ(w.cxGrid1->rowCount(), 2);
    EXPECT_EQ(w.cxGrid1->footerText(QStringLiteral("gl_djh")), QStringLiteral("记录数：2"));
    EXPECT_EQ(w.cxGrid1->footerValue(QStringLiteral("xsje")).toDouble(), 15.5);

    // 单号/操作员, then F2.
    QTest::mouseClick(w.tKey1, Qt::LeftButton);
    // Typed into the key field. F2 requeries and leaves only the sale whose number contains 10002.
    type(QStringLiteral("10002"));
    press(Qt::Key_F2);
    ASSERT_EQ(w.cxGrid1->rowCount(), 1);
    EXPECT_EQ(w.cxGrid1->currentValue(QStringLiteral("gl_djh")).toString(),
              QStringLiteral("XS25031010002"));
    // Clears the key, so the next requery filters by pay type alone.
    selectAll();
    press(Qt::Key_Backspace);
    // 支付方式: 微信支付 by the arrow key.
    press(Qt::Key_Backtab);
    ASSERT_EQ(focused(), w.comZffs);
    press(Qt::Key_Down);
    EXPECT_EQ(w.comZffs->currentText(), QStringLiteral("微信支付"));
    ASSERT_EQ(w.cxGrid1->rowCount(), 1);
    EXPECT_EQ(w.cxGrid1->currentValue(QStringLiteral("gl_djh")).toString(),
              QStringLiteral("XS25031010001"));

    // The export writes the list as shown.
    const QString workbook = dataFile(QStringLiteral("wxcx.xlsx"));
    // The export writes the grid as it stands: the one filtered row, with the columns in grid
    // order and xsje as 12.5.
    ASSERT_TRUE(w.cxGrid1->exportToXlsx(workbook));
    const Workbook book = readWorkbook(workbook);
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book.first().headers.mid(0, 3), QStringList({"单据号", "授权码", "交易额"}));
    EXPECT_EQ(book.first().text(0, 0), QStringLiteral("XS25031010001"));
    EXPECT_EQ(book.first().text(0, 2), QStringLiteral("12.5"));

    // 打印 previews the list through report/wxcx.xml, which the tests' program folder lacks
    // (the printed list itself is tested above).
    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    // Printing reports a problem whose message names the template file.
    EXPECT_TRUE(prompt.last().contains(QStringLiteral("wxcx.xml"))) << prompt.last().toStdString();

    // 删除 the focused record after the question.
    prompt.script({Prompt::Answer::Yes});
    // Deletes the focused row, XS25031010001, after the scripted yes. The grid empties because the
    // other current-month row is Alipay and the filter is still 微信支付.
    QTest::mouseClick(w.btn_Dele, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要删除该信息吗！"));
    EXPECT_EQ(w.cxGrid1->rowCount(), 0);
    EXPECT_EQ(columnTexts(QStringLiteral("select gl_djh from jxc_wxfk order by id")),
              QStringList({"XS25031010002", "XS24010110001"}));

    // The date menu's 所有时间 lists every WeChat record.
    auto* menu = w.btnMenu1->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QTest::mouseClick(w.btnMenu1, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_EQ(w.tdate11->date(), QDate(2000, 1, 1));
    // With all time and 微信支付, only the 2024 row, whose trade type is null, is listed.
    EXPECT_EQ(w.cxGrid1->rowCount(), 1);

    // Escape closes the window.
    press(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// The reports panel's 微信支付宝查询 opens the query with tjgl 9 and refuses without it.
TEST_F(WxcxTest, TheReportsPanelCommandOpensTheQueryWithItsRight) {
    // The command opens only if the role's tjgl flags allow it. A role is inserted with eight
    // flags first, then updated to nine.
    QWidget parent;
    CommandRunner runner(prompt, &parent);
    registerWindows(runner);
    QStringList shown;
    runner.setShowWindow([&shown](QDialog* d) { shown << d->windowTitle(); });
    const QString command = QStringLiteral("btn_Menu4_Btn8");
    EXPECT_TRUE(runner.isAvailable(command));
    // Eight 1s in tjgl still leave no ninth flag, so the command is refused with its message.
    execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                           "values ('200001','统计','','','','','11111111','','')"));
    roleSn = QStringLiteral("200001");
    EXPECT_EQ(runner.run(command), CommandRunner::Outcome::Refused);
    EXPECT_EQ(prompt.last(), QStringLiteral("您没有权限进行微信支付宝查询！"));
    // Nine characters with only the ninth set are enough to open the query.
    execSql(QStringLiteral("update jxc_role set tjgl='000000001' where r_sn='200001'"));
    EXPECT_EQ(runner.run(command), CommandRunner::Outcome::Opened);
    EXPECT_EQ(shown, QStringList{QStringLiteral("微信支付宝业务查询")});
    // The window is registered under F_Wxcx, and that instance is the one the global F_Wxcx holds.
    EXPECT_NE(qobject_cast<TF_Wxcx*>(runner.windowInstance(QStringLiteral("F_Wxcx"))), nullptr);
    EXPECT_EQ(runner.windowInstance(QStringLiteral("F_Wxcx")), F_Wxcx.data());
}
