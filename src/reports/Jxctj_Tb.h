#pragma once

#include "reports/StockToolDialog.h"

#include <QPointer>

// 出库成本价同步: rewrites the cost of the outbound stock-ledger rows from a date, in one
// warehouse or all, to the running average at each row (syncOutboundCost). Opened by the
// movement detail's 价格核对, which refreshes its list when ran() is true.
class TF_Jxctj_Tb : public StockToolDialog {
    Q_OBJECT
public:
    explicit TF_Jxctj_Tb(QWidget* parent = nullptr);
};

extern QPointer<TF_Jxctj_Tb> F_Jxctj_Tb;
