#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QWidget;

// 关于软件: the product picture and the maker's web address; a click or Esc closes it.
class TF_About : public QDialog {
    Q_OBJECT
public:
    explicit TF_About(QWidget* parent = nullptr);

    void FormActivate();

    QWidget* Image1;
    QLabel* homeUrl;

protected:
    void showEvent(QShowEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

extern QPointer<TF_About> F_About;
