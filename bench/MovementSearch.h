#pragma once

#include <benchmark/benchmark.h>

// The movement reports the operator opens after an operation that forgot the month-end
// balances.
enum class MovementReport {
    Summary, // 进销存汇总表
    Detail,  // 进销存明细表
};

// Opens a new window of the report as the main window opens it, in the case's time, until
// its first search (the window's own period, run as it opens) has drawn its rows and its
// footer, the detail's count taken aside included; then, outside the case's time, closes and
// frees it. Reports the rows and the footer's first total.
void firstMovementSearch(benchmark::State& state, MovementReport report);

// What the program starts after the login (and a short while after every change to the
// ledger): the month-end balances built in its background thread; waited for here until every
// month is built.
void balancesAfterLogin();
