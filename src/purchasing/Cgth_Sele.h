#pragma once

#include "documents/LineDialog.h"

#include <QPointer>

// TF_Cgth_Sele "商品信息(采购退货)": the line dialog of purchase returns. It shows the goods'
// stock in the return's warehouse and its latest receipt lines, and refuses a quantity of 0
// or less; a quantity above the shown stock is refused or asked about as
// paraAllowNegativeStock says.
class TF_Cgth_Sele : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Cgth_Sele(QWidget* parent = nullptr);

    // "确定(F5)": false while the dialog stays open.
    bool btnOKClick() override;

protected:
    QString historySql(const LineDialogContext& context, QVariantList& binds) const override;
    void showEvent(QShowEvent* event) override;
};

extern QPointer<TF_Cgth_Sele> F_Cgth_Sele;
// The line dialog, created on first use.
TF_Cgth_Sele* cgthLineDialog(QWidget* parent);
