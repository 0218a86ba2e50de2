/*
 * Declares the password dialog, with its edits and buttons as public members, and the global
 * F_PwdModi, a QPointer that becomes null once the dialog object is deleted.
 */
#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// 修改密码: the password of the operator logged in.
class TF_PwdModi : public QDialog {
    Q_OBJECT
public:
    explicit TF_PwdModi(QWidget* parent = nullptr);

    void FormActivate();
    void btnOKClick();

    QLabel* aname;
    QLineEdit* tOldPwd;
    QLineEdit* tnewpwd;
    QLineEdit* tnewpwd2;
    QPushButton* btnOK;
    QPushButton* btnExit;

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<TF_PwdModi> F_PwdModi;
