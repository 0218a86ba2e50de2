#include "engine/DiscountSpread.h"

#include <gtest/gtest.h>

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

// The whole cut lands on the lines: an equal share from each line that holds it, the rest
// again over the lines that took one, the last units one a line; what no line can take is
// told, never dropped.
TEST(DiscountSpreadTest, TheWholeCutLandsOnTheLinesOrIsTold) {
    const QList<SpreadCase> cases{
        {"equal cut", {60, 40}, 5, 2, {57.5, 37.5}, 0},
        {"rounding cents one a line", {20, 40, 40}, 10, 2, {16.66, 36.67, 36.67}, 0},
        {"small lines keep their amount", {100, 3, 2}, 10, 2, {90, 3, 2}, 0},
        {"lines too small for the first share", {1, 0.5, 10}, 3.3, 2, {1, 0.5, 6.7}, 0},
        {"cents after shares", {104.63, 1.01, 10.53}, 0.17, 2, {104.57, 0.95, 10.48}, 0},
        {"a line given up whole", {5, 5}, 10, 2, {0, 0}, 0},
        {"paid above due", {10, 20, 30}, -1, 2, {10.34, 20.33, 30.33}, 0},
        {"no decimals", {10, 10, 10}, 10, 0, {6, 7, 7}, 0},
        {"four decimals", {1.2345, 2}, 0.0003, 4, {1.2343, 1.9999}, 0},
        {"nothing to cut", {1.5, 2.5}, 0, 2, {1.5, 2.5}, 0},
        {"more than the lines can give", {1, 0.5, 10}, 11, 2, {1, 0.5, 6.34}, 7.34},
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
    }
}
