/*
 * Declares the first-use wizard dialog. Its widgets are public members the constructor creates,
 * and the five frames sit in panels at index step minus one.
 */
#pragma once

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// 使用向导: five steps for a new user: the way of use, the company record, data clearing,
// basic data, then finish.
class TF_Guide : public QDialog {
    Q_OBJECT
public:
    explicit TF_Guide(QWidget* parent = nullptr);

    void FormActivate();
    int currentStep() const; // 1 to 5
    void showStep(int step);

    void btnOK1Click();
    void btnNext2Click();
    void btnNext3Click();
    void btnNext4Click();
    void btnNext5Click();
    void btnPrevClick();
    void btnSet1Click();
    void btnSet2Click();
    void btnSet3Click();
    void btnSet6Click();
    void btnSet7Click();
    void btnUrlClick();
    void setCompanyVaue();

    // Holds RzPanel1 to RzPanel5 in order; currentStep and showStep convert between index and
    // step.
    QStackedWidget* panels;
    QFrame* RzPanel1;
    QFrame* RzPanel2;
    QFrame* RzPanel3;
    QFrame* RzPanel4;
    QFrame* RzPanel5;
    QRadioButton* rData;
    QRadioButton* rUse;
    // Step 1's forward button; its label follows rUse's state.
    QPushButton* btnOK1;
    QLineEdit* tname;
    QLineEdit* tjc;
    QLineEdit* ttele;
    QLineEdit* taddress;
    QPushButton* btnUrl;
    QRadioButton* rClear1;
    QRadioButton* rClear2;
    QRadioButton* rClear3;
    QRadioButton* rClear4;
    QPushButton* btnSet1;
    QPushButton* btnSet2;
    QPushButton* btnSet3;
    QPushButton* btnSet6;
    QPushButton* btnSet7;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QFrame* buildStep(int step, QWidget* content, QPushButton* next);
    QWidget* stepContent(int step);
    void openWindow(const QString& window);

    // One title label per step, filled in by buildStep; FormActivate sets their text on each
    // showing.
    QList<QLabel*> m_titles;
};

extern QPointer<TF_Guide> F_Guide;
