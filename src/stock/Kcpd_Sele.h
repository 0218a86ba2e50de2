#pragma once

#include "documents/LineDialog.h"

#include <QPointer>

// TF_Kcpd_Sele "盘点商品设置": the line dialog of stocktakes. It shows the goods with its
// stock in the stocktake's warehouse ("当前库存：") and takes the counted quantity alone
// ("盘点数量："); a new line starts at the book quantity. The confirmation keeps the line's
// cost and book quantity (a new one takes the warehouse's now) and makes its amount
// cost × (count − book); a count below 0 is refused, 0 is a count.
class TF_Kcpd_Sele : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Kcpd_Sele(QWidget* parent = nullptr);

    bool btnOKClick() override;

protected:
    void afterActivate(const LineDialogContext& context) override;

private:
    double m_book = 0;
    double m_cost = 0;
};

extern QPointer<TF_Kcpd_Sele> F_Kcpd_Sele;
// The line dialog, created on first use.
TF_Kcpd_Sele* kcpdLineDialog(QWidget* parent);
