#pragma once

#include "stock/BsbyLogic.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// TF_Bsby_Cx "库存报损查询" / "库存报溢查询": the advanced query of the loss and overflow
// window's query tab: a warehouse ("所有仓库" unless the operator is bound to warehouses), a
// handler ("所有经办人") and whether only the losses a stocktake booked are summed. The check
// box keeps its state between openings. "确定(F5)" confirms, "退出(Esc)" closes.
class TF_Bsby_Cx : public QDialog {
    Q_OBJECT
public:
    explicit TF_Bsby_Cx(QWidget* parent = nullptr);

    // Call before exec(): captions by the query tab's type.
    void FormActivate(bool overflow);
    void btnOKClick();
    // The filters chosen; valid after a confirmation.
    LossQueryFilter filter() const;
    bool confirmed() const { return m_confirmed; }

    QLabel* lck;
    QComboBox* comCk;
    QComboBox* comUser;
    QCheckBox* chkPd;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_confirmed = false;
};

extern QPointer<TF_Bsby_Cx> F_Bsby_Cx;
