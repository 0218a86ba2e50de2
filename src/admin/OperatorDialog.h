#pragma once

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
struct OperatorInput;

// The form the add and modify dialogs of an operator share: group "操作员信息" with name,
// role, password twice and the round-off amount; F5 saves, Enter moves on, Esc closes.
class OperatorDialog : public QDialog {
    Q_OBJECT
public:
    OperatorDialog(const QString& objectName, const QString& caption, QWidget* parent);

    virtual bool saveValue() = 0;

    QLineEdit* tname;
    QComboBox* comRole;
    QLineEdit* tpwd;
    QLineEdit* tpwd1;
    QDoubleSpinBox* tzreoje;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    // Every role, in id order, keyed by its number.
    void fillRoles();
    OperatorInput input() const;
};
