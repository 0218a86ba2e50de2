#include "ReceiptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocSave.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "purchasing/Cgjh.h"
#include "purchasing/CgjhLogic.h"
#include "purchasing/Cgth.h"
#include "purchasing/CgthLogic.h"
#include "purchasing/Cgth_Add.h"
#include "purchasing/Cgth_Check.h"
#include "purchasing/Cgth_Sele.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

class CgthWindowTest : public AuditedReceiptTest {
protected:
    void TearDown() override {
        returns.reset();
        receipts.reset();
        ReceiptTest::TearDown();
    }

    std::unique_ptr<TF_Cgjh> receipts;
    std::unique_ptr<TF_Cgth> returns;
};

// A set whose supplier is owed nothing yet.
class CgthDiscountReturnTest : public ReceiptTest {
protected:
    void TearDown() override {
        returns.reset();
        ReceiptTest::TearDown();
    }

    // "k_yfje k_sfje k_ljje" of the document's payables row.
    static QStringList payableOf(const QString& number) {
        return rowTexts(
            QStringLiteral("select k_yfje,k_sfje,k_ljje from jxc_ysyfk where gl_djh=? order by id"),
            {number});
    }
    // ghs_lwje of the seed supplier.
    static QString supplierOwed() {
        return num(
            getScalar(QStringLiteral("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'")));
    }

    std::unique_ptr<TF_Cgth> returns;
};

} // namespace

// A whole receipt handed over from the receipt query, cut down on the entry tab, saved,
// audited on the pending tab and un-audited on the query tab.
TEST_F(CgthWindowTest, WholeReceiptReturnFromTheReceiptQuery) {
    receipts = std::make_unique<TF_Cgjh>();
    receipts->show();
    receipts->cxPage->setCurrentIndex(2);
    ASSERT_EQ(receipts->docsGrid->rowCount(), 1);
    receipts->btn_ZdthClick();
    EXPECT_EQ(returnSourceDocNo, receipt);

    returns = std::make_unique<TF_Cgth>();
    TF_Cgth& w = *returns;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("采购退货"));
    EXPECT_EQ(w.cxPage->tabText(1), QStringLiteral("退货审核"));
    EXPECT_EQ(w.cxPage->tabText(2), QStringLiteral("退货查询"));
    EXPECT_TRUE(returnSourceDocNo.isEmpty());
    const QString no = shownNumber(w);
    EXPECT_TRUE(no.startsWith(QStringLiteral("CT")));
    EXPECT_EQ(w.cxGridView->rowCount(), 2);
    EXPECT_EQ(w.yfje->text().toDouble(), 200);
    EXPECT_EQ(w.tParty->text(), QStringLiteral("普通供货商"));
    EXPECT_FALSE(w.tParty->isEnabled());
    EXPECT_FALSE(w.comCk->isEnabled());
    EXPECT_TRUE(w.btnModi->isVisible());

    // A discount line among the lines (as a receipt paid in full with a discount gives)
    // counts in the due like every line.
    execSql(QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_sl,th_dj,th_zje,a_name) "
                           "values (?,'00000000',0,0,-5,?)"),
            {no, operatorName});
    // G2 goes off the return: due and received follow the lines left.
    w.cxGridView->locate(QStringLiteral("g_sn"), QStringLiteral("G2"));
    prompt.script({Prompt::Answer::Yes});
    w.btnDelClick();
    EXPECT_EQ(w.cxGridView->rowCount(), 2);
    EXPECT_EQ(w.yfje->text().toDouble(), 95);
    EXPECT_EQ(w.tsfje->value(), 95);

    prompt.script({Prompt::Answer::Yes});
    w.btnOKClick();
    EXPECT_TRUE(prompt.last().startsWith(QStringLiteral("单据保存后处于“未审核”状态")));
    EXPECT_EQ(
        getScalar(QStringLiteral("select th_yfje from jxc_thd where gl_djh=?"), {no}).toDouble(),
        -95);
    EXPECT_EQ(w.cxGridView->rowCount(), 0); // the next return
    EXPECT_TRUE(w.tParty->isEnabled());

    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    EXPECT_EQ(w.pendingLinesGrid->rowCount(), 2);
    prompt.script({Prompt::Answer::Yes});
    w.btn_CheckClick();
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("0 10"));

    w.cxPage->setCurrentIndex(2);
    ASSERT_EQ(w.docsGrid->rowCount(), 1);
    EXPECT_EQ(w.docsGrid->currentValue(QStringLiteral("yfje")).toDouble(), 95);
    EXPECT_EQ(w.docLinesGrid->rowCount(), 2);
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    w.btn_UnChkClick();
    EXPECT_EQ(w.docsGrid->rowCount(), 0);
    EXPECT_EQ(stockOf(QStringLiteral("G1")), QStringLiteral("10 10"));
}

// Receipt 25 paid 20 in full: the discount line −5 balances it, and the supplier is owed
// nothing (payables row 20 due, 20 paid). Its whole return copies the three lines, whose sum
// 20 is the return's due; saved with 15 refunded and audited, the supplier owes 5 back: the
// 20 of goods returned less the 15 refunded.
TEST_F(CgthDiscountReturnTest, WholeReturnOfADiscountedReceiptIsDueItsLines) {
    const QString receipt = reserve();
    enterLine(receipt, QStringLiteral("G1"), 1, 10);
    enterLine(receipt, QStringLiteral("G2"), 1, 15);
    ASSERT_EQ(checkDj(save(receipt, 20, 0)), receipt);
    EXPECT_EQ(rowTexts(QStringLiteral("select g_sn,jh_zje from jxc_jhsp where gl_djh=? order "
                                      "by id"),
                       {receipt}),
              (QStringList{QStringLiteral("G1 10"), QStringLiteral("G2 15"),
                           QStringLiteral("00000000 -5")}));
    EXPECT_EQ(payableOf(receipt), QStringList{QStringLiteral("20 20 0")});
    EXPECT_EQ(supplierOwed(), QStringLiteral("0"));

    returnSourceDocNo = receipt;
    returns = std::make_unique<TF_Cgth>();
    TF_Cgth& w = *returns;
    w.show();
    activate(&w);
    const QString no = shownNumber(w);
    EXPECT_EQ(w.cxGridView->rowCount(), 3);
    EXPECT_EQ(w.yfje->text().toDouble(), 20);
    EXPECT_EQ(w.tsfje->value(), 20); // what the receipt paid

    typeInto(w.tsfje, QStringLiteral("15"));
    prompt.script({Prompt::Answer::Yes});
    press(Qt::Key_F5);
    EXPECT_EQ(rowTexts(QStringLiteral("select th_yfje,th_sfje,th_status from jxc_thd where "
                                      "gl_djh=?"),
                       {no}),
              QStringList{QStringLiteral("-20 -15 0")});

    w.cxPage->setCurrentIndex(1);
    ASSERT_EQ(w.pendingGrid->rowCount(), 1);
    prompt.script({Prompt::Answer::Yes});
    w.btn_CheckClick();
    EXPECT_EQ(w.pendingGrid->rowCount(), 0);
    // The return's ledger rows give back what its due says: 10 + 15 − 5.
    EXPECT_EQ(ledgerOf(no),
              (QStringList{QStringLiteral("ct G1 -1 10 -10"), QStringLiteral("ct G2 -1 15 -15"),
                           QStringLiteral("ct 00000000 0 0 5")}));
    EXPECT_EQ(payableOf(no), QStringList{QStringLiteral("-20 -15 -5")});
    EXPECT_EQ(supplierOwed(), QStringLiteral("-5"));
    EXPECT_EQ(supplierBalance(), QStringLiteral("-5"));
}

// The line dialog refuses a quantity of 0 and, with negative stock forbidden, a quantity
// above the warehouse's stock; "添加商品" needs a supplier.
TEST_F(CgthWindowTest, LineDialogAndPickerGuards) {
    setParameter(QStringLiteral("cs_kc"), QStringLiteral("0"));
    returns = std::make_unique<TF_Cgth>();
    TF_Cgth& w = *returns;
    w.show();
    w.tParty->clear();
    w.btnAddOldClick();
    EXPECT_EQ(prompt.last(), QStringLiteral("请选择供货商！"));

    TF_Cgth_Sele* dialog = cgthLineDialog(&w);
    LineDialogContext context;
    context.mode = LineDialogMode::PickerAdd;
    context.goods = QStringLiteral("G2");
    context.target = w.entryTarget();
    dialog->FormActivate(context);
    dialog->show();
    activate(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("商品信息(采购退货)"));
    EXPECT_EQ(dialog->gkc->text().toDouble(), 5);
    type(QStringLiteral("0"));
    press(Qt::Key_F5);
    EXPECT_EQ(prompt.last(), QStringLiteral("退货数量不能为0或负数！"));
    selectAll();
    type(QStringLiteral("6"));
    press(Qt::Key_F5);
    EXPECT_EQ(prompt.last(), QStringLiteral("库存数量小于退货数量，不能退货！"));
    EXPECT_TRUE(dialog->isVisible());
    selectAll();
    type(QStringLiteral("5"));
    press(Qt::Key_F5);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(
        getScalar(QStringLiteral("select ts_sl from jxc_tempspxf where a_name=?"), {operatorName})
            .toDouble(),
        5);
}

// The detail panels of the pending and query tabs are half of what the window leaves beyond
// 260 pixels, and 245 in a window of 650 pixels or less.
TEST_F(CgthWindowTest, DetailPanelsFollowTheWindowHeight) {
    returns = std::make_unique<TF_Cgth>();
    TF_Cgth& w = *returns;
    w.show();
    for (const auto& [height, detail] : {std::pair{900, 320}, std::pair{640, 245}}) {
        SCOPED_TRACE(height);
        w.resize(1100, height);
        for (int tab : {1, 2}) {
            w.cxPage->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            const char* name = tab == 1 ? "RzPanel_Shdj" : "RzPanel_Djb";
            auto* split = w.findChild<QSplitter*>(QString::fromLatin1(name));
            ASSERT_NE(split, nullptr);
            EXPECT_EQ(split->sizes().value(1), detail);
        }
    }
}

// The query views' footers total the whole query (by one aggregate, without loading every
// row), and a filter makes them follow the rows shown.
TEST_F(CgthWindowTest, QueryFootersTotalTheWholeQuery) {
    receipts = std::make_unique<TF_Cgjh>();
    TF_Cgjh& w = *receipts;
    w.show();
    w.cxPage->setCurrentIndex(2);
    struct Case {
        QRadioButton* view;
        DataGrid* grid;
        const char* count;
        const char* qtyField;
        const char* amountField;
    };
    for (const Case& c : {Case{w.rDjb, w.docsGrid, "ghs_name", nullptr, "yfje"},
                          Case{w.rHzb, w.summaryGrid, "g_name", "sl", "zje"},
                          Case{w.rMxb, w.detailsGrid, "gl_djh", "gl_sl", "gl_zje"}}) {
        SCOPED_TRACE(c.count);
        c.view->setChecked(true);
        w.btnSearch3Click();
        EXPECT_EQ(c.grid->footerValue(QString::fromLatin1(c.count)).toInt(),
                  c.view == w.rDjb ? 1 : 2);
        if (c.qtyField) {
            EXPECT_EQ(c.grid->footerValue(QString::fromLatin1(c.qtyField)).toDouble(), 15);
        }
        EXPECT_EQ(c.grid->footerValue(QString::fromLatin1(c.amountField)).toDouble(), 200);
    }
    // A filter on G2 leaves its one ledger row.
    w.detailsGrid->setQuickSearch({QStringLiteral("g_sn")}, QStringLiteral("G2"));
    EXPECT_EQ(w.detailsGrid->footerValue(QStringLiteral("gl_sl")).toDouble(), 5);
    EXPECT_EQ(w.detailsGrid->footerValue(QStringLiteral("gl_zje")).toDouble(), 100);
}

// Where the return window differs from the receipt window: a new return shows 0 due, the
// query period starts on the first day of the previous month, both lists tabs have 退出,
// their search fields open no supplier list, the pending list's menu holds view and audit,
// the supplier panel has no add button, F5 saves while it is open, F2 searches the query tab,
// and the query tab keeps the view chosen.
TEST_F(CgthWindowTest, ReturnWindowKeysListsAndDefaults) {
    returns = std::make_unique<TF_Cgth>();
    TF_Cgth& w = *returns;
    w.show();
    EXPECT_EQ(w.yfje->text(), QStringLiteral("0"));
    const QDate first = Clock::today();
    EXPECT_EQ(w.tdate1->date(), QDate(first.year(), first.month(), 1).addMonths(-1));
    ASSERT_NE(w.btn_Exit, nullptr);
    ASSERT_NE(w.btn_Exit3, nullptr);
    EXPECT_EQ(w.btn_Exit3->text(), QStringLiteral("退出"));
    EXPECT_EQ(w.tabPartyPanel, nullptr);
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("btnGhsAdd")), nullptr);
    QStringList menu;
    for (QAction* a : w.pendingPopup->actions())
        if (a->isVisible())
            menu << a->text();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("查看单据(&Y)"), QStringLiteral("审核单据(&Z)")}));

    const auto press = [&w](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &event);
    };
    // Any key released in the supplier field brings the supplier list, Esc does not.
    w.partyPanel->hide();
    QKeyEvent escUp(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w.tParty, &escUp);
    EXPECT_FALSE(w.partyPanel->isVisible());
    QKeyEvent rightUp(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(w.tParty, &rightUp);
    EXPECT_TRUE(w.partyPanel->isVisible());
    press(Qt::Key_F5);
    EXPECT_EQ(prompt.last(), QStringLiteral("单据中没有业务发生，不能保存！"));

    // A return audited behind the window's back appears on F2.
    w.cxPage->setCurrentIndex(2);
    w.rHzb->click();
    EXPECT_EQ(w.summaryGrid->rowCount(), 0);
    const QString no = takeWindowNumber(cgthKind(), QString(), today());
    LineValues line;
    line.goods = QStringLiteral("G1");
    line.price = 10;
    line.qty = 1;
    line.amount = 10;
    insertLine(cgthKind(), no, line);
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    const SaveResult saved = saveDocument(cgthKind(), returnInput(no, 0), prompt);
    ASSERT_TRUE(saved.saved);
    ASSERT_EQ(checkReturn(saved.headerId, prompt), no);
    press(Qt::Key_F2);
    EXPECT_EQ(w.summaryGrid->rowCount(), 1);
    w.cxPage->setCurrentIndex(0);
    w.cxPage->setCurrentIndex(2);
    EXPECT_TRUE(w.rHzb->isChecked());

    w.btn_Exit3->click();
    EXPECT_FALSE(w.isVisible());
}

// The query tab keeps the view chosen while the window is open; each new opening of the
// window starts it again with 单据表.
TEST_F(CgthWindowTest, QueryTabStartsWithTheDocumentTableEachTimeTheWindowOpens) {
    returns = std::make_unique<TF_Cgth>();
    TF_Cgth& w = *returns;
    const auto openQueryTab = [&w] {
        QTabBar* tabs = w.cxPage->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        ASSERT_EQ(w.cxPage->currentIndex(), 2);
    };
    w.show();
    activate(&w);
    openQueryTab();
    EXPECT_TRUE(w.rDjb->isChecked());
    QTest::mouseClick(w.rHzb, Qt::LeftButton);
    EXPECT_TRUE(w.rHzb->isChecked());
    EXPECT_EQ(w.queryPanels->currentIndex(), 1);
    QTest::mouseClick(w.cxPage->tabBar(), Qt::LeftButton, {},
                      w.cxPage->tabBar()->tabRect(0).center());
    openQueryTab();
    EXPECT_TRUE(w.rHzb->isChecked());

    QTest::mouseClick(w.btn_Exit3, Qt::LeftButton);
    ASSERT_FALSE(w.isVisible());
    w.show();
    activate(&w);
    EXPECT_EQ(w.cxPage->currentIndex(), 0);
    openQueryTab();
    EXPECT_TRUE(w.rDjb->isChecked());
    EXPECT_FALSE(w.rHzb->isChecked());
    EXPECT_EQ(w.queryPanels->currentIndex(), 0);
    EXPECT_TRUE(w.docsGrid->isVisible());
}

// The return picker lists what may go back and copies the collected goods into the return;
// the audit dialog shows the pending return's amounts positive and audits with the amount
// received and the note left there.
TEST_F(CgthWindowTest, PickerAndAuditDialogWalkTheirMainPaths) {
    returns = std::make_unique<TF_Cgth>();
    TF_Cgth& w = *returns;
    w.show();
    TF_Cgth_Add picker(&w);
    picker.FormActivate(w.entryTarget());
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("增加商品(采购退货)"));
    EXPECT_TRUE(picker.cxGridView->locate(QStringLiteral("g_sn"), QStringLiteral("G2")));
    picker.AutoSelect();
    EXPECT_EQ(picker.cxGrid1View->rowCount(), 1);
    picker.btnOKClick();
    const QString no = picker.copiedTo();
    EXPECT_EQ(no, shownNumber(w));
    EXPECT_EQ(
        rowTexts(QStringLiteral("select g_sn,th_sl,th_dj from jxc_thsp where gl_djh=?"), {no}),
        QStringList{QStringLiteral("G2 1 20")});

    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    const SaveResult saved = saveDocument(cgthKind(), returnInput(no, 0), prompt);
    ASSERT_TRUE(saved.saved);
    TF_Cgth_Check dialog(&w);
    dialog.FormActivate({saved.headerId, no, today()});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("单据审核确认"));
    EXPECT_EQ(dialog.sh_yfje->text().toDouble(), 20);
    dialog.show();
    activate(&dialog);
    // A negative refund is refused in the words of the dialog's own field; the dialog stays.
    prompt.clear();
    typeInto(dialog.paidEdit, QStringLiteral("-5"));
    dialog.btnOKClick();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("实付金额不能为负数，请修改实付金额！")});
    EXPECT_TRUE(dialog.posted().isEmpty());
    EXPECT_EQ(dialog.paidEdit->value(), -5);
    typeInto(dialog.paidEdit, QStringLiteral("5"));
    dialog.tnote->setPlainText(QStringLiteral("退回部分"));
    dialog.btnOKClick();
    EXPECT_EQ(dialog.posted(), no);
    EXPECT_EQ(rowTexts(QStringLiteral("select th_yfje,th_sfje,th_status,th_note from jxc_thd "
                                      "where gl_djh=?"),
                       {no}),
              QStringList{QStringLiteral("-20 -5 1 退回部分")});
    EXPECT_EQ(stockOf(QStringLiteral("G2")), QStringLiteral("4 20"));
}

// The rows under the 汇总表's goods are the goods' return lines.
TEST_F(CgthWindowTest, SummaryDetailIsCaptionedAsReturnLines) {
    returns = std::make_unique<TF_Cgth>();
    QStringList captions;
    for (const QLabel* l : returns->RzPanel_Hzb->findChildren<QLabel*>())
        captions << l->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("商品退货明细：")))
        << captions.join('|').toStdString();
    EXPECT_FALSE(captions.contains(QStringLiteral("单据详细信息：")));
}
