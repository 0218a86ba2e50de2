#pragma once

#include "reports/StockStatsWindow.h"

#include <QPointer>

// The sales gross margin (销售毛利统计表): the sales and customer returns of a period with their
// amount, cost and profit, row by row (单据表) or per goods item and customer (汇总表); opened by
// the reports panel (tjgl 6).
class TF_Xsmltj : public StockStatsWindow {
    Q_OBJECT
public:
    explicit TF_Xsmltj(QWidget* parent = nullptr);
};

extern QPointer<TF_Xsmltj> F_Xsmltj;
