#include "platform/Clock.h"
#include "platform/DateText.h"
#include "support/TestRun.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kLastSecond(QDate(2025, 12, 31), QTime(23, 59, 59));

// A standing clock gives the time set, today's date and text with it, until it is moved.
TEST(ClockTest, StandsWhereItIsSetAndMovesWhenSet) {
    FixedClock clock(kLastSecond);
    EXPECT_EQ(Clock::now(), kLastSecond);
    EXPECT_EQ(Clock::today(), QDate(2025, 12, 31));
    EXPECT_EQ(todayText(), QStringLiteral("2025-12-31"));
    clock.set(kLastSecond.addSecs(2));
    EXPECT_EQ(Clock::now(), QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1)));
    EXPECT_EQ(todayText(), QStringLiteral("2026-01-01"));
}

// A running clock goes on from the time set; a clock set inside another gives it back.
TEST(ClockTest, RunsOnFromItsTimeAndGivesBackTheOneBefore) {
    const QDateTime outer(QDate(2024, 3, 5), QTime(10, 11, 12));
    FixedClock standing(outer);
    {
        const FixedClock running(kLastSecond, FixedClock::Mode::Running);
        EXPECT_GE(Clock::now(), kLastSecond);
        const QDateTime first = Clock::now();
        EXPECT_GE(Clock::now(), first);
    }
    EXPECT_EQ(Clock::now(), outer);
}

// Every test program runs on one day, whatever the real date.
TEST(ClockTest, TestsRunOnOneDay) {
    EXPECT_EQ(Clock::today(), kTestDay);
}

} // namespace
