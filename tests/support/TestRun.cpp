#include "TestRun.h"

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
    if (filter == "*" || GTEST_FLAG_GET(list_tests) || sharded || unit.test_to_run_count() > 0 ||
        unit.reportable_disabled_test_count() > 0)
        return result;
    std::cerr << "No test matches the filter '" << filter
              << "': nothing ran. The test programs and their suites are listed by "
                 "--gtest_list_tests and in tests/CMakeLists.txt."
              << std::endl;
    return 1;
}
