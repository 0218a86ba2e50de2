#pragma once

#include "production/ScrkWindow.h"

#include <QPointer>

// TF_Scrk "生产入库": production receipts (SC) on the document frame. A department's goods
// come into the receiving warehouse at a unit cost typed per line or derived from the total
// (the average cost is offered), through the goods picker, the line dialog or the barcode
// field (a second scan of a goods raises its last line by one). The pending tab audits
// (checkScrkDj), changes and deletes receipts; the query tab shows them in three views and
// un-audits from 单据表.
class TF_Scrk : public ScrkWindow {
    Q_OBJECT
public:
    explicit TF_Scrk(QWidget* parent = nullptr);
};

extern QPointer<TF_Scrk> F_Scrk;
