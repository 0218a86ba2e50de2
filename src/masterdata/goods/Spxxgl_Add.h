#pragma once

#include "masterdata/goods/GoodsEditDialog.h"

// TF_Spxxgl_Add "增加商品": adds goods from the catalogue (the dialog stays open for the next
// item of the same class) or from purchasing (it closes after one save and hands the new
// number back).
class TF_Spxxgl_Add : public GoodsEditDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Add(QWidget* parent = nullptr);

    bool savedAny() const { return !m_newSn.isEmpty(); }

protected:
    bool closesAfterSave() const override;
};
