/*
 * Builds the receiving-statement window from statementSpec(false) and holds its instance pointer.
 */
#include "reports/Shdzd.h"

#include "reports/StockStatsSetup.h"

QPointer<TF_Shdzd> F_Shdzd;

TF_Shdzd::TF_Shdzd(QWidget* parent) : StockStatsWindow(statementSpec(false), parent) {}
