/*
 * Builds the add-mode goods editor; a save closes it only when its context came from a document.
 */
#include "masterdata/goods/Spxxgl_Add.h"

TF_Spxxgl_Add::TF_Spxxgl_Add(QWidget* parent)
    : GoodsEditDialog(QStringLiteral("F_Spxxgl_Add"), QStringLiteral("增加商品"),
                      GoodsEditMode::Add, parent) {}

bool TF_Spxxgl_Add::closesAfterSave() const {
    return m_context.fromDocument();
}
