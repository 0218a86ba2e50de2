#pragma once

#include "documents/LineDialog.h"

#include <QPointer>

// TF_Kcdb_Sele "商品信息(库存调拨)": the line dialog of transfers. It shows the goods' stock
// in the outbound warehouse, takes the quantity and the unit price, and shows the sales price
// (never typed: the goods' or the line's). A quantity not above 0 is refused; one above the
// stock is refused, or asked about when negative stock is allowed. The amount follows the
// transfer price rule.
class TF_Kcdb_Sele : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Sele(QWidget* parent = nullptr);

    bool btnOKClick() override;
    LineValues currentLine() const override;

    NumberEdit* tsj; // 售价, disabled

protected:
    void afterActivate(const LineDialogContext& context) override;
    void showEvent(QShowEvent* event) override;
};

extern QPointer<TF_Kcdb_Sele> F_Kcdb_Sele;
// The line dialog, created on first use.
TF_Kcdb_Sele* kcdbLineDialog(QWidget* parent);
