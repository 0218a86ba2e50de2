#pragma once

#include "reports/StockStatsWindow.h"

#include <QPointer>

// Receipt and issue statistics: the purchase returns and rework returns of a period (退货统计表);
// opened by the purchase panel (cggl 10).
class TF_Rkthtj : public StockStatsWindow {
    Q_OBJECT
public:
    explicit TF_Rkthtj(QWidget* parent = nullptr);
};

extern QPointer<TF_Rkthtj> F_Rkthtj;
