#pragma once

#include "accounts/LedgerRecomputeDialog.h"
#include "accounts/LedgerReportWindow.h"

// TF_Yfkgl_Js "重新计算应付款": the balance recompute of the payables to suppliers.
class TF_Yfkgl_Js : public LedgerRecomputeDialog {
public:
    explicit TF_Yfkgl_Js(QWidget* parent = nullptr)
        : LedgerRecomputeDialog(payableReport(), parent) {}
};

// TF_Yfkgl "应付款管理": the ledger report of the payables to suppliers.
class TF_Yfkgl : public LedgerReportWindow {
public:
    explicit TF_Yfkgl(QWidget* parent = nullptr)
        : LedgerReportWindow(payableReport(), parent,
                             [](QWidget* owner) { return new TF_Yfkgl_Js(owner); }) {}
};
