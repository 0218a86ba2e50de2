#pragma once

#include "platform/widgets/FieldDialog.h"
#include "stock/QcjzLogic.h"

#include <QPointer>

class NumberEdit;
class QLabel;
class QPushButton;

// TF_Qcjz_Add "库存商品期初建帐": the opening quantity and cost price of one goods item in a
// warehouse, added (btnFlag "1") or changed (btnFlag "2").
class TF_Qcjz_Add : public FieldDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz_Add(QWidget* parent = nullptr);

    // Call before exec(). The quantity keeps what was typed last time when adding.
    void showForm(const QString& btnFlag, const OpeningStock& balance,
                  const QString& warehouseName);
    // "确定(F5)": true when written (the dialog closes).
    bool saveValue();

    QLabel* gsn;
    QLabel* gname;
    QLabel* dwname;
    QLabel* ckname;
    NumberEdit* tsl;
    NumberEdit* tcbj;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    QString btnFlag;
    double oldSl = 0;
    double OldCbj = 0;

protected:
    void okPressed() override;

private:
    OpeningStock m_balance;
};

extern QPointer<TF_Qcjz_Add> F_Qcjz_Add;
