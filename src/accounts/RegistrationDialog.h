#pragma once

#include "accounts/AccountKinds.h"
#include "platform/widgets/FieldDialog.h"

class QCheckBox;
class QComboBox;
class DateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class NumberEdit;
class QPushButton;

// What a registration window hands its add/modify dialog.
struct RegistrationContext {
    enum class Mode { Add, Modify } mode = Mode::Add;
    QString party;     // the party's number
    QString partyName; // as shown
    // Modify: the focused row.
    qint64 id = 0;
    QString number;
    QString date;
    double amount = 0;
    QString handlerName;
    QString note;
};

// The add/modify dialog of the registration windows (TF_Yskdj_Sele, TF_Yfkdj_Sele,
// TF_Ysksk_Sele, TF_Yfkfk_Sele): the number (a preview for the date chosen), the date, the
// party and its current balance, the amount, the handler and the note; 保存后打印 keeps its
// state between uses. F5 saves, Enter moves on, Esc closes.
class RegistrationDialog : public FieldDialog {
    Q_OBJECT
public:
    RegistrationDialog(const EntryKind& kind, QWidget* parent);

    // Shows the dialog modally; answers the number saved, '' when nothing was.
    QString run(const RegistrationContext& context);
    void FormActivate(const RegistrationContext& context);
    void btnOKClick();
    // The number the label previews for the date chosen.
    void dateChanged();

    QGroupBox* RzGroupBox1;
    QLabel* lblNo;
    DateEdit* tdate;
    QLabel* lblParty;
    QLabel* lblBalance;
    NumberEdit* tje;
    QComboBox* comUser;
    QLineEdit* tnote;
    QCheckBox* chkPrint;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void okPressed() override;

private:
    const EntryKind& m_kind;
    RegistrationContext m_context;
    QString m_saved;
};
