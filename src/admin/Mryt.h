#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QPushButton;
struct Tip;

// 每日一贴: a tip a day, with the previous and next tips and "启动时显示".
class TF_Mryt : public QDialog {
    Q_OBJECT
public:
    explicit TF_Mryt(QWidget* parent = nullptr);

    void FormActivate();
    void btnPrevClick();
    void btnNextClick();
    // Stores "启动时显示" and closes (also Esc and the close button).
    void btnExitClick();
    qint64 currentTip() const { return m_current; }

    QLabel* lMsg;
    QCheckBox* chkDisp;
    QPushButton* btnPrev;
    QPushButton* btnNext;
    QPushButton* btnExit;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTip(const Tip& tip);

    qint64 m_current = 0;
};

extern QPointer<TF_Mryt> F_Mryt;
