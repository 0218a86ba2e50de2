#pragma once

#include "documents/LineDialog.h"

#include <QPointer>

// TF_Bsby_Sele "商品信息(商品报损)" / "商品信息(商品报溢)": the line dialog of losses and
// overflows. It shows the goods with its stock in the document's warehouse ("当前库存：") and
// takes the quantity (negative allowed, 0 refused with "数量不能为0，重新输入！") and the note
// (at most 64 characters). The line keeps its unit cost (a new one takes the warehouse's cost
// now) and its amount becomes round(cost × quantity, 2).
class TF_Bsby_Sele : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Bsby_Sele(QWidget* parent = nullptr);

    bool btnOKClick() override;

protected:
    void afterActivate(const LineDialogContext& context) override;
};

extern QPointer<TF_Bsby_Sele> F_Bsby_Sele;
// The line dialog, created on first use, serving the kind given.
TF_Bsby_Sele* bsbyLineDialog(QWidget* parent, const DocKind& kind);
