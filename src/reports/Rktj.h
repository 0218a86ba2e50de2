#pragma once

#include "reports/StockStatsWindow.h"

#include <QPointer>

// Receipt and issue statistics: the purchase and production receipts of a period (入库统计表);
// opened by the purchase panel (cggl 9).
class TF_Rktj : public StockStatsWindow {
    Q_OBJECT
public:
    explicit TF_Rktj(QWidget* parent = nullptr);
};

extern QPointer<TF_Rktj> F_Rktj;
