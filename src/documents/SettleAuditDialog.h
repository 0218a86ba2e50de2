#pragma once

#include "documents/AuditConfirmDialog.h"

#include <functional>

class QComboBox;

// The audit dialog of documents with a paid amount and a settlement mode the operator may
// still change ("单据审核确认"): the pending document's number, date, amount due, party and
// operator, and the paid amount, settlement mode and note left for the audit.
class SettleAuditDialog : public AuditConfirmDialog {
    Q_OBJECT
public:
    // What the dialog shows of the document.
    struct Shown {
        QString number;
        QString date;
        double due = 0;
        double paid = 0;
        int settleMode = 0;
        QString note;
        QString partyName;
        QString operatorName;
    };
    // The check of the amount and settlement mode typed: false when refused (the operator
    // told why), and the dialog stays open.
    using Check = std::function<bool(double paid, int settleMode)>;
    // The audit with the values the operator left; answers the number posted.
    using Audit = std::function<QString(double paid, int settleMode, const QString& note)>;

    SettleAuditDialog(const QString& partyCaption, const QString& settleKind, QWidget* parent,
                      const AuditDialogNames& names = {});

    void FormActivate(const Shown& shown, bool canSeePrices, Check check, Audit audit);

    QComboBox* comJsfs;

protected:
    QString audit() override;
    bool typedValuesFit() override;

private:
    Check m_check;
    Audit m_audit;
    QString m_settleKind;
};
