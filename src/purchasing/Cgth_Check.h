#pragma once

#include "documents/AuditConfirmDialog.h"
#include "documents/PendingDocs.h"

class NumberEdit;

// TF_Cgth_Check "单据审核确认": the audit of the pending return chosen on the pending tab,
// with the amount received and the note the operator may still change; the rest is always
// booked to payables.
class TF_Cgth_Check : public AuditConfirmDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Check(QWidget* parent = nullptr);

    void FormActivate(const PendingDoc& doc);

    QLabel* u_name;
    QLabel* ck_name;

protected:
    // saveCheckedValueTab2.
    QString audit() override;
    // A negative refund is refused and the dialog stays open.
    bool typedValuesFit() override;

private:
    qint64 m_headerId = 0;
};
