#pragma once

#include "accounts/LedgerReportLogic.h"
#include "platform/widgets/FieldDialog.h"

class QLabel;
class QPushButton;

// The recompute dialog of a ledger report (TF_Yskgl_Js 重新计算应收款, TF_Yfkgl_Js 重新计算应付款):
// the party (or all) and the start date the report hands it, the explanation, 确定(F5) and
// 退出(Esc).
class LedgerRecomputeDialog : public FieldDialog {
    Q_OBJECT
public:
    LedgerRecomputeDialog(const LedgerReportKind& kind, QWidget* parent);

    // Shows the dialog for the party from the date; true when it recomputed. An empty party
    // text stands for every party of the side; a text typed but not picked (an empty party)
    // recomputes no one.
    bool run(const QString& party, const QString& partyText, const QString& fromDate);
    void FormActivate(const QString& party, const QString& partyText, const QString& fromDate);
    void btnOKClick();

    QLabel* lblParty;
    QLabel* lblDate;
    QLabel* lblHelp;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void okPressed() override;

private:
    const LedgerReportKind& m_kind;
    QString m_party;
    bool m_partyGiven = false;
    QString m_from;
    bool m_done = false;
};
