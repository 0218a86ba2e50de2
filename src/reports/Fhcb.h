#pragma once

#include "reports/StockStatsWindow.h"

#include <QPointer>

// The delivery cost (发货成本统计): the sales, customer returns, requisitions and department
// returns of a period with their cost, row by row (单据表) or per goods item and partner (汇总表);
// opened by the reports panel (tjgl 5).
class TF_Fhcb : public StockStatsWindow {
    Q_OBJECT
public:
    explicit TF_Fhcb(QWidget* parent = nullptr);
};

extern QPointer<TF_Fhcb> F_Fhcb;
