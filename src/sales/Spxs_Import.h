#pragma once

#include "documents/LineImportDialog.h"

#include <QPointer>

// TF_Spxs_Import "销售单数据导入": the Excel import of sales lines into the unsaved sale
// (SaleLineImportTarget), opened by the sale's "单据导入".
class TF_Spxs_Import : public LineImportDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Import(QWidget* parent = nullptr);
};

extern QPointer<TF_Spxs_Import> F_Spxs_Import;
