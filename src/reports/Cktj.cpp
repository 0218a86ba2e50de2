/*
 * Builds the window from the shared receipt-and-issue spec, Cktj kind.
 */
#include "reports/Cktj.h"

#include "reports/StockStatsSetup.h"

QPointer<TF_Cktj> F_Cktj;

TF_Cktj::TF_Cktj(QWidget* parent)
    : StockStatsWindow(receiptIssueSpec(ReceiptIssueKind::Cktj), parent) {}
