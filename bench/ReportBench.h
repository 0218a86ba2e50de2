#pragma once

// Registers the stock report cases of the document bench (ReportBench.cpp).
void registerReportBenchmarks();
