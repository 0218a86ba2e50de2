#pragma once

#include <benchmark/benchmark.h>
#include <vector>

// Reports a case's first run beside its median: the first search of a view pays for what the
// later ones find ready (pages in the cache, month-end balances built), and the operator meets
// it at every first search of the day.
inline benchmark::internal::Benchmark* withFirstRun(benchmark::internal::Benchmark* b) {
    return b->ComputeStatistics(
        "first", [](const std::vector<double>& v) { return v.empty() ? 0.0 : v.front(); });
}
