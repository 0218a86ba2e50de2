#pragma once

#include "documents/GoodsPicker.h"

#include <QPointer>

// TF_Cgjh_Add "增加商品(采购进货)": the goods picker of the purchase receipt window, for the
// unsaved receipt ("cgjh") or the pending one chosen ("cgjh_wsh").
class TF_Cgjh_Add : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Cgjh_Add(QWidget* parent = nullptr);

protected:
    LineDialog* lineDialog() override;
};

extern QPointer<TF_Cgjh_Add> F_Cgjh_Add;
