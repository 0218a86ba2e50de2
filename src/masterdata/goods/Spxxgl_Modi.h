#pragma once

#include "masterdata/goods/GoodsEditDialog.h"

// TF_Spxxgl_Modi "修改商品": edits the catalogue's current goods; closes after the save.
class TF_Spxxgl_Modi : public GoodsEditDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Modi(QWidget* parent = nullptr);

    // The goods number after the save; empty when the dialog was left without saving.
    QString savedGoodsSn() const { return m_newSn; }
};
