#pragma once

// Registers the sales cases of the document bench (SalesBench.cpp).
void registerSalesBenchmarks();
