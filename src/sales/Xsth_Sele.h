#pragma once

#include "documents/LineDialog.h"

#include <QPointer>

class QToolButton;

// TF_Xsth_Sele "商品信息(销售退货)": the line dialog of customer returns. It shows the goods'
// stock in the return's warehouse and its latest sales (to this customer when
// paraCustomerHistory is on), proposes the customer's price, and writes the line with the
// cost of the goods in the return's warehouse at the return's date; the rate and second
// amount of a line copied from a sale stay as they were.
class TF_Xsth_Sele : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Xsth_Sele(QWidget* parent = nullptr);

    LineValues currentLine() const override;
    // The price-level button: the price picker's choice becomes the price.
    void btnSpsjClick();

    QToolButton* btnSpsj;

protected:
    QString historySql(const LineDialogContext& context, QVariantList& binds) const override;
    void afterActivate(const LineDialogContext& context) override;
    void showEvent(QShowEvent* event) override;
};

extern QPointer<TF_Xsth_Sele> F_Xsth_Sele;
// The line dialog, created on first use.
TF_Xsth_Sele* xsthLineDialog(QWidget* parent);
