#pragma once

// Registers the memory cases of the report and query windows (WindowMemoryBench.cpp).
void registerWindowMemoryBenchmarks();
