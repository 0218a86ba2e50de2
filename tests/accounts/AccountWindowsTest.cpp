#include "AccountsTestSupport.h"

#include "accounts/AccountWidgets.h"
#include "accounts/Nzjs.h"
#include "accounts/RegistrationLogic.h"
#include "accounts/Yfkgl.h"
#include "accounts/Yskdj.h"
#include "accounts/Yskgl.h"
#include "accounts/Ysksk.h"
#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/ReadingPrompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Types text straight into the widget, as a keyboard (or an input method, for Chinese) would.
void keysInto(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

class AccountWindowsTest : public AccountsTest {
protected:
    // Runs `act` on the modal dialog once it is shown (and closes it should `act` not).
    static void whenShown(QWidget* dialog, std::function<void()> act) {
        auto* timer = new QTimer(dialog);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, dialog, [dialog, act, timer] {
            if (!dialog->isVisible() || QApplication::activeModalWidget() != dialog)
                return;
            timer->stop();
            timer->deleteLater();
            act();
            if (dialog->isVisible())
                dialog->close();
        });
        timer->start();
    }

    // Types a party's name into the field and takes the picker's first match with Enter.
    static void pickParty(QLineEdit* field, PartyPicker* picker, const QString& typed) {
        focusOn(field);
        keysInto(field, typed);
        ASSERT_TRUE(picker->isVisible());
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(picker->isVisible());
    }
};

} // namespace

// 应收款登记: pick the customer by typing, add a receivable in the dialog with the keyboard,
// audit and un-audit it from the row's menu, delete it.
TEST_F(AccountWindowsTest, ReceivableWindowMainPath) {
    TF_Yskdj w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("应收款登记"));
    EXPECT_EQ(w.cxGrid->rowCount(), 0);
    EXPECT_TRUE(w.btnCheckAll->isEnabled());

    // Without a customer 增加 refuses.
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("请选择客户！"));

    pickParty(w.tkh, w.RzPanel_Party, QStringLiteral("HBSM"));
    EXPECT_EQ(w.tkh->text(), QStringLiteral("华北商贸"));
    EXPECT_EQ(curCustomerSn, QStringLiteral("100002"));

    RegistrationDialog* d = w.dialog();
    whenShown(d, [d] {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("增加应收款"));
        EXPECT_EQ(d->lblParty->text(), QStringLiteral("华北商贸"));
        EXPECT_TRUE(d->lblNo->text().startsWith(QStringLiteral("YS")));
        EXPECT_EQ(d->comUser->currentText(), QStringLiteral("默认员工"));
        QTest::keyClicks(d->tje, QStringLiteral("120.55"));
        QTest::keyClick(d->tje, Qt::Key_Return);     // on to the handler
        QTest::keyClick(d->comUser, Qt::Key_Return); // on to the note
        ASSERT_EQ(d->focusWidget(), d->tnote);
        keysInto(d->focusWidget(), QStringLiteral("代垫运费"));
        QTest::keyClick(d, Qt::Key_F5);
    });
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    ASSERT_EQ(w.cxGrid->rowCount(), 1);
    EXPECT_EQ(variantText(w.cxGrid->currentValue(QStringLiteral("k_yfje"))),
              QStringLiteral("120.55"));
    EXPECT_EQ(variantText(w.cxGrid->currentValue(QStringLiteral("k_note"))),
              QStringLiteral("代垫运费"));
    EXPECT_EQ(w.cxGrid->footerText(QStringLiteral("gl_djh")), QStringLiteral("记录数：1"));

    prompt.script({Prompt::Answer::Yes});
    w.itemCheck->trigger();
    EXPECT_EQ(prompt.last(), QStringLiteral("您确定要审核该应收款信息吗！"));
    EXPECT_EQ(variantText(w.cxGrid->currentValue(QStringLiteral("k_check"))), QStringLiteral("1"));
    EXPECT_EQ(masterBalance(customerSide(), QStringLiteral("100002")), QStringLiteral("120.55"));

    // An audited row is neither modified nor deleted.
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("该单据已审核，不能修改！"));
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("该单据已审核，不能删除！"));

    prompt.script({Prompt::Answer::Yes});
    w.itemCheck->trigger();
    EXPECT_EQ(variantText(w.cxGrid->currentValue(QStringLiteral("k_check"))), QStringLiteral("0"));
    EXPECT_EQ(masterBalance(customerSide(), QStringLiteral("100002")), QStringLiteral("0"));

    // Modify the amount through the dialog, then delete.
    whenShown(d, [d] {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("修改应收款"));
        EXPECT_EQ(d->tje->text(), QStringLiteral("120.55"));
        // A date changed (and changed back) keeps the registration's number.
        const QString number = d->lblNo->text();
        QTest::keyClick(d->tdate, Qt::Key_Down);
        EXPECT_EQ(d->lblNo->text(), number);
        QTest::keyClick(d->tdate, Qt::Key_Up);
        EXPECT_EQ(d->lblNo->text(), number);
        QTest::keyClicks(d->tje, QStringLiteral("99"));
        QTest::keyClick(d, Qt::Key_F5);
    });
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_EQ(variantText(w.cxGrid->currentValue(QStringLiteral("k_yfje"))), QStringLiteral("99"));
    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(w.btnDel, Qt::LeftButton);
    EXPECT_EQ(w.cxGrid->rowCount(), 0);

    // Esc hides the picker first, then closes the window.
    QTest::mouseClick(w.btnParty, Qt::LeftButton);
    EXPECT_TRUE(w.RzPanel_Party->isVisible());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.RzPanel_Party->isVisible());
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// 收款登记: a receipt saved with audit on save, then 审核全部 over a pending one.
TEST_F(AccountWindowsTest, ReceiptWindowAuditsAll) {
    addAudited(receivableKind(), QStringLiteral("100002"), todayText(), 500);
    addEntry(receiptKind(), QStringLiteral("100002"), todayText(), 100);
    TF_Ysksk w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收款登记"));
    ASSERT_EQ(w.cxGrid->rowCount(), 1);
    pickParty(w.tkh, w.RzPanel_Party, QStringLiteral("华北"));
    RegistrationDialog* d = w.dialog();
    whenShown(d, [d] {
        EXPECT_EQ(d->lblBalance->text(), QStringLiteral("￥500.00"));
        QTest::keyClicks(d->tje, QStringLiteral("50"));
        QTest::keyClick(d, Qt::Key_F5);
    });
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    ASSERT_EQ(w.cxGrid->rowCount(), 2);
    prompt.script({Prompt::Answer::Yes});
    QTest::mouseClick(w.btnCheckAll, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("审核完成，共 2 个单据，\r\n\r\n审核成功 2 个单据。"));
    EXPECT_EQ(masterBalance(customerSide(), QStringLiteral("100002")), QStringLiteral("350"));
}

// With 审核 on save, an entry the list shows is audited at once; one the list's key hides stays
// pending.
TEST_F(AccountWindowsTest, AuditOnSaveTakesWhatTheListShows) {
    paraAuditOnSave = QStringLiteral("True");
    TF_Ysksk w;
    w.show();
    pickParty(w.tkh, w.RzPanel_Party, QStringLiteral("华北"));
    RegistrationDialog* d = w.dialog();
    const auto addReceipt = [&w, d](const QString& note) {
        whenShown(d, [d, note] {
            QTest::keyClicks(d->tje, QStringLiteral("50"));
            keysInto(d->tnote, note);
            QTest::keyClick(d, Qt::Key_F5);
        });
        QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    };
    addReceipt(QStringLiteral("甲"));
    ASSERT_EQ(w.cxGrid->rowCount(), 1);
    EXPECT_EQ(variantText(w.cxGrid->currentValue(QStringLiteral("k_check"))), QStringLiteral("1"));
    keysInto(w.tkey, QStringLiteral("甲"));
    addReceipt(QStringLiteral("乙"));
    EXPECT_EQ(w.cxGrid->rowCount(), 1);
    EXPECT_EQ(columnTexts(QStringLiteral("select k_note||'/'||k_check from jxc_ysyfk_dj "
                                         "where k_djlx='SK' order by id")),
              (QStringList{QStringLiteral("甲/1"), QStringLiteral("乙/0")}));
    paraAuditOnSave.clear();
}

// 应收款管理: the detail with the opening row, the summary, and the recompute dialog.
TEST_F(AccountWindowsTest, LedgerReportMainPath) {
    addAudited(receivableKind(), QStringLiteral("100002"), QStringLiteral("2000-01-05"), 80);
    const QString today = addAudited(receivableKind(), QStringLiteral("100002"), todayText(), 20);
    TF_Yskgl w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("应收款管理"));
    EXPECT_TRUE(w.rMxb->isChecked());
    EXPECT_FALSE(w.chkAll->isVisible());
    EXPECT_EQ(w.comUser->currentText(), QStringLiteral("所有经办人"));
    ASSERT_EQ(w.cxGrid1->rowCount(), 2);
    w.cxGrid1->setCurrentRow(0);
    EXPECT_EQ(variantText(w.cxGrid1->currentValue(QStringLiteral("k_djtxt"))),
              QStringLiteral("期初应收"));
    EXPECT_EQ(variantText(w.cxGrid1->currentValue(QStringLiteral("k_qcje"))), QStringLiteral("80"));
    w.cxGrid1->setCurrentRow(1);
    EXPECT_EQ(variantText(w.cxGrid1->currentValue(QStringLiteral("k_ljje"))),
              QStringLiteral("100"));
    EXPECT_TRUE(w.lblDjxx->text().isEmpty()); // a registration has no goods lines
    // Closing balances other than 0 are drawn in red.
    EXPECT_NE(w.cxGrid1->view()->itemDelegateForColumn(
                  w.cxGrid1->shownModel()->sourceColumn(QStringLiteral("k_ljje"))),
              nullptr);

    QTest::mouseClick(w.rHzb, Qt::LeftButton);
    EXPECT_EQ(w.panels->currentIndex(), 1);
    EXPECT_TRUE(w.chkAll->isVisible());
    ASSERT_EQ(w.cxGrid3->rowCount(), 1);
    EXPECT_EQ(variantText(w.cxGrid3->currentValue(QStringLiteral("wfje"))), QStringLiteral("100"));

    // A tampered balance, recomputed from the report's start date.
    execSql(QStringLiteral("update jxc_ysyfk set k_ljje=1 where gl_djh=?"), {today});
    LedgerRecomputeDialog* js = w.recomputeDialog();
    // A name typed but not picked recomputes no one (not every customer).
    keysInto(w.tkh, QStringLiteral("无此客户"));
    whenShown(js, [js] {
        EXPECT_EQ(js->lblParty->text(), QStringLiteral("无此客户"));
        QTest::keyClick(js, Qt::Key_F5);
    });
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    QTest::mouseClick(w.btnJs, Qt::LeftButton);
    EXPECT_EQ(balances(customerSide(), QStringLiteral("100002")), (QStringList{"80", "1"}));
    w.tkh->selectAll();
    QTest::keyClick(w.tkh, Qt::Key_Delete);
    QTest::keyClick(&w, Qt::Key_Escape); // the picker the typing opened
    ASSERT_FALSE(w.RzPanel_Party->isVisible());
    whenShown(js, [js] {
        EXPECT_EQ(js->windowTitle(), QStringLiteral("重新计算应收款"));
        EXPECT_EQ(js->lblParty->text(), QStringLiteral("所有客户"));
        QTest::keyClick(js, Qt::Key_F5);
    });
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    QTest::mouseClick(w.btnJs, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("重新计算完成！"));
    EXPECT_EQ(balances(customerSide(), QStringLiteral("100002")), (QStringList{"80", "100"}));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(AccountWindowsTest, PayableReportShowsSuppliers) {
    addAudited(payableKind(), QStringLiteral("100002"), todayText(), 66);
    TF_Yfkgl w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("应付款管理"));
    ASSERT_EQ(w.cxGrid1->rowCount(), 1);
    EXPECT_EQ(variantText(w.cxGrid1->currentValue(QStringLiteral("ghs_name"))),
              QStringLiteral("华东制造"));
    EXPECT_EQ(w.chkZero->text(), QStringLiteral("期末应付为零的供货商不显示"));
}

// 数据结算's date typed after a click into its year: the digits replace the year's.
TEST_F(AccountWindowsTest, SettlementDateTypedAfterAClickIntoTheYear) {
    TF_Nzjs w;
    w.show();
    ASSERT_TRUE(activate(&w));
    QLineEdit* const line = w.tdate->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(12, line->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), w.tdate);
    keysInto(QApplication::focusWidget(), QStringLiteral("2026-12-12"));
    EXPECT_EQ(w.tdate->date(), QDate(2026, 12, 12));
    EXPECT_EQ(w.lblHint->text(), QStringLiteral("将删除： 2026-12-12 及该日期之前的全部数据！"));
}

// 数据结算: the date typed, 确定结算 with the question answered, the archive listed.
TEST_F(AccountWindowsTest, SettlementWindowMainPath) {
    addAudited(receivableKind(), QStringLiteral("100002"), QStringLiteral("2020-03-01"), 10);
    TF_Nzjs w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("数据结算"));
    EXPECT_EQ(w.tdate->date(), QDate(Clock::today().addMonths(-12).year(), 12, 31));
    focusOn(w.tdate);
    // Down in the year section, once per year back to 2020.
    QTest::keyClick(w.tdate, Qt::Key_Home);
    for (int y = w.tdate->date().year(); y > 2020; --y)
        QTest::keyClick(w.tdate, Qt::Key_Down);
    EXPECT_EQ(w.tdate->date(), QDate(2020, 12, 31));
    EXPECT_EQ(w.lblHint->text(), QStringLiteral("将删除： 2020-12-31 及该日期之前的全部数据！"));
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("结算完成！"));
    EXPECT_EQ(w.cxGrid->rowCount(), 14);
    EXPECT_TRUE(w.btnOK->isEnabled());
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_EQ(prompt.last(), QStringLiteral("2020-12-31日期已经结算过了，不能重复结算！"));
    EXPECT_EQ(balances(customerSide(), QStringLiteral("100002")), QStringList{"10"});

    // No progress dialog stands over the refusal, the question or the notices, nor waits to
    // (a progress dialog shows itself once its minimum duration has passed).
    ReadingPrompt watch(150, [] {
        QString state;
        for (QWidget* widget : QApplication::allWidgets())
            if (qobject_cast<QProgressDialog*>(widget))
                state =
                    widget->isVisible() ? QStringLiteral(" (covered)") : QStringLiteral(" (made)");
        return state;
    });
    setAppPrompt(&watch);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    focusOn(w.tdate);
    QTest::keyClick(w.tdate, Qt::Key_Home);
    QTest::keyClick(w.tdate, Qt::Key_Up);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    setAppPrompt(&prompt);
    ASSERT_EQ(watch.seen.size(), 4);
    EXPECT_EQ(watch.seen[0], QStringLiteral("2020-12-31日期已经结算过了，不能重复结算！"));
    EXPECT_EQ(watch.seen[1], QStringLiteral("数据结算前将备份数据库。"));
    EXPECT_TRUE(watch.seen[2].startsWith(QStringLiteral("备份成功！")));
    EXPECT_FALSE(watch.seen[2].endsWith(QLatin1Char(')')));
    // The finished settlement's dialog is closed before its notice.
    EXPECT_EQ(watch.seen[3], QStringLiteral("结算完成！ (made)"));
}
