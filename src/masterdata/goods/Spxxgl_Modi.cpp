/*
 * Builds the shared goods editor in modify mode under its own object name and title.
 */
#include "masterdata/goods/Spxxgl_Modi.h"

TF_Spxxgl_Modi::TF_Spxxgl_Modi(QWidget* parent)
    : GoodsEditDialog(QStringLiteral("F_Spxxgl_Modi"), QStringLiteral("修改商品"),
                      GoodsEditMode::Modify, parent) {}
