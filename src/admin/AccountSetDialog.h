#pragma once

#include <QDialog>

class QFormLayout;
class QLineEdit;
class QPushButton;

// The form the new-set and modify-set dialogs share: the set's name and note, OK (F5) and
// Cancel (Esc); Enter in the name moves on to the note.
class AccountSetDialog : public QDialog {
    Q_OBJECT
public:
    virtual bool saveValue() = 0;

    QLineEdit* tname;
    QLineEdit* tnote;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    AccountSetDialog(const QString& objectName, const QString& caption, QWidget* parent);

    // The rows of the form, for fields a dialog adds below the note.
    QFormLayout* m_form;
};
