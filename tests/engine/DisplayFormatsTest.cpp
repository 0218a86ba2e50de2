#include "engine/DisplayFormats.h"
#include "engine/Parameters.h"

#include <gtest/gtest.h>

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

class DisplayFormatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedAmount = amountDecimals;
        savedQty = qtyDecimals;
        savedSign = paraNoCurrencySign;
        amountDecimals = 2;
        qtyDecimals = 2;
        paraNoCurrencySign = u("False");
    }
    void TearDown() override {
        amountDecimals = savedAmount;
        qtyDecimals = savedQty;
        paraNoCurrencySign = savedSign;
    }
    int savedAmount = 2;
    int savedQty = 2;
    QString savedSign;
};

TEST_F(DisplayFormatsTest, Patterns) {
    struct Case {
        int decimals;
        const char* amount;
        const char* amountNoSign;
        const char* footer;
        const char* qty;
    } cases[] = {
        {0, "￥,0;-￥,0", "#,0;-#,0", "#,0;-#,0", "#;-#"},
        {1, "￥,0.0;-￥,0.0", "#,0.0;-#,0.0", "#,0.0;-#,0.0", "#0.0;-#.0"},
        {2, "￥,0.00;-￥,0.00", "#,0.00;-#,0.00", "#,0.00;-#,0.00", "#0.00;-#.00"},
        {6, "￥,0.000000;-￥,0.000000", "#,0.000000;-#,0.000000", "#,0.000000;-#,0.000000",
         "#0.000000;-#.000000"},
        {7, "", "", "", ""},
        {-1, "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(amountFormatFor(c.decimals, true), u(c.amount)) << c.decimals;
        EXPECT_EQ(amountFormatFor(c.decimals, false), u(c.amountNoSign)) << c.decimals;
        EXPECT_EQ(amountFooterFormatFor(c.decimals), u(c.footer)) << c.decimals;
        EXPECT_EQ(qtyFormatFor(c.decimals), u(c.qty)) << c.decimals;
    }
}

TEST_F(DisplayFormatsTest, ValuesAsShown) {
    EXPECT_EQ(formatAmount(1234.5), u("￥1,234.50"));
    EXPECT_EQ(formatAmount(-3), u("-￥3.00"));
    EXPECT_EQ(formatAmountFooter(1234.5), u("1,234.50")); // footers carry no sign
    paraNoCurrencySign = u("True");
    EXPECT_EQ(formatAmount(1234.5), u("1,234.50"));

    EXPECT_EQ(formatQty(-0.5), u("-.50"));
    qtyDecimals = 0;
    EXPECT_EQ(formatQty(0), u(""));
    EXPECT_EQ(formatQty(12), u("12"));
}

TEST_F(DisplayFormatsTest, AppliedToEditsColumnsAndFooters) {
    NumberEditFormat edit;
    setAmountEditFormat(edit);
    EXPECT_EQ(edit.decimals, 2);
    EXPECT_EQ(edit.maxLength, 15);
    EXPECT_EQ(edit.displayFormat, u("￥,0.00;-￥,0.00"));

    ColumnFormat column;
    setQtyColumnFormat(column);
    setQtySummaryFormat(column);
    EXPECT_TRUE(column.currencyEditor);
    EXPECT_EQ(column.displayFormat, u("#0.00;-#.00"));
    EXPECT_EQ(column.footerFormat, u("#0.00;-#.00"));

    ColumnFormat banded;
    setAmountBandColumnFormat(banded);
    setAmountBandSummaryFormat(banded);
    EXPECT_EQ(banded.displayFormat, u("￥,0.00;-￥,0.00"));
    EXPECT_EQ(banded.footerFormat, u("#,0.00;-#,0.00"));

    // Seven decimals and more: the edit still takes decimals and length, every display
    // format stays as it was.
    amountDecimals = 7;
    qtyDecimals = 8;
    setAmountEditFormat(edit);
    EXPECT_EQ(edit.decimals, 7);
    EXPECT_EQ(edit.maxLength, 20);
    EXPECT_EQ(edit.displayFormat, u("￥,0.00;-￥,0.00"));
    ColumnFormat untouched;
    setAmountColumnFormat(untouched);
    setQtySummaryFormat(column);
    EXPECT_FALSE(untouched.currencyEditor);
    EXPECT_TRUE(untouched.displayFormat.isEmpty());
    EXPECT_EQ(column.footerFormat, u("#0.00;-#.00"));
    EXPECT_EQ(formatAmount(1.23456789), u("1.2345679")); // the plain number, rounded
}
