#pragma once

// Registers the stocktake cases of the document bench (StocktakeBench.cpp).
void registerStocktakeBenchmarks();
