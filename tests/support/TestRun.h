#pragma once

#include <QDate>

class QDateTime;

// Runs the tests InitGoogleTest selected, as RUN_ALL_TESTS does, and fails (1) when a filter was
// given that matches no test: a mistyped or moved suite name must not pass having run nothing.
// Listing the tests (--gtest_list_tests) and a filter that names only disabled tests still pass.
int runSelectedTests();

// The day every test runs on, whenever it is run: the test mains set the program's clock
// (Clock::now) running from 10:00 of kTestDay (testClockStart), so that nothing a test builds
// or compares depends on the real date and no test crosses midnight. A program that a test
// starts runs on the clock of the test that started it (its real start is passed on in the
// environment).
inline const QDate kTestDay(2026, 12, 16);
QDateTime testClockStart();
