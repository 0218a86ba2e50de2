#include "ReceiptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "platform/Clock.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "purchasing/Cgjh.h"
#include "purchasing/Cgjh_Add.h"
#include "purchasing/Cgjh_Sele.h"
#include "purchasing/Cgth.h"
#include "purchasing/Cgth_Add.h"
#include "purchasing/Cgth_Sele.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/PickerKeys.h"
#include "support/widgets/Waits.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The purchase windows driven from the keyboard, as an operator enters a document: every key
// goes to the field that has the focus.

namespace {

class PurchaseTypingTest : public AuditedReceiptTest {
protected:
    void TearDown() override {
        receipts.reset();
        returns.reset();
        AuditedReceiptTest::TearDown();
    }

    TF_Cgjh& openReceipts() {
        receipts = std::make_unique<TF_Cgjh>();
        receipts->show();
        activate(receipts.get());
        return *receipts;
    }

    TF_Cgth& openReturns() {
        returns = std::make_unique<TF_Cgth>();
        returns->show();
        activate(returns.get());
        return *returns;
    }

    // The unsaved lines of a document as "goods qty price amount".
    static QStringList lines(const QString& table, const QString& prefix, const QString& number) {
        return rowTexts(QStringLiteral("select g_sn,%1_sl,%1_dj,%1_zje from %2 where gl_djh=? "
                                       "order by id")
                            .arg(prefix, table),
                        {number});
    }

    std::unique_ptr<TF_Cgjh> receipts;
    std::unique_ptr<TF_Cgth> returns;
};

template <class T> T* as(QWidget* w) {
    return qobject_cast<T*>(w);
}

} // namespace

// 修改 on a receipt line: the quantity and the price take what is typed after the point, the
// amount follows each key, and 确定(F5) stores the line as typed, its amount as shown.
TEST_F(PurchaseTypingTest, ReceiptLineDialogKeepsTypedDecimals) {
    TF_Cgjh& w = openReceipts();
    ASSERT_EQ(focused(), w.tSptm);
    type(QStringLiteral("G1"));
    press(Qt::Key_Return);
    ASSERT_EQ(w.cxGridView->rowCount(), 1);

    whenModal([](QWidget* d) {
        auto* dialog = as<TF_Cgjh_Sele>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(focused(), dialog->tsl);
        type(QStringLiteral("12.5"));
        EXPECT_EQ(dialog->tsl->text(), QStringLiteral("12.5"));
        EXPECT_EQ(dialog->tzje->text(), QStringLiteral("￥125.00"));
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), dialog->priceEdit);
        type(QStringLiteral("2.45"));
        EXPECT_EQ(dialog->priceEdit->text(), QStringLiteral("2.45"));
        EXPECT_EQ(dialog->tsl->text(), QStringLiteral("12.50"));
        EXPECT_EQ(dialog->tzje->text(), QStringLiteral("￥30.63")); // 30.625 shown and kept so
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), dialog->tnote);
        type(QStringLiteral("到货"));
        press(Qt::Key_F5);
        EXPECT_FALSE(dialog->isVisible());
    });
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_EQ(lines(QStringLiteral("jxc_jhsp"), QStringLiteral("jh"), shownNumber(w)),
              QStringList{QStringLiteral("G1 12.5 2.45 30.63")});
    EXPECT_EQ(
        getScalar(QStringLiteral("select t_ph from jxc_jhsp where gl_djh=?"), {shownNumber(w)}),
        QStringLiteral("到货"));
}

// The keys an operator corrects with: the minus refused in the quantity, a third decimal
// refused in the price, backspace, and select-all-and-retype.
TEST_F(PurchaseTypingTest, LineDialogFieldsTakeCorrections) {
    TF_Cgjh& w = openReceipts();
    type(QStringLiteral("G2"));
    press(Qt::Key_Return);
    whenModal([](QWidget* d) {
        auto* dialog = as<TF_Cgjh_Sele>(d);
        ASSERT_NE(dialog, nullptr);
        type(QStringLiteral("-3"));
        EXPECT_EQ(dialog->tsl->text(), QStringLiteral("3"));
        press(Qt::Key_Backspace);
        type(QStringLiteral("4.25"));
        EXPECT_EQ(dialog->tsl->text(), QStringLiteral("4.25"));
        press(Qt::Key_Tab);
        type(QStringLiteral("8.456"));
        EXPECT_EQ(dialog->priceEdit->text(), QStringLiteral("8.45"));
        press(Qt::Key_Backspace);
        type(QStringLiteral("8"));
        EXPECT_EQ(dialog->priceEdit->text(), QStringLiteral("8.48"));
        EXPECT_EQ(dialog->tzje->text(), QStringLiteral("￥36.04"));
        selectAll();
        type(QStringLiteral("7.5"));
        EXPECT_EQ(dialog->priceEdit->text(), QStringLiteral("7.5"));
        EXPECT_EQ(dialog->tzje->text(), QStringLiteral("￥31.88")); // 31.875
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_EQ(lines(QStringLiteral("jxc_jhsp"), QStringLiteral("jh"), shownNumber(w)),
              QStringList{QStringLiteral("G2 4.25 7.5 31.88")});
}

// The picker from F2: a search typed, Enter into the list, Enter on the goods found opens the
// line dialog; an amount typed there makes the price its exact quotient, and the line keeps
// the typed amount with the price rounded.
TEST_F(PurchaseTypingTest, PickerSearchEnterAndTypedAmount) {
    TF_Cgjh& w = openReceipts();
    whenModal([](QWidget*) {
        pickBySearch(QStringLiteral("g4"), [](QWidget* d) {
            auto* dialog = as<TF_Cgjh_Sele>(d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->gsn->text(), QStringLiteral("G4"));
            type(QStringLiteral("3"));
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            press(Qt::Key_Return);
            ASSERT_EQ(focused(), dialog->tzje);
            type(QStringLiteral("100"));
            EXPECT_EQ(dialog->tzje->text(), QStringLiteral("100"));
            EXPECT_EQ(dialog->priceEdit->editText(), QStringLiteral("33.33333333"));
            EXPECT_EQ(dialog->priceEdit->text(), QStringLiteral("￥33.33"));
            press(Qt::Key_F5);
        });
    });
    press(Qt::Key_F2);
    EXPECT_EQ(lines(QStringLiteral("jxc_jhsp"), QStringLiteral("jh"), shownNumber(w)),
              QStringList{QStringLiteral("G4 3 33.33 100")});
}

// After a search the arrow keys move through the goods found, and Enter adds the one the
// arrows reached.
TEST_F(PurchaseTypingTest, PickerArrowKeysReachTheGoodsFound) {
    TF_Cgjh& w = openReceipts();
    QString opened;
    whenModal([&opened](QWidget* p) {
        auto* picker = as<TF_Cgjh_Add>(p);
        ASSERT_NE(picker, nullptr);
        type(QStringLiteral("商品"));
        ASSERT_EQ(picker->cxGridView->rowCount(), 5);
        press(Qt::Key_Return);
        const int first = picker->cxGridView->currentRow();
        press(Qt::Key_Down);
        const int second = picker->cxGridView->currentRow();
        EXPECT_NE(first, second);
        const QString goods = picker->cxGridView->value(second, QStringLiteral("g_sn")).toString();
        whenModal([&opened](QWidget* d) {
            opened = as<TF_Cgjh_Sele>(d)->gsn->text();
            press(Qt::Key_Escape);
        });
        press(Qt::Key_Return);
        EXPECT_EQ(opened, goods);
        EXPECT_EQ(picker->cxGrid1View->rowCount(), 0);
        EXPECT_TRUE(waitForFocus(picker->tkey));
        press(Qt::Key_Escape);
    });
    QTest::mouseClick(w.btnAddOld, Qt::LeftButton);
    EXPECT_FALSE(opened.isEmpty());
}

// The return: goods found in the return picker by Enter, the return line dialog (which has no
// amount field) takes a typed quantity and price, and 修改 on the entry tab corrects them.
TEST_F(PurchaseTypingTest, ReturnLineDialogKeepsTypedDecimals) {
    TF_Cgth& w = openReturns();
    whenModal([](QWidget*) {
        pickBySearch(QStringLiteral("g2"), [](QWidget* d) {
            auto* dialog = as<TF_Cgth_Sele>(d);
            ASSERT_NE(dialog, nullptr);
            type(QStringLiteral("1.5"));
            press(Qt::Key_Return);
            type(QStringLiteral("18.75"));
            EXPECT_EQ(dialog->tsl->text(), QStringLiteral("1.50"));
            EXPECT_EQ(dialog->priceEdit->text(), QStringLiteral("18.75"));
            press(Qt::Key_F5);
        });
    });
    press(Qt::Key_F2);
    ASSERT_EQ(lines(QStringLiteral("jxc_thsp"), QStringLiteral("th"), shownNumber(w)),
              QStringList{QStringLiteral("G2 1.5 18.75 28.13")});

    whenModal([](QWidget* d) {
        auto* dialog = as<TF_Cgth_Sele>(d);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->tsl->text(), QStringLiteral("1.50"));
        type(QStringLiteral("2.5"));
        press(Qt::Key_Tab);
        type(QStringLiteral("19.1"));
        press(Qt::Key_F5);
    });
    QTest::mouseClick(w.btnModi, Qt::LeftButton);
    EXPECT_EQ(lines(QStringLiteral("jxc_thsp"), QStringLiteral("th"), shownNumber(w)),
              QStringList{QStringLiteral("G2 2.5 19.1 47.75")});
}

// The entry tab's header typed field by field: the supplier found by its short code and
// taken with F5, the date, the warehouse and handler chosen with the arrow keys, a note with
// refused characters, a paid amount with decimals, and F5 saves what was typed.
TEST_F(PurchaseTypingTest, ReceiptHeaderFieldsTakeTypedValues) {
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_jm) values "
                           "('100002','第二仓库','DECK')"));
    setParameter(QStringLiteral("cs_activatets"), 0); // 按实付款结算 first
    TF_Cgjh& w = openReceipts();
    type(QStringLiteral("G1"));
    press(Qt::Key_Return);
    type(QStringLiteral("G1"));
    press(Qt::Key_Return);
    ASSERT_EQ(w.tyfje->text(), QStringLiteral("￥20.00"));

    focusOn(w.tParty);
    selectAll();
    type(QStringLiteral("ptg"));
    EXPECT_TRUE(w.partyPanel->isVisible());
    press(Qt::Key_F5);
    EXPECT_FALSE(w.partyPanel->isVisible());
    EXPECT_EQ(curSupplierSn, QStringLiteral("100001"));

    focusOn(w.dateCg);
    const QDate yesterday = Clock::today().addDays(-1);
    selectAll();
    type(yesterday.toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(w.dateCg->date(), yesterday);

    focusOn(w.comCk);
    press(Qt::Key_Down);
    EXPECT_EQ(w.comCk->currentText(), QStringLiteral("第二仓库"));

    focusOn(w.tnote);
    type(QStringLiteral("少'一,箱"));
    EXPECT_EQ(w.tnote->text(), QStringLiteral("少一箱"));

    focusOn(w.tsfje);
    selectAll();
    type(QStringLiteral("15.5"));
    EXPECT_EQ(w.tsfje->text(), QStringLiteral("15.5"));
    focusOn(w.comJsfs);
    press(Qt::Key_Down);
    EXPECT_EQ(w.comJsfs->currentText(), QStringLiteral("余款记入应付帐"));
    EXPECT_EQ(w.tsfje->text(), QStringLiteral("￥15.50"));

    const QString number = shownNumber(w);
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    press(Qt::Key_F5);
    EXPECT_EQ(rowTexts(QStringLiteral("select j_yfje,j_sfje,j_jsfs,ck_sn,j_note from jxc_jhd "
                                      "where j_status=0")),
              QStringList{QStringLiteral("20 15.5 1 100002 少一箱")})
        << prompt.texts().join('|').toStdString();
    EXPECT_EQ(
        rowTexts(QStringLiteral("select gl_djh from jxc_jhd where j_status=0")).value(0).left(8),
        QStringLiteral("CJ") + yesterday.toString(QStringLiteral("yyMMdd")));
    Q_UNUSED(number);
}
