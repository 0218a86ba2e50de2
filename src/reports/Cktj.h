#pragma once

#include "reports/StockStatsWindow.h"

#include <QPointer>

// Receipt and issue statistics: the sales and requisitions of a period, with the handler filter
// (出库统计表); opened by the sales panel (xsgl 9).
class TF_Cktj : public StockStatsWindow {
    Q_OBJECT
public:
    explicit TF_Cktj(QWidget* parent = nullptr);
};

extern QPointer<TF_Cktj> F_Cktj;
