#pragma once

#include "documents/LineDialog.h"

#include <QPointer>

// TF_Cgjh_Sele "商品信息(采购进货)": the line dialog of purchase receipts.
class TF_Cgjh_Sele : public LineDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Sele(QWidget* parent = nullptr);
};

extern QPointer<TF_Cgjh_Sele> F_Cgjh_Sele;
// The line dialog, created on first use.
TF_Cgjh_Sele* cgjhLineDialog(QWidget* parent);
