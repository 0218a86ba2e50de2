#pragma once

#include "documents/PendingDocs.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The audit dialog of documents with a paid amount ("单据审核确认"): the pending document's
// number, date, amount due, party and operator, and the paid amount, settlement mode and note
// the operator may still change before the audit. Made for each audit and freed after it.
class SettleAuditDialog : public QDialog {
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
    // The audit with the values the operator left; answers the number posted.
    using Audit = std::function<QString(double paid, int settleMode, const QString& note)>;

    SettleAuditDialog(const QString& partyCaption, const QString& settleKind, QWidget* parent);

    void FormActivate(const Shown& shown, bool canSeePrices, Audit audit);
    // "审核通过(F5)": audits and closes, whatever the outcome.
    void btnOKClick();
    QString posted() const { return m_posted; }

    QLabel* gl_djh;
    QLabel* sh_rq;
    QLabel* sh_yfje;
    QLabel* ghs_name;
    QLabel* a_name;
    QDoubleSpinBox* tsfje;
    QComboBox* comJsfs;
    QTextEdit* tnote;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Audit m_audit;
    QString m_posted;
    QString m_settleKind;
    QLabel* m_dueCaption;
    QLabel* m_paidCaption;
    QLabel* m_yuan;
};
