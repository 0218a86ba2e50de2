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
        {1, "￥,0.0;-￥,0.0", "#,0.0;-#,0.0", "#,0.0;-#,0.0", "#0.0;-#0.0"},
        {2, "￥,0.00;-￥,0.00", "#,0.00;-#,0.00", "#,0.00;-#,0.00", "#0.00;-#0.00"},
        {6, "￥,0.000000;-￥,0.000000", "#,0.000000;-#,0.000000", "#,0.000000;-#,0.000000",
         "#0.000000;-#0.000000"},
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

    qtyDecimals = 0;
    EXPECT_EQ(formatQty(0), u(""));
    EXPECT_EQ(formatQty(12), u("12"));
}

// A quantity below zero keeps the digit before its point, as one above zero does (a quarter
// sold beyond the stock shows -0.25 in 进销存明细表, not -.25); what rounds to nothing shows as
// zero, without a sign.
TEST_F(DisplayFormatsTest, NegativeQuantitiesKeepTheirLeadingZero) {
    struct Case {
        int decimals;
        double value;
        const char* shown;
    } cases[] = {
        {2, -0.25, "-0.25"}, {2, 0.25, "0.25"},  {2, -0.5, "-0.50"},    {2, -12.5, "-12.50"},
        {2, -0.004, "0.00"}, {1, -0.25, "-0.3"}, {3, -0.125, "-0.125"}, {6, -0.000001, "-0.000001"},
        {0, -3, "-3"},       {0, 0, ""},
    };
    for (const Case& c : cases) {
        qtyDecimals = c.decimals;
        EXPECT_EQ(formatQty(c.value), u(c.shown)) << c.decimals << " " << c.value;
    }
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
    EXPECT_EQ(column.displayFormat, u("#0.00;-#0.00"));
    EXPECT_EQ(column.footerFormat, u("#0.00;-#0.00"));

    ColumnFormat banded;
    setAmountBandColumnFormat(banded);
    setAmountBandSummaryFormat(banded);
    EXPECT_EQ(banded.displayFormat, u("￥,0.00;-￥,0.00"));
    EXPECT_EQ(banded.footerFormat, u("#,0.00;-#,0.00"));

    // Seven decimals and more: the edit still takes decimals and length, and every control,
    // one never formatted included, the display formats in force.
    amountDecimals = 7;
    qtyDecimals = 8;
    setAmountEditFormat(edit);
    EXPECT_EQ(edit.decimals, 7);
    EXPECT_EQ(edit.maxLength, 20);
    EXPECT_EQ(edit.displayFormat, u("￥,0.00;-￥,0.00"));
    ColumnFormat fresh;
    setAmountColumnFormat(fresh);
    setQtySummaryFormat(column);
    EXPECT_TRUE(fresh.currencyEditor);
    EXPECT_EQ(fresh.displayFormat, u("￥,0.00;-￥,0.00"));
    EXPECT_EQ(column.footerFormat, u("#0.00;-#0.00"));
    EXPECT_EQ(formatAmount(1.23456789), u("1.2345679")); // the plain number, rounded
}

// The formats in force are those last worked out from decimals within 0 to 6, the currency
// sign with them: decimals beyond change none of them, nor does the sign switched meanwhile.
TEST_F(DisplayFormatsTest, DecimalsBeyondTheFormatsKeepTheOnesInForce) {
    amountDecimals = 3;
    qtyDecimals = 0;
    paraNoCurrencySign = u("True");
    EXPECT_EQ(amountFormat(), u("#,0.000;-#,0.000"));
    EXPECT_EQ(amountFooterFormat(), u("#,0.000;-#,0.000"));
    EXPECT_EQ(qtyFormat(), u("#;-#"));
    amountDecimals = 9;
    qtyDecimals = 7;
    paraNoCurrencySign = u("False");
    NumberEditFormat edit;
    setQtyEditFormat(edit);
    EXPECT_EQ(edit.decimals, 7);
    EXPECT_EQ(edit.displayFormat, u("#;-#"));
    ColumnFormat column;
    setAmountColumnFormat(column);
    setAmountSummaryFormat(column);
    EXPECT_EQ(column.displayFormat, u("#,0.000;-#,0.000"));
    EXPECT_EQ(column.footerFormat, u("#,0.000;-#,0.000"));
    // Back within range, the parameters' formats come into force again.
    amountDecimals = 1;
    EXPECT_EQ(amountFormat(), u("￥,0.0;-￥,0.0"));
}
