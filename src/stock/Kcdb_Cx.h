#pragma once

#include "platform/widgets/FieldDialog.h"
#include "stock/KcdbLogic.h"

#include <QPointer>

class QComboBox;
class QPushButton;

// TF_Kcdb_Cx "库存调拨高级查询": the outbound warehouse, the inbound warehouse and the
// handler that filter the transfer window's query views. "确定(F5)" accepts; the all-items
// ("所有仓库", "所有经办人") mean no filter. With warehouse binding the warehouse lists hold
// only the operator's warehouses, without the all-item.
class TF_Kcdb_Cx : public FieldDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Cx(QWidget* parent = nullptr);

    void FormActivate();
    void btnOKClick();
    // The filters the combos name.
    TransferFilters chosenFilters() const;

    QComboBox* comCk;
    QComboBox* comCk2;
    QComboBox* comUser;
    QPushButton* btnOK;
    QPushButton* btnExit;

protected:
    void okPressed() override;
};

extern QPointer<TF_Kcdb_Cx> F_Kcdb_Cx;
