#pragma once

#include "documents/AuditConfirmDialog.h"
#include "documents/PendingDocs.h"

// TF_Xsth_Check "单据审核确认": the audit of the pending customer return chosen on the pending
// tab, with the refund and the note the operator may still change; the due and the
// settlement (the rest always to the customer's account) stay, and no stock is asked about.
class TF_Xsth_Check : public AuditConfirmDialog {
    Q_OBJECT
public:
    explicit TF_Xsth_Check(QWidget* parent = nullptr);

    void FormActivate(const PendingDoc& doc);

    QLabel* ck_name;
    QLabel* u_name;

protected:
    QString audit() override;
    // A negative refund is refused and the dialog stays open.
    bool typedValuesFit() override;

private:
    qint64 m_headerId = 0;
};
