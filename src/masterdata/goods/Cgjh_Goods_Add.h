#pragma once

#include "masterdata/goods/GoodsEditDialog.h"

// TF_Cgjh_Goods_Add "增加商品": the quick add of goods of the sales windows' pickers; closes after
// one save and hands the new number back.
class TF_Cgjh_Goods_Add : public GoodsEditDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Goods_Add(QWidget* parent = nullptr);
};
