#pragma once

#include "reports/StockToolDialog.h"

#include <QPointer>

// 重新计算结存数据: rebuilds the running columns of the stock ledger from a date, in one
// warehouse or all (recomputeStockLedger). Opened by the stock check's 重新计算.
class TF_Kccx_Js : public StockToolDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Js(QWidget* parent = nullptr);
};

extern QPointer<TF_Kccx_Js> F_Kccx_Js;
