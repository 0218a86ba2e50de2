/*
 * Checks formatFloat's display patterns and roundTo's decimal rounding, each against a table of
 * cases run in a loop.
 */
#include "platform/NumberFormat.h"
#include "platform/Numeric.h"

#include <gtest/gtest.h>

TEST(NumberFormat, DisplayPatterns) {
    struct Case {
        const char* format;
        double value;
        const char* shown;
    } cases[] = {
        {"￥,0.00;-￥,0.00", 1234.5, "￥1,234.50"},
        {"￥,0.00;-￥,0.00", -3, "-￥3.00"},
        {"#,0.00;-#,0.00", 1234.5, "1,234.50"},
        {"#,0.00;-#,0.00", 1234567.891, "1,234,567.89"},
        {"#,0.00;-#,0.00", 0, "0.00"},
        {"￥,0;-￥,0", 999.5, "￥1,000"},
        {"#;-#", 0, ""},
        {"#;-#", 12, "12"},
        {"#;-#", -12, "-12"},
        {"#0.00;-#.00", -0.5, "-.50"},
        {"#0.00;-#.00", 0.5, "0.50"},
        {"#0.000000;-#.000000", 1.0000004, "1.000000"},
        {"0.##", 2.5, "2.5"},
        {"0.##", 2, "2"},
        {"#,0.00;-#,0.00", -0.001, "0.00"},
        {"", 1e20, "100000000000000000000"},
        {"", 0.1 + 0.2, "0.3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.shown))
            << c.format << " " << c.value;
}

// 2.675 and 1.005 are held as doubles just below their written values. Those cases pass only if
// roundTo lifts such values onto the half before rounding away from zero.
TEST(Rounding, HalvesRoundAwayFromZeroAfterTheNudge) {
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {0.5, 0, 1},
        {1.5, 0, 2},
        {2.5, 0, 3},
        {2.675, 2, 2.68},
        {1.005, 2, 1.01},
        {0.125, 2, 0.13},
        {1.00005, 4, 1.0001},
        {0.33335, 4, 0.3334},
        {123.456789, 4, 123.4568},
        {-1.006, 2, -1.01},
        // Negative values round as their positive counterparts do.
        {-2.675, 2, -2.68},
        {-0.5, 0, -1},
        {-1.5, 0, -2},
        {-0.525, 2, -0.53},
        {-1.00005, 4, -1.0001},
        {-0.004, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundTo(c.value, c.decimals), c.expected) << c.value << " @" << c.decimals;
}
