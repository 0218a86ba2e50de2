#pragma once

#include "masterdata/bom/BillOfMaterials.h"
#include "masterdata/goods/GoodsInfoDialog.h"

class NumberEdit;
class QPushButton;
class Prompt;

// What the bill-of-materials group hands the line dialog.
struct BomLineContext {
    bool add = true;   // "add": a new line; else "modi" of lineId
    BomOwner owner;    // the finished goods (or the staging key)
    QString component; // the component goods number
    qint64 lineId = 0;
    double quantity = 1;
};

// TF_Spxxgl_Sele: one bill-of-materials line (添加配料 / 修改配料).
class TF_Spxxgl_Sele : public GoodsInfoDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Sele(QWidget* parent = nullptr);

    // Shows the component and the quantity; call before exec().
    void setContext(const BomLineContext& context);
    void btnOKClick();

    NumberEdit* tsl;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    BomLineContext m_context;
};
