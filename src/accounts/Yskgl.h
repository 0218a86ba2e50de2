#pragma once

#include "accounts/LedgerRecomputeDialog.h"
#include "accounts/LedgerReportWindow.h"

// TF_Yskgl_Js "重新计算应收款": the balance recompute of the receivables of customers.
class TF_Yskgl_Js : public LedgerRecomputeDialog {
public:
    explicit TF_Yskgl_Js(QWidget* parent = nullptr)
        : LedgerRecomputeDialog(receivableReport(), parent) {}
};

// TF_Yskgl "应收款管理": the ledger report of the receivables of customers.
class TF_Yskgl : public LedgerReportWindow {
public:
    explicit TF_Yskgl(QWidget* parent = nullptr)
        : LedgerReportWindow(receivableReport(), parent,
                             [](QWidget* owner) { return new TF_Yskgl_Js(owner); }) {}
};
