#pragma once

#include "documents/LineDialog.h"

#include <QPointer>

// TF_Bmly_Sele "领用商品设置": the line dialog of requisitions. It shows the goods with its
// stock in the requisition's warehouse ("当前库存") and takes quantity, unit cost (only with
// the purchase-price right) and note. A quantity of 0 is refused; one above the warehouse's
// stock is refused, or with negative stock allowed asked about. The unit cost is rounded to
// the money decimals, the cost is quantity × unit cost (rounded with paraRoundTotals).
// "查看图片(F4)" shows the goods' picture.
class TF_Bmly_Sele : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Bmly_Sele(QWidget* parent = nullptr);

    bool btnOKClick() override;

    QPushButton* btnPic = nullptr; // "查看图片(F4)"

protected:
    void afterActivate(const LineDialogContext& context) override;
};

extern QPointer<TF_Bmly_Sele> F_Bmly_Sele;
