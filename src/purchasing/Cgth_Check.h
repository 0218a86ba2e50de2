#pragma once

#include "documents/PendingDocs.h"

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QTextEdit;

// TF_Cgth_Check "单据审核确认": the audit of the pending return chosen on the pending tab,
// with the amount received and the note the operator may still change. Made for each audit
// and freed after it.
class TF_Cgth_Check : public QDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Check(QWidget* parent = nullptr);

    void FormActivate(const PendingDoc& doc);
    // "审核通过(F5)": saveCheckedValueTab2, then close whatever the outcome.
    void btnOKClick();
    QString posted() const { return m_posted; }

    QLabel* gl_djh;
    QLabel* sh_rq;
    QLabel* u_name;
    QLabel* ghs_name;
    QLabel* ck_name;
    QLabel* a_name;
    QLabel* sh_yfje;
    QDoubleSpinBox* tsfje;
    QTextEdit* tnote;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    qint64 m_headerId = 0;
    QString m_posted;
    QLabel* m_dueCaption;
    QLabel* m_paidCaption;
    QLabel* m_yuan;
};
