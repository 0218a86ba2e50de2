#pragma once

#include <benchmark/benchmark.h>
#include <functional>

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

// The window thread's longest hold: a timer of the window's event loop ticks every few
// milliseconds while it runs, and the longest gap between two ticks, less the tick's own
// interval, is how long the thread answered nothing (no key, no repaint).
class WindowThreadProbe {
public:
    WindowThreadProbe();
    ~WindowThreadProbe();
    void start();
    // The longest hold since start(), in milliseconds.
    double stop();

private:
    struct State;
    State* m_state;
};

// Forgets every month-end figure (as an upgrade, a settlement or a stock recompute does) and
// starts building them again in the background as the program does (a build under way goes on
// and starts over at its end). The cases that call it leave the build running.
void forgetBalancesAndBuild();

// Runs the case's runs: before each, out of its time, forgetBalancesAndBuild(); then `search`,
// which runs until its rows and footer are drawn. Answers the window thread's longest hold over
// the runs (WindowThreadProbe); the program's peak memory is reset first.
double timedWhileBalancesBuild(benchmark::State& state, const std::function<void()>& search);

// Searches a movement report over the period menu's item `periodItem` while the month-end
// balances are built again in the background (every month forgotten before each run, as after
// an upgrade, a settlement or a stock recompute, the build started as the program starts it),
// in the case's time until its rows and footer are drawn, the window's event loop running
// meanwhile (the detail's count taken aside included). Reports the window thread's longest
// hold (`window_thread_ms`, WindowThreadProbe), the rows and the program's peak memory.
// With `inWindowThread` the search runs as the windows ran it before their reading moved out of
// the window's thread: collected (the summary) or totalled (the detail) there, then shown.
void searchWhileBalancesBuild(benchmark::State& state, MovementReport report, int periodItem,
                              bool inWindowThread);

// The same once every month-end figure is built (as a while after the login): the summary over
// a long period takes its movements from the kept running totals. Reports the window thread's
// longest hold over the runs (`window_thread_ms`), the rows and the program's peak memory; with
// `inWindowThread` as the window ran it before that reading left the window's thread.
void searchAfterBalancesBuilt(benchmark::State& state, MovementReport report, int periodItem,
                              bool inWindowThread);
