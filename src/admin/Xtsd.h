#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// The screen lock (F2 on the main window): covers the screen until the operator logged in
// types his password. It has no other way out.
class TF_Xtsd : public QDialog {
    Q_OBJECT
public:
    explicit TF_Xtsd(QWidget* parent = nullptr);

    void FormActivate();
    void btnOKClick();

    QLabel* lAdmin;
    QLineEdit* tpwd;
    QPushButton* btnOK;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_unlocked = false;
};

extern QPointer<TF_Xtsd> F_Xtsd;
