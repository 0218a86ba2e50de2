#pragma once

// The stock window and its ledger recompute on the large set (StockQueryBench.cpp).
void registerStockQueryBenchmarks();
