#pragma once

#include <QDialog>

class NumberEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The names a kind's audit dialog gives its party label and paid (or received) amount, and
// the captions of the amounts.
struct AuditDialogNames {
    QString partyName = QStringLiteral("ghs_name");
    QString paidName = QStringLiteral("tsfje");
    QString dueCaption = QStringLiteral("应付金额：");
    QString paidCaption = QStringLiteral("实付金额：");
};

// The frame of the audit dialogs of documents with a paid amount ("单据审核确认"): the
// pending document's number and date and what a kind adds in the box "待审核单据信息"; below
// it the paid amount, what the kind shows after "结算方式：", and the note the operator may
// still change. "审核通过(F5)" audits with those values and closes whatever the outcome, but
// for an amount typed that the kind refuses: then it stays open with what was typed, for the
// operator to correct and confirm again. Made for each audit and freed after it.
class AuditConfirmDialog : public QDialog {
    Q_OBJECT
public:
    // "审核通过(F5)": the check of the values typed, then the kind's audit, then close; a
    // refusal of the check leaves the dialog open, the amount ready to be typed over.
    void btnOKClick();
    QString posted() const { return m_posted; }

    QLabel* gl_djh;
    QLabel* sh_rq;
    QLabel* sh_yfje;
    QLabel* partyName; // AuditDialogNames::partyName
    QLabel* a_name;
    NumberEdit* paidEdit; // AuditDialogNames::paidName
    QTextEdit* tnote;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    explicit AuditConfirmDialog(QWidget* parent, const AuditDialogNames& names = {});

    // The audit with the values the operator left; answers the number posted, '' when none.
    virtual QString audit() = 0;
    // The check of the values typed, before the audit: false when the kind refuses them,
    // having told the operator why. Every value passes unless the kind checks.
    virtual bool typedValuesFit() { return true; }

    // A caption and its value in the box: row, and pair column 0 (left) or 1 (right).
    void addInfo(int row, int column, const QString& caption, QLabel* value);
    // The amount due with its caption, at the same places.
    void addDue(int row, int column);
    // What stands after "结算方式：".
    void setSettlement(QWidget* settlement);
    // Fills what every audit dialog shows and forgets the last outcome; the amounts only
    // with the right to see the prices.
    void showDocument(const QString& number, const QString& date, const QString& dueText,
                      double paid, const QString& note, bool canSeePrices);

    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_posted;
    QLabel* m_dueCaption;
    QLabel* m_paidCaption;
    QLabel* m_yuan;
    QGroupBox* m_box;
    QGridLayout* m_info;
    QGridLayout* m_edit;
};
