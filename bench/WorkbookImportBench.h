#pragma once

// Registers the far-cell import cases of the workbook bench (WorkbookImportBench.cpp).
void registerWorkbookImportBenchmarks();
