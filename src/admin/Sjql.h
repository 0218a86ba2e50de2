#pragma once

#include <QDialog>
#include <QPointer>

class QFrame;
class QPushButton;
class QRadioButton;

// 软件数据清理(系统初始化): clears business data or everything after an optional backup,
// or opens the first-use guide.
class TF_Sjql : public QDialog {
    Q_OBJECT
public:
    explicit TF_Sjql(QWidget* parent = nullptr);

    void FormActivate();
    void btnOkClick();
    void btnOK2Click();

    QFrame* RzPanel1;
    QRadioButton* rSele11;
    QRadioButton* rSele12;
    QPushButton* btnOk;
    QPushButton* btnExit;
    QFrame* RzPanel2;
    QRadioButton* rSele21;
    QRadioButton* rSele23;
    QPushButton* btnOK2;
    QPushButton* btnExit2;

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<TF_Sjql> F_Sjql;
