#pragma once

#include "reports/StockStatsWindow.h"

#include <QPointer>

// the delivery statement (发货对帐单): the sales and customer returns of a customer, or the
// requisitions and department returns of a department, over a period; opened by the reports panel
// (tjgl 4).
class TF_Fhdzd : public StockStatsWindow {
    Q_OBJECT
public:
    explicit TF_Fhdzd(QWidget* parent = nullptr);
};

extern QPointer<TF_Fhdzd> F_Fhdzd;
