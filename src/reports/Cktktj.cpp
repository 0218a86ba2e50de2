/*
 * Builds the window from the shared receipt-and-issue spec, Cktktj kind.
 */
#include "reports/Cktktj.h"

#include "reports/StockStatsSetup.h"

QPointer<TF_Cktktj> F_Cktktj;

TF_Cktktj::TF_Cktktj(QWidget* parent)
    : StockStatsWindow(receiptIssueSpec(ReceiptIssueKind::Cktktj), parent) {}
