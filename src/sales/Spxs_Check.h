#pragma once

#include "documents/PendingDocs.h"
#include "documents/SettleAuditDialog.h"

class NumberEdit;
class QLabel;

// TF_Spxs_Check "单据审核确认": the audit of the pending sale chosen, with the received
// amount, settlement mode and note the operator may still change. Made for each audit.
class TF_Spxs_Check : public SettleAuditDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Check(QWidget* parent = nullptr);

    void FormActivate(const PendingDoc& doc);
};
