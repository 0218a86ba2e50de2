#include "ReceiptTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "platform/widgets/NumberEdit.h"
#include "platform/widgets/grid/DataGrid.h"
#include "purchasing/Cgjh.h"
#include "support/widgets/Keyboard.h"
#include "support/widgets/Waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The amount fields of 采购入库 as an operator sees them: formatted as the grids show amounts
// while not being edited, the plain number while typed, and the number is what is saved.

namespace {

class ReceiptFormatsTest : public ReceiptTest {
protected:
    void TearDown() override {
        window.reset();
        ReceiptTest::TearDown();
    }

    // The window opened anew on an empty receipt, with two scans of G1 (2 × 10) on its
    // entry tab.
    TF_Cgjh& openWithTwoScans() {
        execSql(QStringLiteral("delete from jxc_jhsp"));
        window = std::make_unique<TF_Cgjh>();
        showAgain();
        EXPECT_EQ(focused(), window->tSptm);
        type(QStringLiteral("G1"));
        press(Qt::Key_Return);
        type(QStringLiteral("G1"));
        press(Qt::Key_Return);
        return *window;
    }

    // Shown again, the window is activated again: the receipt keeps its lines.
    void showAgain() {
        window->hide();
        window->show();
        activate(window.get());
    }

    std::unique_ptr<TF_Cgjh> window;
};

} // namespace

// 应付金额 and 实付金额 with the currency sign on and off: the sign and the thousands
// separators as the grid's amount cells have them, the plain number selected when clicked
// into, a typed amount shown formatted once left and saved as the number typed.
TEST_F(ReceiptFormatsTest, AmountFieldsShowTheFormatOfTheGrids) {
    struct Case {
        int noSign; // 金额前面不显示货币符号
        const char* due;
        const char* paid;
        const char* column;
    } cases[] = {
        {0, "￥20.00", "￥1,234.50", "￥,0.00;-￥,0.00"},
        {1, "20.00", "1,234.50", "#,0.00;-#,0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noSign);
        setParameter(QStringLiteral("cs_cs003"), c.noSign);
        TF_Cgjh& w = openWithTwoScans();
        EXPECT_EQ(w.cxGridView->column(QStringLiteral("jh_zje"))->format,
                  QString::fromUtf8(c.column));
        EXPECT_EQ(w.tyfje->text(), QString::fromUtf8(c.due));
        EXPECT_EQ(w.tsfje->text(), QString::fromUtf8(c.due)); // paid proposed as due

        QTest::mouseClick(w.tsfje, Qt::LeftButton);
        ASSERT_EQ(focused(), w.tsfje);
        EXPECT_EQ(w.tsfje->text(), QStringLiteral("20.00"));
        EXPECT_EQ(w.tsfje->selectedText(), QStringLiteral("20.00"));
        type(QStringLiteral("1234.5"));
        EXPECT_EQ(w.tsfje->text(), QStringLiteral("1234.5"));
        press(Qt::Key_Tab);
        EXPECT_NE(focused(), w.tsfje);
        EXPECT_EQ(w.tsfje->text(), QString::fromUtf8(c.paid));
        EXPECT_DOUBLE_EQ(w.tsfje->value(), 1234.5);
        EXPECT_EQ(w.tyfje->text(), QString::fromUtf8(c.due));
    }

    // What is saved is the number, not the text shown.
    TF_Cgjh& w = *window;
    typeInto(w.tsfje, QStringLiteral("15.5"));
    focusOn(w.tnote);
    EXPECT_EQ(w.tsfje->text(), QStringLiteral("15.50"));
    const QString number = shownNumber(w);
    prompt.setDefaultAnswer(Prompt::Answer::Yes);
    press(Qt::Key_F5);
    EXPECT_EQ(
        rowTexts(QStringLiteral("select j_yfje,j_sfje from jxc_jhd where gl_djh=?"), {number}),
        QStringList{QStringLiteral("20 15.5")})
        << prompt.texts().join('|').toStdString();
}

// Seven decimals stored in the parameters (more than any format has): the fields take the
// decimals typed, and the grid's columns and the fields keep the formats in force, in the
// window shown again as in one opened anew.
TEST_F(ReceiptFormatsTest, DecimalsBeyondTheFormatsKeepTheFormatsInForce) {
    EXPECT_EQ(openWithTwoScans().tyfje->text(), QStringLiteral("￥20.00"));
    setParameter(QStringLiteral("cs_xsws"), 7);
    setParameter(QStringLiteral("cs_cbjs"), 8);
    showAgain();
    EXPECT_EQ(window->tyfje->text(), QStringLiteral("￥20.00"));
    TF_Cgjh& w = openWithTwoScans();
    for (const char* field : {"jh_dj", "jh_zje"})
        EXPECT_EQ(w.cxGridView->column(QLatin1String(field))->format,
                  QStringLiteral("￥,0.00;-￥,0.00"))
            << field;
    EXPECT_EQ(w.cxGridView->column(QStringLiteral("jh_zje"))->footer.format,
              QStringLiteral("#,0.00;-#,0.00"));
    EXPECT_EQ(w.cxGridView->column(QStringLiteral("jh_sl"))->format,
              QStringLiteral("#0.00;-#0.00"));
    EXPECT_EQ(w.tyfje->text(), QStringLiteral("￥20.00"));

    typeInto(w.tsfje, QStringLiteral("1.12345678"));
    EXPECT_EQ(w.tsfje->text(), QStringLiteral("1.1234567")); // seven decimals taken
    press(Qt::Key_Tab);
    EXPECT_EQ(w.tsfje->text(), QStringLiteral("￥1.12"));
    EXPECT_DOUBLE_EQ(w.tsfje->value(), 1.1234567);
}
