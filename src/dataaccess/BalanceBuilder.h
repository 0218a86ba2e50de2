#pragma once

#include <functional>

// The month-end balances (MonthBalances.h) built in the program's background thread
// (BackgroundWork), on its own connection to the file: the window's thread never waits for
// them, and the reports read the ledger where they are not complete yet.
//
// A build goes step by step, each in a transaction of its own: the walked pairs' figures sought
// again, then the two months the window's own periods carry from (the last two that ended), the
// figures after every row, and every other month from the ledger's first on, each from the one
// before.
// A step reads in one snapshot of the file and writes what it made at its end, into tables the
// working connection's changes mark in their own transactions. When another connection
// committed since the step began reading (a posting that walked a pair, a settlement that
// forgot months), the write fails and the step is made again a little later from what the file
// holds then, so figures made from an older snapshot are never kept.
//
// The steps run in the background thread, on its connection (MonthBalancesBuild's routines);
// startBuilding, buildAfterCommit and stopBuilding in the window's thread, the others on any.
namespace MonthBalances {

// Starts building what is not complete, on the working connection's file; nothing where the
// set keeps no balances (a server). A build under way goes on and looks again at its end.
void startBuilding();
// Called after every outermost commit of the working connection (a listener of Transaction's
// commits, added at start-up by dataaccess/DataAccess.cpp): starts building a short while after the
// last commit that noted a walk, forgot months or renumbered goods.
void buildAfterCommit();
// Drops a build about to start after a commit (the working file closes; a build under way on
// it stops with the file's other background work).
void stopBuilding();
// Whether a build runs or waits to start. May run on a thread aside.
bool isBuilding();
// Waits until no build runs or waits (benchmarks, tests). May run on a thread aside.
void waitUntilBuilt();

// Where a step stands, for tests that hold the build there: it read what it builds and made
// it (not written yet), or it wrote it and committed.
enum class BuildPoint { Made, Written };
// Called in the background thread at each point of every step; empty for none. Set from any
// thread.
void setBuildHook(std::function<void(BuildPoint)> hook);

} // namespace MonthBalances
