/*
 * A StockStatsWindow set up by the Rktj spec; F_Rktj nulls itself once its window is destroyed.
 */
#include "reports/Rktj.h"

#include "reports/StockStatsSetup.h"

QPointer<TF_Rktj> F_Rktj;

TF_Rktj::TF_Rktj(QWidget* parent)
    : StockStatsWindow(receiptIssueSpec(ReceiptIssueKind::Rktj), parent) {}
