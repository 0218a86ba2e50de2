#include "SaleTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocPrint.h"
#include "documents/GoodsPicker.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Rights.h"
#include "platform/Clock.h"
#include "platform/report/ReportData.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "platform/widgets/report/ReportEngine.h"
#include "platform/widgets/report/ReportExport.h"
#include "sales/Spxs.h"
#include "sales/SpxsLogic.h"
#include "sales/Spxs_Check.h"
#include "sales/Spxs_Import.h"
#include "sales/Spxs_Sele.h"
#include "sales/Wxfk.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/PrintStyleProbe.h"
#include "support/widgets/ReadingPrompt.h"
#include "support/widgets/ReportTestSupport.h"
#include "support/widgets/SettleAuditByKeys.h"
#include "support/widgets/Waits.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class SpxsWindowTest : public SaleTest {
protected:
    void TearDown() override {
        window.reset();
        SaleTest::TearDown();
    }

    TF_Spxs& open() {
        window = std::make_unique<TF_Spxs>();
        window->show();
        activate(window.get());
        return *window;
    }

    // A role of the test with these xsgl positions (and every other right).
    void useRole(const QList<int>& salesRights) {
        QString xsgl(32, QLatin1Char('0'));
        for (int p : salesRights)
            xsgl[p - 1] = QLatin1Char('1');
        const QString all(32, QLatin1Char('1'));
        execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,"
                               "qtcz) values ('200001','营业员',?,?,?,?,?,?,?)"),
                {all, xsgl, all, all, all, all, all});
        roleSn = QStringLiteral("200001");
        ASSERT_TRUE(loadParameters(prompt));
    }

    std::unique_ptr<TF_Spxs> window;
};

} // namespace

// The window's main path by keys: two scans of one barcode, goods through the picker and its
// line dialog, a line changed in the line dialog, a received amount typed, F5; the pending
// sale audited in the audit dialog; the query tab's views, the un-audit refused outside the
// 单据表, and the whole-document return handed on.
TEST_F(SpxsWindowTest, SaleWindowWalksItsMainPathByKeys) {
    TF_Spxs& w = open();
    EXPECT_TRUE(prompt.messages().isEmpty()) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("商品销售"));
    EXPECT_EQ(w.cxPage->tabText(1), QStringLiteral("待审核销售单"));
    EXPECT_EQ(w.cxPage->tabText(2), QStringLiteral("商品销售查询"));
    EXPECT_EQ(w.tParty->text(), QStringLiteral("普通客户"));
    EXPECT_EQ(curCustomerSn, QStringLiteral("100001"));
    const QString no = shownNumber(w);
    EXPECT_EQ(no, reserve());
    ASSERT_EQ(focused(), w.tSptm);
    type(QStringLiteral("690001"));
    press(Qt::Key_Return);
    type(QStringLiteral("690001"));
    press(Qt::Key_Return);
    EXPECT_EQ(lines(no), QStringList{QStringLiteral("G1 2 15 30 1 10")});
    EXPECT_DOUBLE_EQ(w.tyfje->value(), 30);
    EXPECT_DOUBLE_EQ(w.tssje->value(), 30);
    EXPECT_FALSE(w.comCk->isEnabled()); // the warehouse is fixed by the first line

    // F2: the picker, its search, Enter into the list, Enter on the goods, its line dialog.
    whenModal([](QWidget* p) {
        auto* picker = qobject_cast<GoodsPicker*>(p);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("增加商品(商品销售)"));
        EXPECT_EQ(focused(), picker->tkey);
        type(QStringLiteral("G2"));
        EXPECT_EQ(picker->cxGridView->rowCount(), 1);
        press(Qt::Key_Return);
        whenModal([](QWidget* d) {
            auto* dialog = qobject_cast<TF_Spxs_Sele*>(d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->priceEdit->value(), 30); // the customer's price
            EXPECT_EQ(focused(), dialog->tsl);
            type(QStringLiteral("3"));
            press(Qt::Key_F5);
        });
        press(Qt::Key_Return);
        EXPECT_EQ(picker->cxGrid1View->rowCount(), 1);
        press(Qt::Key_F5);
    });
    press(Qt::Key_F2);
    expectNoDialogAwaited();
    EXPECT_EQ(lines(no),
              (QStringList{QStringLiteral("G1 2 15 30 1 10"), QStringLiteral("G2 3 30 90 1 20")}));
    EXPECT_DOUBLE_EQ(w.tyfje->value(), 120);

    // 修改 on G2: four of them.
    ASSERT_TRUE(w.cxGridView->locate(QStringLiteral("g_sn"), QStringLiteral("G2")));
    whenModal([](QWidget* d) {
        auto* dialog = qobject_cast<TF_Spxs_Sele*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->gsn->text(), QStringLiteral("G2"));
        type(QStringLiteral("4"));
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_EQ(lines(no).value(1), QStringLiteral("G2 4 30 120 1 20"));
    EXPECT_DOUBLE_EQ(w.tyfje->value(), 150);

    // 140 received in full: the 10 short is a discount.
    focusOn(w.tssje);
    selectAll();
    type(QStringLiteral("140"));
    focusOn(w.comJsfs);
    press(Qt::Key_Home);
    EXPECT_EQ(w.comJsfs->currentText(), QStringLiteral("按实付款结算"));
    // No handler is proposed: the save asks for one, and one is chosen by keys.
    EXPECT_EQ(w.comUser->currentIndex(), -1);
    prompt.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("请选择经办人！")});
    choose(w.comUser, 0);
    // Every question answered Yes; the save button stays usable while they are up.
    ReadingPrompt answers(0, [&w] {
        return w.btnOK->isEnabled() ? QStringLiteral(" @enabled") : QStringLiteral(" @greyed");
    });
    setAppPrompt(&answers);
    press(Qt::Key_F5);
    setAppPrompt(&prompt);
    ASSERT_FALSE(answers.seen.isEmpty());
    EXPECT_TRUE(answers.seen.first().startsWith(QStringLiteral("单据保存后处于“未审核”状态")));
    for (const QString& seen : answers.seen)
        EXPECT_TRUE(seen.endsWith(QStringLiteral(" @enabled"))) << seen.toStdString();
    EXPECT_EQ(header(no), QStringLiteral("150 140 0 0"));
    EXPECT_EQ(lastLog(), QStringLiteral("增加未审核销售单") + no + QStringLiteral("，共2种商品"));
    EXPECT_NE(shownNumber(w), no); // the next sale
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
    EXPECT_TRUE(w.comCk->isEnabled());

    // The pending tab: the sale with its three lines; audited in the audit dialog.
    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    EXPECT_EQ(w.ghsname->text(), QStringLiteral("普通客户"));
    EXPECT_EQ(w.pendingLinesGrid->rowCount(), 3); // with the discount line of -10
    whenModal([](QWidget* d) {
        auto* dialog = qobject_cast<TF_Spxs_Check*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->partyName->text(), QStringLiteral("普通客户"));
        EXPECT_DOUBLE_EQ(dialog->paidEdit->value(), 140);
        press(Qt::Key_F5);
    });
    w.btnRChk->trigger();
    expectNoDialogAwaited();
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    EXPECT_EQ(header(no), QStringLiteral("150 140 10 1"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("8 10 2"));

    // The query tab's three views.
    w.cxPage->setCurrentIndex(2);
    ASSERT_EQ(w.docsGrid->rowCount(), 1);
    EXPECT_EQ(w.Label6->text(), no + QStringLiteral(" 普通客户"));
    EXPECT_EQ(w.docLinesGrid->rowCount(), 3);
    w.rHzb->click();
    EXPECT_EQ(w.summaryGrid->rowCount(), 3);
    w.btn_UnChkClick();
    EXPECT_EQ(prompt.last(), QStringLiteral("批量取消只能在单据表进行！\r\n\r\n"
                                            "（如需取消审核某个单据，请按右键！）"));
    w.btn_ZdthClick();
    EXPECT_EQ(prompt.last(), QStringLiteral("整单退货只能在单据表进行！"));
    w.rMxb->click();
    EXPECT_EQ(w.detailsGrid->rowCount(), 3);
    w.rDjb->click();
    returnSourceDocNo.clear();
    w.btn_ZdthClick();
    EXPECT_EQ(returnSourceDocNo, no);
    EXPECT_FALSE(w.isVisible());
    returnSourceDocNo.clear();
}

// 实收 typed below the due and the difference spread over the lines, at 2 and 4 amount
// decimals: a negative amount is refused at F5 and in the audit dialog, the sale staying as it
// was and taking no number; the amount typed next is the one the sale keeps, the lines giving
// up the rest down to 0.00 a line.
TEST_F(SpxsWindowTest, ReceivedAmountTypedIsKeptWhenTheDifferenceIsSpread) {
    setParameter(QStringLiteral("cs_xsjgts"), QStringLiteral("0"));
    for (const auto& [goods, price] :
         {std::pair{"G1", 1.0}, std::pair{"G2", 0.5}, std::pair{"G3", 10.0}})
        execSql(QStringLiteral("update jxc_goods set g_sj=? where g_sn=?"),
                {price, QString::fromLatin1(goods)});
    execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                           "('G3','100001',10,30,0)"));
    const QString negative = QStringLiteral("实收金额不能为负数，请修改实收金额！");
    const QStringList entered{QStringLiteral("G1 1 1 1 1 10"), QStringLiteral("G2 1 0.5 0.5 1 20"),
                              QStringLiteral("G3 1 10 10 1 30")};
    const auto numbers = [] {
        return rowTexts(QStringLiteral("select gl_djh,yl_zt from jxc_djyl order by id"));
    };
    struct Case {
        int decimals;
        const char* atSave;  // received at F5
        const char* atAudit; // received in the audit dialog
        QStringList savedLines, auditedLines;
    };
    for (const Case& c : {Case{2,
                               "0.50",
                               "0.10",
                               {"G1 1 0 0 1 10", "G2 1 0 0 1 20", "G3 1 0.5 0.5 1 30"},
                               {"G1 1 0 0 1 10", "G2 1 0 0 1 20", "G3 1 0.1 0.1 1 30"}},
                          Case{4,
                               "0.5001",
                               "0.1001",
                               {"G1 1 0 0 1 10", "G2 1 0 0 1 20", "G3 1 0.5 0.5001 1 30"},
                               {"G1 1 0 0 1 10", "G2 1 0 0 1 20", "G3 1 0.1 0.1001 1 30"}}}) {
        SCOPED_TRACE(c.decimals);
        setParameter(QStringLiteral("cs_xsws"), c.decimals);
        execSql(QStringLiteral("delete from jxc_khbj")); // the goods' own prices, not the last
        TF_Spxs& w = open();
        const auto enterSale = [this, &w, &entered] {
            const QString no = shownNumber(w);
            focusOn(w.tSptm);
            for (const char* barcode : {"690001", "690002", "690003"}) {
                selectAll();
                type(QString::fromLatin1(barcode));
                press(Qt::Key_Return);
            }
            EXPECT_EQ(lines(no), entered);
            EXPECT_DOUBLE_EQ(w.tyfje->value(), 11.5);
            choose(w.comUser, 0);
            return no;
        };
        const auto receive = [&w](const QString& amount, int mode) {
            typeInto(w.tssje, amount);
            focusOn(w.comJsfs);
            press(Qt::Key_Home);
            for (int i = 0; i < mode; ++i)
                press(Qt::Key_Down);
            press(Qt::Key_F5);
        };

        QString no = enterSale();
        QStringList reserved = numbers();
        prompt.clear();
        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        receive(QStringLiteral("-5"), 0);
        EXPECT_EQ(prompt.texts(), QStringList{negative});
        EXPECT_EQ(header(no), QStringLiteral("none"));
        EXPECT_EQ(lines(no), entered);
        EXPECT_EQ(shownNumber(w), no);
        EXPECT_EQ(numbers(), reserved);
        EXPECT_EQ(w.cxGridView->rowCount(), 3);

        receive(QString::fromLatin1(c.atSave), 0);
        EXPECT_EQ(header(no), QStringLiteral("%1 %1 0 0").arg(num(QString::fromLatin1(c.atSave))));
        EXPECT_EQ(lines(no), c.savedLines);
        EXPECT_NE(shownNumber(w), no); // the next sale

        // The next sale saved on account, then paid in full in the audit dialog.
        no = enterSale();
        receive(QStringLiteral("0"), 1);
        prompt.setDefaultAnswer(Prompt::Answer::No);
        ASSERT_EQ(header(no), QStringLiteral("11.5 0 0 0"));
        reserved = numbers();
        prompt.clear();
        auditPaidInFull(w, no, QStringLiteral("-5"));
        EXPECT_EQ(prompt.texts(), QStringList{negative});
        EXPECT_EQ(header(no), QStringLiteral("11.5 0 0 0"));
        EXPECT_EQ(lines(no), entered);
        EXPECT_EQ(numbers(), reserved);

        prompt.setDefaultAnswer(Prompt::Answer::Yes);
        auditPaidInFull(w, no, QString::fromLatin1(c.atAudit));
        prompt.setDefaultAnswer(Prompt::Answer::No);
        EXPECT_EQ(header(no), QStringLiteral("%1 %1 0 1").arg(num(QString::fromLatin1(c.atAudit))));
        EXPECT_EQ(lines(no), c.auditedLines);
        window.reset();
    }
}

// A refusing audit dialog stays open with what was typed: a sale of 15 saved on account is
// paid in full in its audit dialog, -5 typed first. The refusal is told, the dialog keeps -5
// and the settlement mode chosen, ready for the amount to be typed over, and the sale stays
// as it was; the amount typed next audits it, paid in full.
TEST_F(SpxsWindowTest, AuditDialogStaysOpenWithWhatWasTypedOnARefusal) {
    const QStringList negative{QStringLiteral("实收金额不能为负数，请修改实收金额！")};
    TF_Spxs& w = open();
    const QString no = shownNumber(w);
    type(QStringLiteral("690001"));
    press(Qt::Key_Return);
    choose(w.comUser, 0);
    typeInto(w.tssje, QStringLiteral("0"));
    choose(w.comJsfs, 1);
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    press(Qt::Key_F5);
    prompt.setDefaultAnswer(Prompt::Answer::No);
    ASSERT_EQ(header(no), QStringLiteral("15 0 0 0"));

    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    const QStringList before = everyTable();
    prompt.clear();
    whenModal([&](QWidget* d) {
        auto* dialog = qobject_cast<TF_Spxs_Check*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->comJsfs->currentIndex(), 1);
        typeInto(dialog->paidEdit, QStringLiteral("-5"));
        choose(dialog->comJsfs, 0);
        press(Qt::Key_F5);
        EXPECT_EQ(prompt.texts(), negative);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->paidEdit->value(), -5);
        EXPECT_EQ(dialog->comJsfs->currentIndex(), 0);
        EXPECT_EQ(focused(), dialog->paidEdit);
        EXPECT_EQ(everyTable(), before);
        type(QStringLiteral("15")); // over the amount the refusal left selected
        press(Qt::Key_F5);
        EXPECT_FALSE(dialog->isVisible());
    });
    w.btnRChk->trigger();
    expectNoDialogAwaited();
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    EXPECT_EQ(header(no), QStringLiteral("15 15 0 1"));
    EXPECT_EQ(getScalar(QStringLiteral("select ls_jsfs from jxc_lsxsd where gl_djh=?"), {no}),
              QStringLiteral("0"));
}

// The discount rate in the line dialog: an amount typed sets it, and the confirmation
// refuses a rate below the lowest discount and asks about a price below the average cost.
TEST_F(SpxsWindowTest, LineDialogRateAndItsChecks) {
    setParameter(QStringLiteral("cs_jhzk"), 1);
    setParameter(QStringLiteral("cs_zdzk"), QStringLiteral("0.5"));
    TF_Spxs& w = open();
    type(QStringLiteral("690001"));
    press(Qt::Key_Return);
    const QString no = shownNumber(w);
    whenModal([this](QWidget* d) {
        auto* dialog = qobject_cast<TF_Spxs_Sele*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->tdzl->isVisible());
        type(QStringLiteral("5"));
        focusOn(dialog->tzje);
        selectAll();
        type(QStringLiteral("67.5"));
        EXPECT_EQ(dialog->tdzl->value(), 0.9);
        EXPECT_EQ(dialog->lzhdj->text(), QStringLiteral("13.5"));
        // A rate of 0.4 is below the lowest discount: refused.
        focusOn(dialog->tdzl);
        selectAll();
        type(QStringLiteral("0.4"));
        press(Qt::Key_F5);
        EXPECT_EQ(prompt.last(), QStringLiteral("商品的最低折扣为：“0.5”，\r\n\r\n"
                                                "打折率不能低于最低折扣！"));
        ASSERT_TRUE(dialog->isVisible());
        // 0.6 gives 9, below the average cost of 10: asked, and No stays.
        selectAll();
        type(QStringLiteral("0.6"));
        prompt.script({Prompt::Answer::No});
        press(Qt::Key_F5);
        EXPECT_EQ(prompt.last(), QStringLiteral("打折后售价小于进价，继续销售吗?"));
        ASSERT_TRUE(dialog->isVisible());
        selectAll();
        type(QStringLiteral("0.9"));
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    expectNoDialogAwaited();
    EXPECT_EQ(lines(no), QStringList{QStringLiteral("G1 5 15 67.5 0.9 10")});
    EXPECT_EQ(
        getScalar(QStringLiteral("select ls_zcb from jxc_lsxssp where gl_djh=?"), {no}).toDouble(),
        50);
}

// The rights of the window's commands, and what the operator without the right to see sales
// prices sees.
TEST_F(SpxsWindowTest, RightsGovernCommandsAndPrices) {
    useRole({1});
    execSql(QStringLiteral("update jxc_role set qtcz=? where r_sn='200001'"),
            {QString(13, QLatin1Char('1')) + QLatin1Char('0') + QString(18, QLatin1Char('1'))});
    ASSERT_TRUE(loadParameters(prompt));
    ASSERT_FALSE(canSeeSalesPrice);
    TF_Spxs& w = open();
    EXPECT_FALSE(w.btn_Check->isEnabled()); // xsgl 2
    EXPECT_FALSE(w.btnRChk->isEnabled());
    EXPECT_FALSE(w.btn_UnChk->isEnabled()); // xsgl 12
    EXPECT_FALSE(w.btn_Dele->isEnabled());  // xsgl 18
    EXPECT_FALSE(w.btn_Zdth->isEnabled());  // xsgl 3, 4 or 13
    EXPECT_FALSE(w.tyfje->isVisible());
    EXPECT_FALSE(w.tssje->isVisible());
    EXPECT_FALSE(w.btn_Prin->isEnabled());
    EXPECT_FALSE(w.btn_Prin3->isEnabled());
    EXPECT_FALSE(w.cxGridView->column(QStringLiteral("ls_dj"))->visible);
    // The amounts hidden are still saved.
    type(QStringLiteral("690002"));
    press(Qt::Key_Return);
    const QString no = shownNumber(w);
    choose(w.comUser, 0);
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    w.btnOKClick();
    prompt.setDefaultAnswer(Prompt::Answer::No);
    EXPECT_EQ(header(no), QStringLiteral("30 30 0 0"));
    window.reset();

    execSql(QStringLiteral("update jxc_role set xsgl=? where r_sn='200001'"),
            {QStringLiteral("1001") + QString(28, QLatin1Char('0'))});
    ASSERT_TRUE(loadParameters(prompt));
    TF_Spxs& again = open();
    EXPECT_TRUE(again.btn_Zdth->isEnabled()); // position 4
}

// 微信收款(F6): offered only with scan-to-pay set up, refused without lines, and the amount the
// payment dialog hands back becomes the received amount.
TEST_F(SpxsWindowTest, ScanToPayHandsTheAmountBack) {
    {
        TF_Spxs& w = open();
        EXPECT_FALSE(w.btnWxsk->isVisible());
    }
    window.reset();
    setParameter(QStringLiteral("cs_wxzf"), 1);
    setParameter(QStringLiteral("cs_mchid"), QStringLiteral("10001"));
    setParameter(QStringLiteral("cs_key"), QStringLiteral("key"));
    TF_Spxs& w = open();
    EXPECT_TRUE(w.btnWxsk->isVisible());
    press(Qt::Key_F6);
    EXPECT_EQ(prompt.last(), QStringLiteral("单据中没有业务发生，不能收款！"));
    type(QStringLiteral("690001"));
    press(Qt::Key_Return);
    whenModal([&w](QWidget* d) {
        auto* dialog = qobject_cast<TF_Wxfk*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->tddh->text(), shownNumber(w));
        EXPECT_EQ(dialog->tzje->text(), QStringLiteral("15"));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), dialog->tzje);
        selectAll();
        type(QStringLiteral("12.5"));
        press(Qt::Key_Escape);
    });
    press(Qt::Key_F6);
    expectNoDialogAwaited();
    EXPECT_DOUBLE_EQ(w.tssje->value(), 12.5);
}

using SalePrintTest = SaleTest;

// The printed sale: the unsaved document with the window's header, the saved one with its
// customer's balances, prices left out without the right; and the four lists.
TEST_F(SalePrintTest, PrintedSaleAndItsLists) {
    const QString no = reserve();
    enterLine(no, QStringLiteral("G1"), 2, 15, 10);
    enterLine(no, QStringLiteral("G2"), 1, 30, 20);
    UnsavedSale s;
    s.customerSn = QStringLiteral("100001");
    s.customerName = QStringLiteral("普通客户");
    s.warehouseName = QStringLiteral("主仓库");
    s.date = today();
    s.due = 60;
    s.received = 50;
    const QHash<QString, QString> variables = unsavedSaleVariables(s);
    ReportData unsaved;
    bindDocument(unsaved, spxsKind(), no, &variables);
    EXPECT_EQ(unsaved.variable(QStringLiteral("yf")), QStringLiteral("陆拾元整"));
    EXPECT_EQ(unsaved.variable(QStringLiteral("ljqkje")), QStringLiteral("10"));
    const PreparedReport page = prepareReport(shippedTemplate(QStringLiteral("spxs")), unsaved);
    EXPECT_TRUE(page.problems.isEmpty()) << page.problems.join('\n').toStdString();
    const QStringList shown = reportTexts(page);
    EXPECT_TRUE(shown.contains(QStringLiteral("客户：普通客户")));
    EXPECT_TRUE(shown.contains(QStringLiteral("商品G2")));
    EXPECT_TRUE(shown.contains(QStringLiteral("应收金额(大写)：陆拾元整")));
    QString error;
    EXPECT_TRUE(exportReportPdf(page, dataFile(QStringLiteral("spxs.pdf")), error))
        << error.toStdString();

    // Saved on account: the customer owes the 10 not received after it.
    const qint64 id = save(no, 50, 1);
    canSeeSalesPrice = false;
    ReportData hidden;
    bindDocument(hidden, spxsKind(), no, nullptr);
    const ReportTable* lines = hidden.dataset(QStringLiteral("frxDBDataset1"));
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->rows.size(), 2);
    EXPECT_TRUE(lines->value(0, QStringLiteral("ls_dj")).isNull());
    EXPECT_TRUE(lines->value(0, QStringLiteral("sj")).isNull());
    EXPECT_EQ(lines->value(0, QStringLiteral("ls_sl")).toDouble(), 2);
    EXPECT_EQ(hidden.variable(QStringLiteral("xxyf")), QString());
    EXPECT_EQ(hidden.variable(QStringLiteral("khName")), QStringLiteral("普通客户"));
    canSeeSalesPrice = true;
    ReportData saved;
    bindDocument(saved, spxsKind(), no, nullptr);
    EXPECT_EQ(saved.variable(QStringLiteral("khqk")), QStringLiteral("0"));
    EXPECT_EQ(saved.variable(QStringLiteral("ljqkje")), QStringLiteral("10"));

    struct List {
        const char* name;
        std::function<QString(QVariantList&)> sql;
    };
    const QString from = QStringLiteral("2000-01-01");
    const QString to = QStringLiteral("9999-12-31 23:59:59");
    const QList<List> lists{
        {"spxsdsh", [](QVariantList& b) { return pendingSalesSql({}, {}, b); }},
        {"spxsdjb",
         [&](QVariantList& b) { return saleQuerySql(DocView::Documents, {}, from, to, b); }},
        {"spxshzb",
         [&](QVariantList& b) { return saleQuerySql(DocView::Summary, {}, from, to, b); }},
        {"spxsmxb",
         [&](QVariantList& b) { return saleQuerySql(DocView::Details, {}, from, to, b); }},
    };
    for (const List& l : lists) {
        if (QLatin1String(l.name) == u"spxsdjb") {
            ASSERT_EQ(checkSale(id, prompt), no);
        }
        QVariantList binds;
        const QString sql = l.sql(binds);
        const ReportTable rows = reportRows(sql, binds);
        ASSERT_FALSE(rows.rows.isEmpty()) << l.name;
        ReportData d;
        bindList(d, QString::fromLatin1(l.name), rows,
                 {{QStringLiteral("comName"), QStringLiteral("测试公司")},
                  {QStringLiteral("date1"), QStringLiteral("2000-01-01")},
                  {QStringLiteral("date2"), QStringLiteral("9999-12-31")},
                  {QStringLiteral("bTitle"), QStringLiteral("所有客户销售单据")}},
                 {}, true);
        const PreparedReport p = prepareReport(shippedTemplate(QString::fromLatin1(l.name)), d);
        EXPECT_TRUE(p.problems.isEmpty()) << l.name << p.problems.join('\n').toStdString();
        EXPECT_TRUE(reportTexts(p).contains(QStringLiteral("60.00"))) << l.name;
    }
}

// The 明细表 of hundreds of sale rows: the first page is drawn before the count, which is
// taken aside; the count, the profit's footer and Ctrl+End then cover every row.
TEST_F(SpxsWindowTest, DetailsOfManyRowsCountEveryRow) {
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    execSql(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i+1 from n where i<600) insert "
                "into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,ghs_sn,"
                "ghs_name,gl_dj,gl_sl,gl_zje,gl_zcb,gl_lr,gl_kc,gl_kczje) select 'xs','XS'||"
                "(90000000+i),?,'G1','商品G1','100001','主仓库','100001','普通客户',2,1,2,1,"
                "i*0.25,0,0 from n"),
            {today});
    const double profit =
        getScalar(QStringLiteral("select sum(gl_lr) from jxc_goodslist where gl_flag='xs'"))
            .toDouble();
    TF_Spxs& w = open();
    w.cxPage->setCurrentIndex(2);
    w.rMxb->click();
    DataGrid* g = w.detailsGrid;
    EXPECT_EQ(variantText(g->value(0, QStringLiteral("gl_djh"))), QStringLiteral("XS90000001"));
    EXPECT_EQ(g->rowCount(), 600);
    EXPECT_DOUBLE_EQ(g->footerValue(QStringLiteral("lr")).toDouble(), profit);
    focusOn(g->view());
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(g->currentRow(), 599);
    EXPECT_EQ(variantText(g->currentValue(QStringLiteral("gl_djh"))), QStringLiteral("XS90000600"));
}

// The preview of the unsaved sale offers the print-style choice through the document hooks,
// for the sale's print kind, only where the parameter asks for it.
TEST_F(SpxsWindowTest, PreviewOffersThePrintStyleThroughTheHook) {
    PrintStyleProbe probe;
    const struct {
        int offered;
        QStringList expected;
    } cases[] = {{1, {QStringLiteral("spxs/spxs")}}, {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered);
        setParameter(QStringLiteral("cs_cs010"), c.offered);
        TF_Spxs& w = open();
        enterLine(shownNumber(w), QStringLiteral("G1"), 1, 10);
        w.openGridViewData(shownNumber(w));
        EXPECT_EQ(probe.askedOnPreview(w), c.expected);
        EXPECT_TRUE(printKind.isEmpty());
    }
}

// The discount goods is refused at the barcode field like an unknown code. An operator
// without the audit right who saves with audit on save set is told the sale stays pending;
// without the right to see sales prices the line dialog hides the price and total captions
// with their fields.
TEST_F(SpxsWindowTest, DiscountGoodsRefusedAndASaveNotAuditedIsTold) {
    useRole({1});
    execSql(QStringLiteral("update jxc_role set qtcz=? where r_sn='200001'"),
            {QString(13, QLatin1Char('1')) + QLatin1Char('0') + QString(18, QLatin1Char('1'))});
    execSql(QStringLiteral("update jxc_xtcs set cs_shdj='1'"));
    ASSERT_TRUE(loadParameters(prompt));
    TF_Spxs& w = open();
    const QString no = shownNumber(w);
    ASSERT_EQ(focused(), w.tSptm);
    type(QStringLiteral("00000000"));
    press(Qt::Key_Return);
    EXPECT_EQ(prompt.last(), QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
    EXPECT_TRUE(lines(no).isEmpty());

    selectAll();
    type(QStringLiteral("690002"));
    press(Qt::Key_Return);
    ASSERT_EQ(lines(no).size(), 1);
    whenModal([](QWidget* d) {
        auto* dialog = qobject_cast<TF_Spxs_Sele*>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->lzje->text(), QStringLiteral("总计："));
        EXPECT_FALSE(dialog->priceEdit->isVisible());
        EXPECT_FALSE(dialog->lgpjjj->isVisible());
        EXPECT_FALSE(dialog->tzje->isVisible());
        EXPECT_FALSE(dialog->lzje->isVisible());
        press(Qt::Key_Escape);
    });
    w.cxGridView->setCurrentRow(w.cxGridView->sourceRow(0));
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    expectNoDialogAwaited();

    prompt.clear();
    choose(w.comUser, 0);
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    focusOn(w.tSptm);
    press(Qt::Key_F5);
    prompt.setDefaultAnswer(Prompt::Answer::No);
    EXPECT_EQ(rowTexts(QStringLiteral("select ls_status from jxc_lsxsd where gl_djh=?"), {no}),
              QStringList{QStringLiteral("0")});
    EXPECT_TRUE(prompt.texts().contains(kSavedNotAudited))
        << prompt.texts().join('|').toStdString();
}

// 单据导入 by keys: the workbook opened, 下一步, F5; the import's window closes with its message,
// and 商品销售 takes the keyboard back at once (two windows going in one moment leave it with
// no window under a window manager): F5 then saves, asking for the handler.
TEST_F(SpxsWindowTest, TheWindowTakesKeysAgainAfterTheImportsMessage) {
    const QString path = dataFile(QStringLiteral("sale.xlsx"));
    ASSERT_TRUE(writeSaleWorkbook(path, {{"G1", "商品G1", 15, 2}}));

    TF_Spxs& w = open();
    const QString no = shownNumber(w);
    // The import's window is driven from a timer of its own: no one hands the keyboard back to
    // the sales window as whenModal does.
    bool driven = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<TF_Spxs_Import*>(QApplication::activeModalWidget());
        if (!dialog || driven)
            return;
        driven = true;
        activate(dialog);
        ASSERT_TRUE(dialog->openWorkbook(path));
        press(Qt::Key_N); // 下一步(&N)
        press(Qt::Key_F5);
    });
    poll.start(10);
    QTest::mouseClick(w.btnInOut, Qt::LeftButton);
    poll.stop();
    ASSERT_TRUE(driven);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("导入完毕")))
        << prompt.last().toStdString();
    EXPECT_EQ(lines(no), QStringList{QStringLiteral("G1 2 15 30 1 10")});
    EXPECT_TRUE(waitUntil([&w] { return w.isActiveWindow(); }, "the sale's window active again"));
    prompt.clear();
    press(Qt::Key_F5);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("请选择经办人！")});
}
