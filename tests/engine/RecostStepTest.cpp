#include "engine/RecostStep.h"

#include "dataaccess/DbError.h"

#include <QString>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>

namespace {

QString n(double x) {
    return QString::number(x, 'g', 15);
}

// "qty-before value-before | qty average value", then " | cost total-cost profit" for a
// costed row; "range needed" when the step asks for the price range.
QString text(const std::optional<RowRecost>& r) {
    if (!r)
        return QStringLiteral("range needed");
    QString out =
        QStringLiteral("%1 %2 | %3 %4 %5")
            .arg(n(r->qtyBefore), n(r->valueBefore), n(r->qty), n(r->average), n(r->value));
    if (r->costed)
        out += QStringLiteral(" | %1 %2 %3").arg(n(r->unitCost), n(r->totalCost), n(r->profit));
    return out;
}

struct Row {
    const char* flag;
    double qty;
    double price;
    double amount; // NaN: qty × price
};

LedgerMove moveOf(const Row& r) {
    const double amount = std::isnan(r.amount) ? r.qty * r.price : r.amount;
    return {moveKind(QString::fromLatin1(r.flag), r.qty), r.qty, amount, r.price};
}

constexpr double kAmount = std::numeric_limits<double>::quiet_NaN();

// Stock of `qty` at `average`, built from rows priced between low and high.
RunningState stock(double qty, double average, double low, double high, const RecostRules& rules) {
    RunningState s;
    s.qty = qty;
    s.average = average;
    s.value = qty == 0 ? 0.0 : rules.amount(rules.value(qty * average));
    if (qty > 0) {
        s.range.include(low);
        s.range.include(high);
    }
    return s;
}

RunningState stock(double qty, double average, const RecostRules& rules) {
    return stock(qty, average, average, average, rules);
}

// The rows one after another from empty stock; the text of the last step.
QString walk(std::initializer_list<Row> rows, const RecostRules& rules) {
    RunningState s;
    std::optional<RowRecost> last;
    for (const Row& r : rows)
        last = recostRow(s, moveOf(r), rules);
    return text(last);
}

const RecostRules kPlain(2, 2, 2, false);

// One row from a given state, for every type and sign, around zero, with both fixed-cost
// settings and several decimal settings.
TEST(RecostStep, OneRowTable) {
    const RecostRules fixedCost(2, 2, 2, true);
    const RecostRules wholeQty(0, 2, 2, false);
    const RecostRules threeDecimals(2, 3, 3, false);
    const RecostRules wholeTotals(2, 2, 0, false);
    struct Case {
        const char* what;
        const RecostRules* rules;
        RunningState before;
        Row row;
        const char* expected;
    };
    const Case cases[] = {
        // Re-averaging types on stock of 10 at 5.
        {"receipt", &kPlain, stock(10, 5, kPlain), {"cj", 10, 7, kAmount}, "10 50 | 20 6 120"},
        {"purchase return",
         &kPlain,
         stock(10, 5, kPlain),
         {"ct", -4, 5, kAmount},
         "10 50 | 6 5 30"},
        {"production receipt",
         &kPlain,
         stock(10, 5, kPlain),
         {"sc", 5, 8, kAmount},
         "10 50 | 15 6 90"},
        {"rework return", &kPlain, stock(10, 5, kPlain), {"st", -2, 5, kAmount}, "10 50 | 8 5 40"},
        {"count above the books",
         &kPlain,
         stock(10, 5, kPlain),
         {"pd", 2, 8, kAmount},
         "10 50 | 12 5.5 66"},
        {"count below the books",
         &kPlain,
         stock(10, 5, kPlain),
         {"pd", -3, 5, kAmount},
         "10 50 | 7 5 35"},
        {"transfer in", &kPlain, stock(10, 5, kPlain), {"db", 5, 8, kAmount}, "10 50 | 15 6 90"},
        {"transfer out keeps the average",
         &kPlain,
         stock(10, 5, kPlain),
         {"db", -5, 8, kAmount},
         "10 50 | 5 5 25"},
        {"opening stock",
         &kPlain,
         stock(10, 5, kPlain),
         {"qc", 10, 7, kAmount},
         "10 50 | 20 6 120"},
        // Types that carry the average.
        {"loss", &kPlain, stock(10, 5, kPlain), {"bs", -2, 9, kAmount}, "10 50 | 8 5 40"},
        {"overflow", &kPlain, stock(10, 5, kPlain), {"by", 2, 9, kAmount}, "10 50 | 12 5 60"},
        {"requisition", &kPlain, stock(10, 5, kPlain), {"ly", 3, 9, kAmount}, "10 50 | 7 5 35"},
        // A department return comes back at its own value, as a receipt: 50 + 27 for 13.
        {"department return",
         &kPlain,
         stock(10, 5, kPlain),
         {"lt", -3, 9, kAmount},
         "10 50 | 13 5.92 77"},
        // Sales and customer returns carry the average and are costed at it.
        {"sale", &kPlain, stock(10, 5, kPlain), {"xs", 4, 9, kAmount}, "10 50 | 6 5 30 | 5 20 16"},
        {"customer return",
         &kPlain,
         stock(10, 5, kPlain),
         {"xt", -2, 9, kAmount},
         "10 50 | 12 5 60 | 5 -10 -8"},
        {"gift line: profit is minus the cost",
         &kPlain,
         stock(10, 5, kPlain),
         {"xs", 1, 0, 0},
         "10 50 | 9 5 45 | 5 5 -5"},
        {"fixed cost: the sale keeps its cost",
         &fixedCost,
         stock(10, 5, fixedCost),
         {"xs", 4, 9, kAmount},
         "10 50 | 6 5 30"},
        {"fixed cost: averages move alike",
         &fixedCost,
         stock(10, 5, fixedCost),
         {"cj", 10, 7, kAmount},
         "10 50 | 20 6 120"},
        // Crossing zero and exactly zero.
        {"sale into negative stock",
         &kPlain,
         stock(10, 5, kPlain),
         {"xs", 12, 9, kAmount},
         "10 50 | -2 5 -10 | 5 60 48"},
        {"receipt at zero stock",
         &kPlain,
         stock(0, 5, kPlain),
         {"cj", 10, 10, kAmount},
         "0 0 | 10 10 100"},
        {"receipt out of negative stock: its own price",
         &kPlain,
         stock(-2, 5, kPlain),
         {"cj", 4, 6, kAmount},
         "-2 -10 | 2 6 12"},
        {"receipt back to exactly zero: its own price",
         &kPlain,
         stock(-2, 5, kPlain),
         {"cj", 2, 6, kAmount},
         "-2 -10 | 0 6 0"},
        {"opening row back to exactly zero keeps the average",
         &kPlain,
         stock(-2, 5, kPlain),
         {"qc", 2, 6, kAmount},
         "-2 -10 | 0 5 0"},
        {"receipt leaving the stock negative: its own price",
         &kPlain,
         stock(-2, 5, kPlain),
         {"cj", 1, 20, kAmount},
         "-2 -10 | -1 20 -20"},
        {"return of the whole stock: its price",
         &kPlain,
         stock(10, 5, kPlain),
         {"ct", -10, 6, kAmount},
         "10 50 | 0 6 0"},
        {"return beyond the stock: its price",
         &kPlain,
         stock(10, 5, kPlain),
         {"ct", -12, 6, kAmount},
         "10 50 | -2 6 -12"},
        {"customer return out of negative stock",
         &kPlain,
         stock(-2, 5, kPlain),
         {"xt", -3, 9, kAmount},
         "-2 -10 | 1 5 5 | 5 -15 -12"},
        {"row of no quantity in negative stock keeps the average",
         &kPlain,
         stock(-2, 5, kPlain),
         {"pd", 0, 9, kAmount},
         "-2 -10 | -2 5 -10"},
        // Returns stay within the prices the stock was built from.
        {"return of the dearer batch",
         &kPlain,
         stock(20, 15, 10, 20, kPlain),
         {"ct", -10, 20, kAmount},
         "20 300 | 10 10 100"},
        {"return priced above every batch",
         &kPlain,
         stock(20, 15, 10, 20, kPlain),
         {"ct", -15, 20, kAmount},
         "20 300 | 5 10 50"},
        {"return out of stock the walk did not build",
         &kPlain,
         [] {
             RunningState s = stock(10, 5, kPlain);
             s.range = PriceRange::unknown();
             return s;
         }(),
         {"ct", -4, 6, kAmount},
         "range needed"},
        // Decimal settings.
        {"whole quantities",
         &wholeQty,
         stock(10, 5, wholeQty),
         {"cj", 2.4, 6, kAmount},
         "10 50 | 12 5.37 64.4"},
        {"three amount decimals",
         &threeDecimals,
         stock(0, 0, threeDecimals),
         {"cj", 3, 3.3333, 10},
         "0 0 | 3 3.333 10"},
        {"totals rounded to whole numbers",
         &wholeTotals,
         stock(0, 0, wholeTotals),
         {"cj", 3, 3.33, 10},
         "0 0 | 3 3.33 10"},
        // 33 for 10: three take 9.9, rounded as stock values are; the 23 left is what 7 at
        // the average before give, rounded as stock values are, so the average stays.
        {"cost total rounded like stock values",
         &wholeTotals,
         stock(10, 3.33, wholeTotals),
         {"xs", 3, 5, kAmount},
         "10 33 | 7 3.33 23 | 3.33 10 5"},
    };
    for (const Case& c : cases) {
        RunningState s = c.before;
        EXPECT_EQ(text(recostRow(s, moveOf(c.row), *c.rules)), QString::fromLatin1(c.expected))
            << c.what;
    }
}

// The value is the money paid, carried forward: a receipt books its amount, a row out its
// share of the value, all of it when it takes all; the average is only value / quantity shown.
TEST(RecostStep, ValueIsTheMoneyPaid) {
    struct Step {
        Row row;
        const char* expected; // text(), then " booked revaluation"
    };
    const auto run = [](std::initializer_list<Step> steps, RunningState s = {}) {
        int i = 0;
        for (const Step& st : steps) {
            const std::optional<RowRecost> r = recostRow(s, moveOf(st.row), kPlain);
            ASSERT_TRUE(r);
            EXPECT_EQ(text(r) + QStringLiteral(" / %1 %2").arg(n(r->booked), n(r->revaluation)),
                      QString::fromLatin1(st.expected))
                << "row " << i;
            EXPECT_NEAR(s.value, r->valueBefore + r->booked + r->revaluation, 1e-9) << "row " << i;
            ++i;
        }
    };
    // 1,506.00 paid; the average shown 1.50; all 1,001 sold cost 1,506.00.
    run({{{"cj", 1000, 1.5, kAmount}, "0 0 | 1000 1.5 1500 / 1500 0"},
         {{"cj", 1, 6, kAmount}, "1000 1500 | 1001 1.5 1506 / 6 0"},
         {{"xs", 1001, 2, kAmount}, "1001 1506 | 0 1.5 0 | 1.5 1506 496 / -1506 0"}});
    // Three for 10.00: a third each, the last ones take what is left.
    run({{{"cj", 3, 3.33, 10}, "0 0 | 3 3.33 10 / 10 0"},
         {{"xs", 1, 5, kAmount}, "3 10 | 2 3.34 6.67 | 3.33 3.33 1.67 / -3.33 0"},
         {{"bs", -2, 3, kAmount}, "2 6.67 | 0 3.34 0 / -6.67 0"}});
    // A hundredth left worth a cent: 0.01 × 1.33 rounds to that cent, so the average stays and
    // the stock sold back comes in at it.
    run({{{"cj", 3, 1.33, 4}, "0 0 | 3 1.33 4 / 4 0"},
         {{"xs", 2.99, 2, kAmount}, "3 4 | 0.01 1.33 0.01 | 1.33 3.99 1.99 / -3.99 0"},
         {{"xt", -2.99, 2, kAmount}, "0.01 0.01 | 3 1.33 3.99 | 1.33 -3.98 -2 / 3.98 0"}});
    // In at the average shown: an overflow and a customer return; a sale beyond the stock takes
    // all of it and the rest at the average.
    run({{{"cj", 3, 3.33, 10}, "0 0 | 3 3.33 10 / 10 0"},
         {{"by", 1, 9, kAmount}, "3 10 | 4 3.33 13.33 / 3.33 0"},
         {{"xt", -2, 9, kAmount}, "4 13.33 | 6 3.33 19.99 | 3.33 -6.66 -11.34 / 6.66 0"},
         {{"xs", 7, 9, kAmount}, "6 19.99 | -1 3.33 -3.33 | 3.33 23.32 39.68 / -23.32 0"}});
    // The revaluing rules, each stated: back through zero at the row's own price, brought to
    // zero by a return, a return's remainder held within the prices paid, and the cost edit,
    // which sets the stock as it stands at its average whatever its amount says (what stood
    // there when it was made), and books nothing.
    run({{{"cj", 4, 6, kAmount}, "-2 -10 | 2 6 12 / 24 -2"}}, stock(-2, 5, kPlain));
    run({{{"ct", -10, 6, kAmount}, "10 50 | 0 6 0 / -60 10"}}, stock(10, 5, kPlain));
    run({{{"ct", -15, 20, kAmount}, "20 300 | 5 10 50 / -300 50"}}, stock(20, 15, 10, 20, kPlain));
    run({{{"ct", -10, 12, kAmount}, "20 300 | 10 18 180 / -120 0"}}, stock(20, 15, 10, 20, kPlain));
    run({{{"tj", 0, 12, 16}, "8 80 | 8 12 96 / 0 16"},
         {{"cj", 1, 10, kAmount}, "8 96 | 9 11.78 106 / 10 0"}},
        stock(8, 10, kPlain));
    run({{{"tj", 0, 12, 16}, "5 50 | 5 12 60 / 0 10"}}, stock(5, 10, kPlain));
    run({{{"tj", 0, 12, 16}, "0 0 | 0 12 0 / 0 0"}}, stock(0, 10, kPlain));
    run({{{"tj", 0, 12, 16}, "-2 -20 | -2 12 -24 / 0 -4"}}, stock(-2, 10, kPlain));
    run({{{"tj", 0, 0, 16}, "3 30 | 3 0 0 / 0 -30"}}, stock(3, 10, kPlain));
    run({{{"tj", 0, 3.33, 0}, "0.3 1 | 0.3 3.33 1 / 0 0"}}, stock(0.3, 3.33, kPlain));
}

// Where the books know no cost (no stock, average 0) an overflow books its own amount and is
// taken as a receipt: from nothing the stock is its amount and shows its price. A customer
// return books the average, nothing then, as the sale it takes back took out: its amount is a
// selling price, no cost. A row that comes in at the average shown keeps that average, out of
// negative stock too, whatever value the stock before it carried.
TEST(RecostStep, StockBroughtInFromNothingOrFromBelowZero) {
    struct Case {
        const char* what;
        RunningState before;
        std::initializer_list<Row> rows;
        const char* expected; // text() of the last row, then " / booked"
    };
    const Case cases[] = {
        {"overflow into no stock", {}, {{"by", 2, 9, kAmount}}, "0 0 | 2 9 18 / 18"},
        {"then a customer return at the average",
         {},
         {{"by", 2, 9, kAmount}, {"xt", -1, 12, kAmount}},
         "2 18 | 3 9 27 | 9 -9 -3 / 9"},
        {"then a receipt", {}, {{"by", 2, 9, kAmount}, {"cj", 1, 9, kAmount}}, "2 18 | 3 9 27 / 9"},
        {"overflow out of negative stock keeps the average",
         RunningState{-2, 5, -8, {}},
         {{"by", 3, 9, kAmount}},
         "-2 -8 | 1 5 7 / 15"},
        {"overflow leaving the stock negative keeps the average",
         RunningState{-3, 5, -14, {}},
         {{"by", 2, 9, kAmount}},
         "-3 -14 | -1 5 -4 / 10"},
        {"customer return into stock of no cost",
         {},
         {{"xt", -1, 12, kAmount}},
         "0 0 | 1 0 0 | 0 0 -12 / 0"},
    };
    for (const Case& c : cases) {
        RunningState s = c.before;
        std::optional<RowRecost> last;
        for (const Row& r : c.rows)
            last = recostRow(s, moveOf(r), kPlain);
        ASSERT_TRUE(last) << c.what;
        EXPECT_EQ(text(last) + QStringLiteral(" / ") + n(last->booked),
                  QString::fromLatin1(c.expected))
            << c.what;
    }
}

// A row at the average (a customer return, an overflow where the books know a cost) keeps the
// average it booked at, wherever it brings the stock: up from below zero, up from nothing, or
// onto a few hundredths on hand. A value of a hundredth of a unit, rounded to the cent, is no
// cost: were it shown as the average, the next return would come in at it. A sale beyond the
// stock keeps the average it went out at too. Every row moves the value by what it books; the
// stock comes back at the average shown (3 × 1.33 = 3.99 where 4.00 was paid; the sale took
// 4.00 + 0.99 × 1.33).
TEST(RecostStep, ARowAtTheAverageKeepsTheAverageItBookedAt) {
    struct Case {
        const char* what;
        std::initializer_list<Row> rows;
        std::initializer_list<const char*> expected; // text() of each row from the second on
    };
    const Case cases[] = {
        {"a sale beyond the stock returned in parts",
         {{"cj", 3, 1.33, 4},
          {"xs", 3.99, 2, kAmount},
          {"xt", -1, 2, kAmount},
          {"xt", -2.99, 2, kAmount}},
         {"3 4 | -0.99 1.33 -1.32 | 1.33 5.32 2.66",
          "-0.99 -1.32 | 0.01 1.33 0.01 | 1.33 -1.33 -0.67",
          "0.01 0.01 | 3 1.33 3.99 | 1.33 -3.98 -2"}},
        {"returned whole",
         {{"cj", 3, 1.33, 4}, {"xs", 3.99, 2, kAmount}, {"xt", -3.99, 2, kAmount}},
         {"3 4 | -0.99 1.33 -1.32 | 1.33 5.32 2.66",
          "-0.99 -1.32 | 3 1.33 3.99 | 1.33 -5.31 -2.67"}},
        {"a hundredth beyond the stock",
         {{"cj", 3, 1.33, 4}, {"xs", 3.01, 2, kAmount}, {"xt", -3.01, 2, kAmount}},
         {"3 4 | -0.01 1.33 -0.01 | 1.33 4.01 2.01", "-0.01 -0.01 | 3 1.33 3.99 | 1.33 -4 -2.02"}},
        {"cheap goods",
         {{"cj", 100, 0.13, 13},
          {"xs", 100.99, 1, kAmount},
          {"xt", -1, 1, kAmount},
          {"xt", -99.99, 1, kAmount}},
         {"100 13 | -0.99 0.13 -0.13 | 0.13 13.13 87.86",
          "-0.99 -0.13 | 0.01 0.13 0 | 0.13 -0.13 -0.87",
          "0.01 0 | 100 0.13 13 | 0.13 -13 -86.99"}},
        {"cheap goods returned onto a hundredth on hand",
         {{"cj", 100, 0.13, 13},
          {"xs", 100.99, 1, kAmount},
          {"xt", -1, 1, kAmount},
          {"xt", -0.01, 1, kAmount},
          {"xt", -99.98, 1, kAmount}},
         {"100 13 | -0.99 0.13 -0.13 | 0.13 13.13 87.86",
          "-0.99 -0.13 | 0.01 0.13 0 | 0.13 -0.13 -0.87", "0.01 0 | 0.02 0.13 0 | 0.13 0 -0.01",
          "0.02 0 | 100 0.13 13 | 0.13 -13 -86.98"}},
        {"cheap goods returned from nothing",
         {{"cj", 100, 0.13, 13},
          {"xs", 100, 1, kAmount},
          {"xt", -0.01, 1, kAmount},
          {"xt", -99.99, 1, kAmount}},
         {"100 13 | 0 0.13 0 | 0.13 13 87", "0 0 | 0.01 0.13 0 | 0.13 0 -0.01",
          "0.01 0 | 100 0.13 13 | 0.13 -13 -86.99"}},
        {"an overflow at the average out of negative stock",
         {{"cj", 3, 1.33, 4}, {"xs", 3.99, 2, kAmount}, {"by", 1, 9, kAmount}},
         {"3 4 | -0.99 1.33 -1.32 | 1.33 5.32 2.66", "-0.99 -1.32 | 0.01 1.33 0.01"}},
    };
    for (const Case& c : cases) {
        RunningState s;
        QStringList got;
        for (const Row& r : c.rows) {
            const std::optional<RowRecost> step = recostRow(s, moveOf(r), kPlain);
            ASSERT_TRUE(step) << c.what;
            // The value moves by what the row books; no rule revalues here.
            EXPECT_EQ(step->revaluation, 0) << c.what;
            EXPECT_NEAR(step->value, step->valueBefore + step->booked, 1e-9) << c.what;
            got << text(step);
        }
        QStringList want;
        for (const char* e : c.expected)
            want << QString::fromLatin1(e);
        EXPECT_EQ(got.mid(1), want) << c.what;
    }
}

// The cent the 2-decimal average drops (1.33 for 4.00 / 3) is what separates the return from
// the sale; an average kept to 4 decimals, values rounded to the cent, brings all of it back.
TEST(RecostStep, AnAverageOfFourDecimalsBringsTheSaleBackWhole) {
    const RecostRules fourDecimals(2, 4, 2, false);
    RunningState s;
    QStringList got;
    for (const Row& r : {Row{"cj", 3, 1.3333, 4}, Row{"xs", 3.99, 2, kAmount},
                         Row{"xt", -1, 2, kAmount}, Row{"xt", -2.99, 2, kAmount}}) {
        const std::optional<RowRecost> step = recostRow(s, moveOf(r), fourDecimals);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->revaluation, 0);
        got << text(step);
    }
    EXPECT_EQ(got, QStringList({"0 0 | 3 1.3333 4", "3 4 | -0.99 1.3333 -1.32 | 1.3333 5.32 2.66",
                                "-0.99 -1.32 | 0.01 1.3333 0.01 | 1.3333 -1.33 -0.67",
                                "0.01 0.01 | 3 1.3333 4 | 1.3333 -3.99 -1.99"}));
}

// Where the books know no cost, a row that brings stock in at its own amount (an overflow, a
// requisition taken back) does what a receipt, a production receipt or a department return
// does: brought through zero, or left below it, the stock holds the row's own price and the
// difference is stated as a revaluation. Before it: a sale of goods of no cost (nothing taken
// out), or a loss from nothing at its own 5.00.
TEST(RecostStep, StockBroughtInAtItsOwnAmountIsTakenAsAReceiptTakesIt) {
    struct Before {
        const char* what;
        std::initializer_list<Row> rows;
    };
    const Before sold2{"a sale of 2", {{"xs", 2, 12, kAmount}}};
    const Before lost2{"a loss of 2 at 5.00", {{"bs", -2, 5, kAmount}}};
    const Before sold5{"a sale of 5", {{"xs", 5, 12, kAmount}}};
    const Before sold3{"a sale of 3", {{"xs", 3, 12, kAmount}}};
    const Row inRows[] = {{"cj", 3, 9, kAmount}, {"sc", 3, 9, kAmount}, {"lt", -3, 9, kAmount},
                          {"by", 3, 9, kAmount}, {"bs", 3, 9, kAmount}, {"ly", -3, 9, kAmount}};
    struct Case {
        const Before* before;
        const char* expected; // text() then " / booked revaluation"
    };
    const Case cases[] = {
        {&sold2, "-2 0 | 1 9 9 / 27 -18"},
        {&lost2, "-2 -10 | 1 9 9 / 27 -8"},
        {&sold5, "-5 0 | -2 9 -18 / 27 -45"},
        {&sold3, "-3 0 | 0 9 0 / 27 -27"},
    };
    for (const Case& c : cases)
        for (const Row& in : inRows) {
            RunningState s;
            for (const Row& r : c.before->rows)
                ASSERT_TRUE(recostRow(s, moveOf(r), kPlain));
            const std::optional<RowRecost> step = recostRow(s, moveOf(in), kPlain);
            ASSERT_TRUE(step);
            EXPECT_EQ(text(step) +
                          QStringLiteral(" / %1 %2").arg(n(step->booked), n(step->revaluation)),
                      QString::fromLatin1(c.expected))
                << c.before->what << ", then " << in.flag;
            EXPECT_NEAR(step->value, step->valueBefore + step->booked + step->revaluation, 1e-9);
        }
}

// Stock taken out at its own amount where the books knew no cost is held below zero at that
// value; a row at the average (nothing) that brings it up leaves what is left at nothing, not
// at the value below zero.
TEST(RecostStep, StockBroughtUpFromBelowZeroAtTheAverageHoldsThatAverage) {
    RunningState s;
    ASSERT_TRUE(recostRow(s, moveOf({"bs", -2, 5, kAmount}), kPlain));
    const std::optional<RowRecost> back = recostRow(s, moveOf({"xt", -3, 12, kAmount}), kPlain);
    ASSERT_TRUE(back);
    EXPECT_EQ(text(back) + QStringLiteral(" / %1 %2").arg(n(back->booked), n(back->revaluation)),
              QStringLiteral("-2 -10 | 1 0 0 | 0 0 -36 / 0 10"));
}

// A walk that starts on stock on hand gathers the prices its own rows add; the range of the
// stock before it completes them when a return needs the range.
TEST(RecostStep, AStepThatNeedsTheRangeWaitsForTheStockBefore) {
    RunningState s = stock(10, 5, kPlain);
    s.range = PriceRange::unknown();
    ASSERT_TRUE(recostRow(s, moveOf({"cj", 10, 9, kAmount}), kPlain)); // 20 at 7
    ASSERT_FALSE(recostRow(s, moveOf({"ct", -19, 20, kAmount}), kPlain));
    EXPECT_EQ(s.qty, 20);
    EXPECT_EQ(s.value, 140);
    PriceRange before;
    before.include(4);
    before.include(5);
    s.range.learnBefore(before);
    ASSERT_EQ(s.range.state, PriceRange::State::Known);
    EXPECT_EQ(s.range.low, 4);
    EXPECT_EQ(s.range.high, 9);
    // (140 - 380) / 1 held at the cheapest price, 4.
    EXPECT_EQ(text(recostRow(s, moveOf({"ct", -19, 20, kAmount}), kPlain)),
              QStringLiteral("20 140 | 1 4 4"));
}

// The faults of the old arithmetic, each with what it gave.
TEST(RecostStep, AverageNearZeroStockIsAPricePaid) {
    // Was 80: (180 - 100) / -1.
    EXPECT_EQ(
        walk({{"cj", 10, 10, kAmount}, {"xs", 20, 15, kAmount}, {"cj", 9, 20, kAmount}}, kPlain),
        QStringLiteral("-10 -100 | -1 20 -20"));
    // Was 850 after the 80 above.
    EXPECT_EQ(walk({{"cj", 10, 10, kAmount},
                    {"xs", 20, 15, kAmount},
                    {"cj", 9, 20, kAmount},
                    {"xs", 5, 15, kAmount},
                    {"cj", 5.5, 10, kAmount}},
                   kPlain),
              QStringLiteral("-6 -120 | -0.5 10 -5"));
}

TEST(RecostStep, PurchaseReturnRemainderKeepsItsPrice) {
    // Was 9,980: |(100 - 199.8) / 0.01|.
    EXPECT_EQ(walk({{"cj", 10, 10, kAmount}, {"ct", -9.99, 20, kAmount}}, kPlain),
              QStringLiteral("10 100 | 0.01 10 0.1"));
    // A return below every price the stock was built from cannot lift it either.
    EXPECT_EQ(
        walk({{"cj", 10, 10, kAmount}, {"cj", 10, 12, kAmount}, {"ct", -19, 1, kAmount}}, kPlain),
        QStringLiteral("20 220 | 1 12 12"));
}

TEST(RecostStep, NegativeHalvesRoundAwayFromZero) {
    // 1.05 × -0.5 = -0.525: was -0.52. The sale takes the 0.53 on hand and 0.53 beyond it;
    // the stock below zero keeps the average it went out at.
    const RecostRules rules(2, 2, 2, false);
    RunningState s = stock(0.5, 1.05, rules);
    EXPECT_EQ(text(recostRow(s, moveOf({"xs", 1, 2, kAmount}), rules)),
              QStringLiteral("0.5 0.53 | -0.5 1.05 -0.53 | 1.05 1.06 0.94"));
    EXPECT_EQ(text(recostRow(s, moveOf({"xt", -0.5, 2, kAmount}), rules)),
              QStringLiteral("-0.5 -0.53 | 0 1.05 0 | 1.05 -0.53 -0.47"));
}

TEST(RecostStep, MoveKinds) {
    EXPECT_EQ(moveKind(u"CJ", 1), MoveKind::Averages);
    EXPECT_EQ(moveKind(u"db", 1), MoveKind::Averages);
    EXPECT_EQ(moveKind(u"db", -1), MoveKind::Adds);
    EXPECT_EQ(moveKind(u"db", 0), MoveKind::Adds);
    EXPECT_EQ(moveKind(u"qc", -1), MoveKind::Opening);
    EXPECT_EQ(moveKind(u"xt", -1), MoveKind::Sale);
    EXPECT_EQ(moveKind(u"ly", 1), MoveKind::Subtracts);
    EXPECT_EQ(moveKind(u"bs", -1), MoveKind::Adds);
}

// A type the table of ledger types does not know is refused, never moved by a guess.
TEST(RecostStep, AnUnknownTypeIsRefused) {
    for (const char16_t* flag : {u"dh", u"jh", u"zz", u"", u"cjx"}) {
        try {
            moveKind(QStringView(flag), 1);
            ADD_FAILURE() << QString::fromUtf16(flag).toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("不能识别的库存明细类型：") + QString::fromUtf16(flag));
        }
    }
}

// The range found from stored rows is the one the walk carried.
TEST(RecostStep, RangeFromStoredRowsMatchesTheWalk) {
    const Row rows[] = {{"cj", 10, 10, kAmount}, {"xs", 12, 15, kAmount}, {"xt", -4, 15, kAmount},
                        {"cj", 5, 12, kAmount},  {"cj", 5, 8, kAmount},   {"xs", 3, 15, kAmount}};
    RunningState s;
    PriceRange replayed;
    for (const Row& r : rows) {
        const double before = s.qty;
        const std::optional<RowRecost> step = recostRow(s, moveOf(r), kPlain);
        ASSERT_TRUE(step);
        carryPriceRange(replayed, moveOf(r), before, step->qty, step->average);
    }
    ASSERT_EQ(s.range.state, PriceRange::State::Known);
    EXPECT_EQ(replayed.state, PriceRange::State::Known);
    EXPECT_EQ(replayed.low, s.range.low);
    EXPECT_EQ(replayed.high, s.range.high);
    // Built afresh by the customer return at 10, then receipts at 12 and 8.
    EXPECT_EQ(s.range.low, 8);
    EXPECT_EQ(s.range.high, 12);
}

} // namespace
