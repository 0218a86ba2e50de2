#pragma once

#include "platform/widgets/FieldDialog.h"

#include <QPointer>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

// The record dialog of an employee, to add one (TF_User_Add, "增加员工") or to modify one
// (TF_User_Modi, "修改员工").
class TF_UserEdit : public FieldDialog {
    Q_OBJECT
public:
    TF_UserEdit(bool modify, QWidget* parent);

    // Modify: the employee the dialog edits, by id; set before showing.
    void setEmployee(qint64 id) { m_id = id; }
    // The number of the employee saved by the last accepted run.
    QString savedSn() const { return m_saved; }

    void FormActivate();
    void btnOKClick();

    QLineEdit* tname;
    QLineEdit* tduty;
    QDoubleSpinBox* ttc;
    QLineEdit* ttele;
    QLineEdit* taddress;
    QLineEdit* tnote;
    QCheckBox* chkCg;
    QCheckBox* chkXs;
    QCheckBox* chkKc;
    QCheckBox* chkJy;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void okPressed() override;

private:
    bool m_modify;
    qint64 m_id = 0;
    QString m_saved;
};

class TF_User_Add : public TF_UserEdit {
    Q_OBJECT
public:
    explicit TF_User_Add(QWidget* parent = nullptr) : TF_UserEdit(false, parent) {}
};
class TF_User_Modi : public TF_UserEdit {
    Q_OBJECT
public:
    explicit TF_User_Modi(QWidget* parent = nullptr) : TF_UserEdit(true, parent) {}
};

extern QPointer<TF_User_Add> F_User_Add;
extern QPointer<TF_User_Modi> F_User_Modi;
