/*
 * Builds the window from statementSpec(true), the shared statement setup.
 */
#include "reports/Fhdzd.h"

#include "reports/StockStatsSetup.h"

QPointer<TF_Fhdzd> F_Fhdzd;

TF_Fhdzd::TF_Fhdzd(QWidget* parent) : StockStatsWindow(statementSpec(true), parent) {}
