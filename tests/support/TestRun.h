#pragma once

// Runs the tests InitGoogleTest selected, as RUN_ALL_TESTS does, and fails (1) when a filter was
// given that matches no test: a mistyped or moved suite name must not pass having run nothing.
// Listing the tests (--gtest_list_tests) and a filter that names only disabled tests still pass.
int runSelectedTests();
