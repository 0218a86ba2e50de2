#pragma once

#include <QDialog>
#include <QPointer>

class NumberEdit;
class QLabel;
class QPushButton;

// 修改当前库存均价: a new average cost for the goods item focused in the stock window, in the
// chosen warehouse or in all of them. F5 saves, Esc closes.
class TF_Kccx_Jj : public QDialog {
    Q_OBJECT
public:
    explicit TF_Kccx_Jj(QWidget* parent = nullptr);

    // What the stock window hands over: the goods, the warehouse (key "-1" for all) and the
    // current average, which is also the initial new one.
    void setGoods(const QString& goods, const QString& name, const QString& warehouseName,
                  const QString& warehouseKey, double average);
    void btnOKClick();

    QLabel* lblSn;
    QLabel* lblName;
    QLabel* lblCk;
    QLabel* lblJj;
    NumberEdit* tNew;
    QPushButton* btnOK;
    QPushButton* btnClose;

private:
    QString m_warehouse;
};

extern QPointer<TF_Kccx_Jj> F_Kccx_Jj;
