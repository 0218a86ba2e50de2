#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;
class QTabWidget;
class QTextBrowser;
class QWidget;

// 软件帮助: the help page readme.htm of the program folder, technical support, the tip of the
// day and the about box.
class TF_Rjbz : public QDialog {
    Q_OBJECT
public:
    explicit TF_Rjbz(QWidget* parent = nullptr);

    void FormActivate();
    void btn_JszcClick();
    void btn_MrytClick();
    void btn_AboutClick();

    QPushButton* btn_Jszc;
    QPushButton* btn_Mryt;
    QPushButton* btn_About;
    QPushButton* btn_Exit1;
    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    QTextBrowser* Web1;
    QTextBrowser* Web2;

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<TF_Rjbz> F_Rjbz;

// programDir()/readme.htm
QString helpFilePath();
