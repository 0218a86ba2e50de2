#pragma once

#include <QDialog>

class QLabel;
class QWidget;

// 关于软件: the product picture and the maker's web address; a click or Esc closes it.
class TF_About : public QDialog {
    Q_OBJECT
public:
    explicit TF_About(QWidget* parent = nullptr);
    ~TF_About() override;

    void FormActivate();

    QWidget* Image1;
    QLabel* homeUrl;

protected:
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

extern TF_About* F_About;
