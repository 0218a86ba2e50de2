#pragma once

#include "documents/LineDialog.h"

#include <QPointer>

// TF_Spxs_Sele2 "商品信息(商品赠送)": the line dialog of a gift. The goods with its stock in
// the sale's warehouse and its latest sales lines; the operator counts the gift and may add a
// note. The gift is written with price 0, amount 0, rate 1, the mark "(赠品)" and its cost at
// the sale's date in the warehouse. It is opened by the gift picker and, for a line marked
// as a gift, by the sales window instead of the line dialog.
class TF_Spxs_Sele2 : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Sele2(QWidget* parent = nullptr);

    // "确定(F5)": false while the dialog stays open.
    bool btnOKClick() override;
    LineValues currentLine() const override;

protected:
    QString historySql(const LineDialogContext& context, QVariantList& binds) const override;
    void afterActivate(const LineDialogContext& context) override;
};

extern QPointer<TF_Spxs_Sele2> F_Spxs_Sele2;
// The gift dialog, created on first use.
TF_Spxs_Sele2* spxsGiftDialog(QWidget* parent);
