#pragma once

#include "reports/StockStatsWindow.h"

#include <QPointer>

// the receiving statement (收货对帐单): the purchase receipts and returns of a supplier, or the
// production receipts and rework of a department, over a period; opened by the reports panel (tjgl
// 3).
class TF_Shdzd : public StockStatsWindow {
    Q_OBJECT
public:
    explicit TF_Shdzd(QWidget* parent = nullptr);
};

extern QPointer<TF_Shdzd> F_Shdzd;
