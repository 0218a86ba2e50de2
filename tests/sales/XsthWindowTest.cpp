#include "XsthTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "sales/Xsth.h"
#include "sales/XsthLogic.h"
#include "sales/Xsth_Add.h"
#include "sales/Xsth_Check.h"
#include "sales/Xsth_Sele.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

class XsthWindowTest : public CustomerReturnTest {
protected:
    void TearDown() override {
        window.reset();
        CustomerReturnTest::TearDown();
    }

    // The return window as the main window shows it; with a sale handed over as the sale's
    // query tab does for the whole-document return.
    TF_Xsth& open(const QString& source = {}) {
        window = std::make_unique<TF_Xsth>();
        {
            const ScopedHandoff handoff(returnSourceDocNo, source);
            window->show();
        }
        activate(window.get());
        return *window;
    }

    std::unique_ptr<TF_Xsth> window;
};

} // namespace

// A sale of 25 paid 20 in full carries the discount line −5 and leaves the customer's
// receivable where it stood (190: the receivables row 20 due, 20 received). Its whole return
// copies the three lines, whose sum 20 is the return's due; saved with 15 refunded and
// audited, the receivable falls by the 20 of goods returned and rises by the 15 paid back:
// 190 − 20 + 15 = 185.
TEST_F(XsthWindowTest, WholeReturnOfADiscountedSaleIsDueItsLines) {
    const QString discounted =
        auditedSale({QStringLiteral("G1 1 10"), QStringLiteral("G2 1 15")}, 20, 0);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,ls_zje from jxc_lsxssp where gl_djh=? order "
                                      "by id"),
                       {discounted}),
              (QStringList{QStringLiteral("G1 10"), QStringLiteral("G2 15"),
                           QStringLiteral("00000000 -5")}));
    const auto receivableOf = [](const QString& number) {
        return rowTexts(QStringLiteral("select k_yfje,k_sfje,k_ljje from jxc_ysyfk where "
                                       "gl_djh=? order by id"),
                        {number});
    };
    const auto customerOwes = [] {
        return num(getScalar(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")));
    };
    EXPECT_EQ(receivableOf(discounted), QStringList{QStringLiteral("20 20 190")});
    EXPECT_EQ(customerOwes(), QStringLiteral("190"));

    TF_Xsth& w = open(discounted);
    const QString no = shownNumber(w);
    EXPECT_EQ(w.cxGridView->rowCount(), 3);
    EXPECT_EQ(w.lysje->text().toDouble(), 20);
    EXPECT_EQ(w.tssje->value(), 20); // what the sale received

    typeInto(w.tssje, QStringLiteral("15"));
    prompt.script({Prompt::Answer::Yes});
    press(Qt::Key_F5);
    EXPECT_EQ(returnHeader(no), QStringLiteral("-20 -15 0 1"));

    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    prompt.script({Prompt::Answer::Yes});
    w.btn_Check->click();
    EXPECT_EQ(returnHeader(no), QStringLiteral("-20 -15 1 1"));
    // The return's ledger rows take back what its due says: 10 + 15 − 5.
    EXPECT_EQ(num(getScalar(QStringLiteral("select sum(gl_zje) from jxc_goodslist where "
                                           "gl_djh=?"),
                            {no})),
              QStringLiteral("-20"));
    EXPECT_EQ(receivableOf(no), QStringList{QStringLiteral("-20 -15 185")});
    EXPECT_EQ(customerOwes(), QStringLiteral("185"));
    EXPECT_EQ(customerBalance(), QStringLiteral("185"));
}

// A whole sale handed over from the sale's query tab: cut down and changed on the entry tab,
// saved, audited with a refund in the audit dialog, un-audited on the query tab.
TEST_F(XsthWindowTest, WholeSaleReturnFromTheSaleQuery) {
    TF_Xsth& w = open(sale);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("顾客退货"));
    EXPECT_EQ(w.cxPage->tabText(0), QStringLiteral("销售退货"));
    EXPECT_EQ(w.cxPage->tabText(1), QStringLiteral("待审核退货单"));
    EXPECT_EQ(w.cxPage->tabText(2), QStringLiteral("退货查询"));
    EXPECT_TRUE(returnSourceDocNo.isEmpty());
    const QString no = shownNumber(w);
    EXPECT_TRUE(no.startsWith(QStringLiteral("XT")));
    ASSERT_EQ(w.cxGridView->rowCount(), 2);
    EXPECT_EQ(w.lysje->text().toDouble(), 190);
    EXPECT_EQ(w.tParty->text(), QStringLiteral("普通客户"));
    EXPECT_EQ(w.tnote->text(), QStringLiteral("销售备注"));
    // The return keeps the sale's customer and warehouse; the handler may change.
    EXPECT_FALSE(w.tParty->isEnabled());
    EXPECT_FALSE(w.comCk->isEnabled());
    EXPECT_TRUE(w.comUser->isEnabled());
    EXPECT_TRUE(w.btnModi->isVisible());

    // G2 goes off the return: due and refund become 190 − 100.
    w.cxGridView->locate(QStringLiteral("g_sn"), QStringLiteral("G2"));
    prompt.script({Prompt::Answer::Yes});
    w.btnDel->click();
    EXPECT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(w.lysje->text().toDouble(), 90);
    EXPECT_EQ(w.tssje->value(), 90);

    // 4 of the 6 × G1 come back: the line dialog, by keys.
    whenModal([](QWidget* d) {
        auto* dialog = static_cast<TF_Xsth_Sele*>(d);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("商品信息(销售退货)"));
        EXPECT_EQ(dialog->priceEdit->value(), 15);
        EXPECT_EQ(dialog->gkc->text().toDouble(), 4);
        selectAll();
        type(QStringLiteral("4"));
        press(Qt::Key_F5);
    });
    w.btnModi->click();
    EXPECT_EQ(rowTexts(QStringLiteral("select th_sl,th_zje,th_dzl,th_cbj,th_zcb from jxc_xsthsp "
                                      "where gl_djh=?"),
                       {no}),
              QStringList{QStringLiteral("4 60 1 10 40")});
    EXPECT_EQ(w.lysje->text().toDouble(), 60);
    EXPECT_EQ(w.tssje->value(), 60); // paraSalesPaidDefault "0": the refund follows

    focusOn(w.tssje);
    selectAll();
    type(QStringLiteral("20"));
    prompt.script({Prompt::Answer::Yes});
    press(Qt::Key_F5);
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(returnHeader(no), QStringLiteral("-60 -20 0 1"));
    EXPECT_EQ(w.cxGridView->rowCount(), 0); // the next return
    EXPECT_TRUE(w.tParty->isEnabled());
    EXPECT_NE(shownNumber(w), no);

    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    EXPECT_EQ(w.pendingLinesGrid->rowCount(), 1);
    whenModal([](QWidget* d) {
        auto* dialog = static_cast<TF_Xsth_Check*>(d);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("单据审核确认"));
        EXPECT_EQ(dialog->sh_yfje->text().toDouble(), 60);
        EXPECT_EQ(dialog->partyName->text(), QStringLiteral("普通客户"));
        EXPECT_EQ(dialog->paidEdit->value(), 20);
        selectAll();
        type(QStringLiteral("25"));
        press(Qt::Key_F5);
    });
    w.btnRChk->trigger();
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    EXPECT_EQ(returnHeader(no), QStringLiteral("-60 -25 1 1"));
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("8 10"));
    EXPECT_EQ(customerBalance(), QStringLiteral("155")); // 190 − 60 + 25

    w.cxPage->setCurrentIndex(2);
    ASSERT_EQ(w.docsGrid->rowCount(), 1);
    EXPECT_EQ(w.docsGrid->currentValue(QStringLiteral("yfje")).toDouble(), 60);
    EXPECT_EQ(w.docsGrid->currentValue(QStringLiteral("sfje")).toDouble(), 25);
    EXPECT_EQ(w.docLinesGrid->rowCount(), 1);
    w.rHzb->click();
    EXPECT_EQ(w.summaryGrid->rowCount(), 1);
    EXPECT_EQ(w.summaryLinesGrid->rowCount(), 1);
    w.rMxb->click();
    ASSERT_EQ(w.detailsGrid->rowCount(), 1);
    EXPECT_EQ(w.detailsGrid->currentValue(QStringLiteral("sl")).toDouble(), 4);
    w.btn_UnChk->click();
    EXPECT_EQ(prompt.last(), QStringLiteral("批量取消只能在单据表进行！\r\n\r\n"
                                            "（如需取消审核某个单据，请按右键！）"));
    w.rDjb->click();
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    w.btn_UnChk->click();
    EXPECT_EQ(w.docsGrid->rowCount(), 0);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("4 10"));
    EXPECT_EQ(customerBalance(), QStringLiteral("190"));
    EXPECT_EQ(returnHeader(no), QStringLiteral("-60 -25 0 1"));
}

// The refund on the entry tab: with paraSalesPaidDefault "0" it follows every change of the
// lines; with "1" it stays as typed; either way the save stores it negated.
TEST_F(XsthWindowTest, RefundFollowsTheReceivedAmountDefault) {
    for (const char* paidDefault : {"0", "1"}) {
        SCOPED_TRACE(paidDefault);
        setParameter(QStringLiteral("cs_xsje"), QString::fromLatin1(paidDefault));
        TF_Xsth& w = open();
        EXPECT_EQ(w.lysje->text(), QStringLiteral("0"));
        EXPECT_EQ(w.tssje->value(), 0);
        focusOn(w.tssje);
        selectAll();
        type(QStringLiteral("7"));
        // Two lines as the picker would write them.
        const QString no = shownNumber(w);
        returnLine(no, QStringLiteral("G1"), 2, 15);
        returnLine(no, QStringLiteral("G2"), 1, 25);
        w.openGridViewData(no);
        w.updateBottomJe();
        EXPECT_EQ(w.lysje->text().toDouble(), 55);
        const bool follows = QString::fromLatin1(paidDefault) == u"0";
        EXPECT_EQ(w.tssje->value(), follows ? 55 : 7);
        prompt.script({Prompt::Answer::Yes});
        w.btnOK->click();
        EXPECT_EQ(returnHeader(no),
                  follows ? QStringLiteral("-55 -55 0 1") : QStringLiteral("-55 -7 0 1"));
        window.reset();
    }
}

// "添加商品(F2)" needs a customer; the picker lists what the customer bought from the
// warehouse and adds through the line dialog at the customer's price; the lines carry the
// cost of the warehouse.
TEST_F(XsthWindowTest, PickerAndLineDialogWalkTheirMainPaths) {
    TF_Xsth& w = open();
    focusOn(w.tParty);
    selectAll();
    press(Qt::Key_Delete);
    press(Qt::Key_Escape); // the customer list the typing opened
    w.btnAddOld->click();
    EXPECT_EQ(prompt.last(), QStringLiteral("请选择客户！"));

    focusOn(w.tParty);
    type(QStringLiteral("普通"));
    ASSERT_TRUE(w.partyPanel->isVisible());
    EXPECT_EQ(w.partyPanel->grid->rowCount(), 1);
    press(Qt::Key_F5);
    EXPECT_FALSE(w.partyPanel->isVisible());
    EXPECT_EQ(w.tParty->text(), QStringLiteral("普通客户"));

    whenModal([this](QWidget* d) {
        auto* picker = static_cast<TF_Xsth_Add*>(d);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("增加商品(销售退货)"));
        // paraReturnOnlySold is on: the goods of the sale.
        EXPECT_EQ(picker->cxGridView->rowCount(), 2);
        ASSERT_TRUE(picker->cxGridView->locate(QStringLiteral("g_sn"), QStringLiteral("G2")));
        whenModal([](QWidget* line) {
            auto* dialog = static_cast<TF_Xsth_Sele*>(line);
            EXPECT_EQ(dialog->priceEdit->value(), 25); // the customer's last price
            EXPECT_FALSE(dialog->tzje->isVisible());
            selectAll();
            type(QStringLiteral("3"));
            press(Qt::Key_F5);
        });
        focusOn(picker->cxGridView);
        press(Qt::Key_F8);
        EXPECT_EQ(picker->cxGrid1View->rowCount(), 1);
        prompt.clear();
        press(Qt::Key_F5);
    });
    press(Qt::Key_F2);
    const QString no = shownNumber(w);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,th_dj,th_sl,th_zje,th_dzl,th_zhje,th_cbj,th_zcb "
                                      "from jxc_xsthsp where gl_djh=?"),
                       {no}),
              QStringList{QStringLiteral("G2 25 3 75 1 75 20 60")});
    EXPECT_TRUE(w.lRmb->isVisible());
    EXPECT_EQ(w.lysje->text().toDouble(), 75);
    EXPECT_FALSE(w.comCk->isEnabled());
}

// F2 over the open customer list goes to its search field, as in the sales window; the
// goods come only once a customer is taken. A new line starts at quantity 1 whatever the
// line before it counted, and the amount due reads 0 again when the last line goes.
TEST_F(XsthWindowTest, CustomerListF2SearchesAndANewLineStartsAtOne) {
    TF_Xsth& w = open();
    bool customerTaken = false;
    whenModal([this, &customerTaken](QWidget* d) {
        EXPECT_TRUE(customerTaken) << "F2 opened the goods picker over the customer list";
        auto* picker = static_cast<TF_Xsth_Add*>(d);
        ASSERT_TRUE(picker->cxGridView->locate(QStringLiteral("g_sn"), QStringLiteral("G2")));
        whenModal([](QWidget*) {
            selectAll();
            type(QStringLiteral("2.5"));
            press(Qt::Key_F5);
        });
        focusOn(picker->cxGridView);
        press(Qt::Key_F8);
        ASSERT_EQ(picker->cxGrid1View->rowCount(), 1);
        ASSERT_TRUE(picker->cxGridView->locate(QStringLiteral("g_sn"), QStringLiteral("G1")));
        whenModal([](QWidget* line) {
            auto* dialog = static_cast<TF_Xsth_Sele*>(line);
            EXPECT_EQ(dialog->tsl->value(), 1);
            press(Qt::Key_F5);
        });
        focusOn(picker->cxGridView);
        press(Qt::Key_F8);
        press(Qt::Key_F5);
    });
    typeInto(w.tParty, QStringLiteral("普通"));
    ASSERT_TRUE(w.partyPanel->isVisible());
    press(Qt::Key_F2);
    EXPECT_EQ(focused(), w.partyPanel->tkey);
    EXPECT_TRUE(w.partyPanel->isVisible());
    press(Qt::Key_F5);
    ASSERT_EQ(w.tParty->text(), QStringLiteral("普通客户"));
    customerTaken = true;
    press(Qt::Key_F2);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,th_sl from jxc_xsthsp where gl_djh=? "
                                      "order by g_sn"),
                       {shownNumber(w)}),
              (QStringList{QStringLiteral("G1 1"), QStringLiteral("G2 2.5")}));

    // Deleting both lines leaves a due of 0, not a blank.
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    for (int i = 0; i < 2; ++i) {
        w.cxGridView->setCurrentRow(w.cxGridView->sourceRow(0));
        QTest::mouseClick(w.btnDel, Qt::LeftButton);
    }
    EXPECT_EQ(w.cxGridView->rowCount(), 0);
    EXPECT_EQ(w.lysje->text(), QStringLiteral("0"));
}

// A refund typed below zero (1 @ 20.00 returned, -5.00 paid back) is refused at F5: the return
// stays on the entry tab as it was, with what was typed, and takes no number. In the audit
// dialog it is refused too, and the dialog stays open with -5 in the refund, ready to be
// typed over; the refund typed next audits: the receivable falls by the goods less what was
// paid back, 190 - 20 + 5.
TEST_F(XsthWindowTest, NegativeRefundIsRefusedAtF5AndTheAuditDialogStaysOpen) {
    const QStringList negative{QStringLiteral("实收金额不能为负数，请修改实收金额！")};
    const auto numbers = [] {
        return rowTexts(QStringLiteral("select * from jxc_djyl order by id"));
    };
    TF_Xsth& w = open();
    const QString no = shownNumber(w);
    returnLine(no, QStringLiteral("G1"), 1, 20); // as the picker writes it
    w.openGridViewData(no);
    w.updateBottomJe();
    const QStringList reserved = numbers();
    prompt.clear();
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    typeInto(w.tssje, QStringLiteral("-5"));
    press(Qt::Key_F5);
    EXPECT_EQ(prompt.texts(), negative);
    EXPECT_EQ(returnHeader(no), QString());
    EXPECT_EQ(numbers(), reserved);
    EXPECT_EQ(shownNumber(w), no);
    EXPECT_EQ(w.cxGridView->rowCount(), 1);
    EXPECT_EQ(w.tssje->value(), -5);

    typeInto(w.tssje, QStringLiteral("0"));
    press(Qt::Key_F5);
    EXPECT_EQ(returnHeader(no), QStringLiteral("-20 0 0 1"));
    prompt.setDefaultAnswer(Prompt::Answer::No);

    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    const QStringList pending = snapshot() + numbers();
    prompt.clear();
    whenModal([&](QWidget* d) {
        auto* dialog = qobject_cast<TF_Xsth_Check*>(d);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(focused(), dialog->paidEdit);
        selectAll();
        type(QStringLiteral("-5"));
        press(Qt::Key_F5);
        EXPECT_EQ(prompt.texts(), negative);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->paidEdit->value(), -5);
        EXPECT_EQ(focused(), dialog->paidEdit);
        EXPECT_EQ(snapshot() + numbers(), pending);
        type(QStringLiteral("5")); // over the refund the refusal left selected
        press(Qt::Key_F5);
        EXPECT_FALSE(dialog->isVisible());
    });
    w.btnRChk->trigger();
    expectNoDialogAwaited();
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    EXPECT_EQ(returnHeader(no), QStringLiteral("-20 -5 1 1"));
    EXPECT_EQ(customerBalance(), QStringLiteral("175"));
}
