#include "engine/DiscountSpread.h"
#include "engine/AmountChecks.h"
#include "engine/Parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

namespace {

struct SpreadCase {
    const char* name;
    QList<double> amounts;
    double cut;
    int decimals;
    QList<double> expected;
    double unplaced;
};

// The sum of the amounts in units of the last place, so that no double's last bits count.
qint64 unitsOf(const QList<double>& amounts, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::accumulate(amounts.cbegin(), amounts.cend(), qint64(0),
                           [scale](qint64 sum, double a) { return sum + std::llround(a * scale); });
}

} // namespace

// The whole cut lands on the lines while they hold it: an equal share from each line still
// holding an amount, a line smaller than its share giving up what it holds, what it could
// not give shared again over the others, the last units one a line; only what exceeds the
// lines is told, never dropped.
TEST(DiscountSpreadTest, TheWholeCutLandsOnTheLinesOrItsExcessIsTold) {
    const QList<SpreadCase> cases{
        {"equal cut", {60, 40}, 5, 2, {57.5, 37.5}, 0},
        {"rounding cents one a line", {20, 40, 40}, 10, 2, {16.66, 36.67, 36.67}, 0},
        {"small lines give what they hold", {100, 3, 2}, 10, 2, {95, 0, 0}, 0},
        {"received 0.50 of 10 + 1 + 1", {10, 1, 1}, 11.5, 2, {0.5, 0, 0}, 0},
        {"received 1.00 of 100 + 3 + 2", {100, 3, 2}, 104, 2, {1, 0, 0}, 0},
        {"received 0.10 of 1 + 0.50 + 10", {1, 0.5, 10}, 11.4, 2, {0, 0, 0.1}, 0},
        {"received 0.00 of 100 + 3 + 2", {100, 3, 2}, 105, 2, {0, 0, 0}, 0},
        {"last cents after lines gave all", {0.01, 0.02, 5, 5}, 10.01, 2, {0, 0, 0.01, 0.01}, 0},
        {"cents after shares", {104.63, 1.01, 10.53}, 0.17, 2, {104.57, 0.95, 10.48}, 0},
        {"a line given up whole", {5, 5}, 10, 2, {0, 0}, 0},
        {"a line below zero gives nothing", {-2, 10, 1}, 3, 2, {-2, 8, 0}, 0},
        {"paid above due", {10, 20, 30}, -1, 2, {10.34, 20.33, 30.33}, 0},
        {"no decimals", {10, 10, 10}, 10, 0, {6, 7, 7}, 0},
        {"four decimals", {1.2345, 2}, 0.0003, 4, {1.2343, 1.9999}, 0},
        {"four decimals, received 0.5 of 10 + 1 + 1", {10, 1, 1}, 11.5, 4, {0.5, 0, 0}, 0},
        {"four decimals, last units", {0.0001, 3, 3}, 5.0002, 4, {0, 0.4999, 0.5}, 0},
        {"nothing to cut", {1.5, 2.5}, 0, 2, {1.5, 2.5}, 0},
        {"more than the lines hold", {1, 0.5, 10}, 12, 2, {0, 0, 0}, 0.5},
        {"more than the lines hold, four decimals", {1, 0.5, 10}, 11.5001, 4, {0, 0, 0}, 0.0001},
        {"no line to spread over", {}, 5, 2, {}, 5},
        {"no line to raise", {}, -5, 2, {}, -5},
    };
    for (const SpreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const DiscountSpread s = spreadCut(c.amounts, c.cut, c.decimals);
        EXPECT_EQ(s.amounts, c.expected);
        EXPECT_DOUBLE_EQ(s.unplaced, c.unplaced);
        EXPECT_EQ(s.placed(), c.unplaced == 0);
        // What the lines gave up and what is left unplaced make up the cut to the unit.
        EXPECT_EQ(unitsOf(c.amounts, c.decimals) - unitsOf(s.amounts, c.decimals) +
                      unitsOf({c.unplaced}, c.decimals),
                  unitsOf({c.cut}, c.decimals));
        // A cut takes no line below 0.00, nor one below 0 any lower.
        for (qsizetype i = 0; i < s.amounts.size() && c.cut > 0; ++i)
            EXPECT_GE(s.amounts.at(i), std::min(0.0, c.amounts.at(i))) << i;
    }
}

// A cut or a line the units cannot count exactly is refused whole: no number, lines holding
// more than 2^53 units of the last place together, a cut beyond that, a raise that would take a
// line beyond it. Nothing moves, nothing is placed, and no count overflows on the way (a cut
// of 1e17 at 2 decimals once made a line of -92,233,720,368,547,648.00). At the edge itself the
// units count exactly.
TEST(DiscountSpreadTest, AmountsBeyondExactUnitsAreRefusedWhole) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        QList<double> amounts;
        double cut;
        int decimals;
        QList<double> expected; // empty: refused, the amounts as they were
    };
    const QList<Case> cases{
        {"a cut of 1e17", {10, 20}, 1e17, 2, {}},
        {"a raise of 1e17", {10, 20}, -1e17, 2, {}},
        {"a cut that is no number", {10, 20}, nan, 2, {}},
        {"an infinite cut", {10, 20}, inf, 2, {}},
        {"a line that is no number", {10, nan}, 1, 2, {}},
        {"an infinite line", {-inf, 20}, 1, 2, {}},
        {"lines beyond the range together", {5e13, 5e13}, 1, 2, {}},
        {"a line beyond the range at four decimals", {1e12}, 1, 4, {}},
        {"a raise beyond the range", {9007199254740990.0}, -4, 0, {}},
        {"the last unit within the range", {9007199254740992.0}, 1, 0, {9007199254740991.0}},
        {"a cut of the whole range", {9007199254740992.0}, 9007199254740992.0, 0, {0}},
        {"within the range at two decimals", {90071992547.41, 10}, 0.02, 2, {90071992547.4, 9.99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DiscountSpread s = spreadCut(c.amounts, c.cut, c.decimals);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(s.outOfRange);
            EXPECT_FALSE(s.placed());
            ASSERT_EQ(s.amounts.size(), c.amounts.size());
            for (qsizetype i = 0; i < s.amounts.size(); ++i) // NaN as it came
                EXPECT_TRUE(s.amounts.at(i) == c.amounts.at(i) ||
                            (std::isnan(s.amounts.at(i)) && std::isnan(c.amounts.at(i))));
        } else {
            EXPECT_FALSE(s.outOfRange);
            EXPECT_TRUE(s.placed());
            EXPECT_EQ(s.amounts, c.expected);
        }
    }
}

// What the operator is told of an amount paid, received or refunded that cannot be booked:
// no number, beyond the range at the amount decimals (the largest amount told), negative.
TEST(DiscountSpreadTest, TypedAmountRefusals) {
    EXPECT_EQ(maxAmountText(0), QStringLiteral("9007199254740992"));
    EXPECT_EQ(maxAmountText(2), QStringLiteral("90071992547409.92"));
    EXPECT_EQ(maxAmountText(4), QStringLiteral("900719925474.0992"));
    EXPECT_EQ(maxAmountText(17), QStringLiteral("0.09007199254740992"));
    const int kept = amountDecimals;
    struct Case {
        int decimals;
        double amount;
        const char* refusal;
    };
    for (const Case& c : {
             Case{2, 0, ""},
             Case{2, -0.004, ""}, // 0.00 at two decimals
             Case{2, -0.005, "实收金额不能为负数，请修改实收金额！"},
             Case{2, -5, "实收金额不能为负数，请修改实收金额！"},
             Case{2, std::numeric_limits<double>::quiet_NaN(),
                  "实收金额不是有效的金额，请修改实收金额！"},
             Case{2, -std::numeric_limits<double>::infinity(),
                  "实收金额不是有效的金额，请修改实收金额！"},
             Case{2, 90071992547409.0, ""},
             Case{2, 1e17, "实收金额超出范围（不能超过 90071992547409.92），请修改实收金额！"},
             Case{2, -1e17, "实收金额超出范围（不能超过 90071992547409.92），请修改实收金额！"},
             Case{4, 900719925474.0, ""},
             Case{4, 1e12, "实收金额超出范围（不能超过 900719925474.0992），请修改实收金额！"},
         }) {
        SCOPED_TRACE(c.amount);
        amountDecimals = c.decimals;
        EXPECT_EQ(refundRefusal(c.amount), QString::fromUtf8(c.refusal));
    }
    amountDecimals = kept;
}
