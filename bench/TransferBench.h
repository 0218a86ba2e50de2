#pragma once

// Registers the transfer case of the document bench (TransferBench.cpp).
void registerTransferBenchmarks();
