/*
 * runSelectedTests runs the selected tests and fails a filter that matched nothing. testClockStart
 * gives 10:00 of kTestDay, moved on by the time elapsed since the start recorded in the
 * environment.
 */
#include "TestRun.h"

#include <QDateTime>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

int runSelectedTests() {
    const int result = RUN_ALL_TESTS();
    const std::string filter = GTEST_FLAG_GET(filter);
    // A shard may hold none of the tests a filter matches; the other shards run them.
    const bool sharded = std::getenv("GTEST_TOTAL_SHARDS") != nullptr;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    // Passes with no filter, when only listing, when sharded, when tests ran, or when only
    // disabled tests matched.
    if (filter == "*" || GTEST_FLAG_GET(list_tests) || sharded || unit.test_to_run_count() > 0 ||
        unit.reportable_disabled_test_count() > 0)
        return result;
    std::cerr << "No test matches the filter '" << filter
              << "': nothing ran. The test programs and their suites are listed by "
                 "--gtest_list_tests and in tests/CMakeLists.txt."
              << std::endl;
    return 1;
}

QDateTime testClockStart() {
    static const char* const kStarted = "JXC_TEST_CLOCK_START";
    const QDateTime day(kTestDay, QTime(10, 0));
    const qint64 real = QDateTime::currentMSecsSinceEpoch();
    bool known = false;
    // A start recorded 90000 ms ago gives 10:01:30 of kTestDay.
    const qint64 started = qEnvironmentVariable(kStarted).toLongLong(&known);
    if (known)
        return day.addMSecs(real - started);
    // The first caller records the real start, which processes started later inherit.
    qputenv(kStarted, QByteArray::number(real));
    return day;
}
