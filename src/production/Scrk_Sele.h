#pragma once

#include "documents/LineDialog.h"

#include <QPointer>

// TF_Scrk_Sele "生产入库商品设置" / "生产退库商品设置": the line dialog of production receipts
// and rework. It shows the goods with its stock in the document's warehouse ("当前库存：")
// and takes the unit cost (the average cost is offered), the quantity (0 refused with
// "数量不能为0！", the minus key ignored), the total (a typed total sets the unit cost) and
// the note. The unit cost may be typed with more decimals than money shows, and the total,
// shown with all its decimals, follows it as typed. The confirmation stores the unit cost
// rounded to the amount decimals and the total as shown (2.345 × 3: 2.35 and 7.035; a typed
// total stays as typed).
class TF_Scrk_Sele : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Scrk_Sele(QWidget* parent = nullptr);

    bool btnOKClick() override;

protected:
    void afterActivate(const LineDialogContext& context) override;
    void showAmounts() override;
};

extern QPointer<TF_Scrk_Sele> F_Scrk_Sele;
// The line dialog, created on first use, serving the kind given.
TF_Scrk_Sele* scrkLineDialog(QWidget* parent, const DocKind& kind);
