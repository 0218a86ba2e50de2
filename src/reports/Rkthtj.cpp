/*
 * A StockStatsWindow set up by the Rkthtj spec; F_Rkthtj nulls itself once its window is
 * destroyed.
 */
#include "reports/Rkthtj.h"

#include "reports/StockStatsSetup.h"

QPointer<TF_Rkthtj> F_Rkthtj;

TF_Rkthtj::TF_Rkthtj(QWidget* parent)
    : StockStatsWindow(receiptIssueSpec(ReceiptIssueKind::Rkthtj), parent) {}
