#pragma once

#include "reports/StockStatsWindow.h"

#include <QPointer>

// Receipt and issue statistics: the customer returns and department returns of a period
// (退库统计表); opened by the sales panel (xsgl 10).
class TF_Cktktj : public StockStatsWindow {
    Q_OBJECT
public:
    explicit TF_Cktktj(QWidget* parent = nullptr);
};

extern QPointer<TF_Cktktj> F_Cktktj;
