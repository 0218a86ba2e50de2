#pragma once

#include "documents/PendingDocs.h"
#include "documents/SettleAuditDialog.h"

class NumberEdit;
class QLabel;

// TF_Cgjh_Check "单据审核确认": the audit of the pending receipt chosen, with the paid
// amount, settlement mode and note the operator may change. Made for each audit.
class TF_Cgjh_Check : public SettleAuditDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Check(QWidget* parent = nullptr);

    void FormActivate(const PendingDoc& doc);
};
