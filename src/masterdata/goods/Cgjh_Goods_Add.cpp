/*
 * Builds the quick-add goods dialog by handing the shared goods dialog frame its object name,
 * caption and the QuickAdd editor mode. It keeps the default closesAfterSave, so one save closes
 * it.
 */
#include "masterdata/goods/Cgjh_Goods_Add.h"

TF_Cgjh_Goods_Add::TF_Cgjh_Goods_Add(QWidget* parent)
    : GoodsEditDialog(QStringLiteral("F_Cgjh_Goods_Add"), QStringLiteral("增加商品"),
                      GoodsEditMode::QuickAdd, parent) {}
