#pragma once

#include "documents/LineImportDialog.h"

#include <QPointer>

// TF_Cgjh_Import "采购单据导入": the Excel import of receipt lines.
class TF_Cgjh_Import : public LineImportDialog {
    Q_OBJECT
public:
    explicit TF_Cgjh_Import(QWidget* parent = nullptr);
};

extern QPointer<TF_Cgjh_Import> F_Cgjh_Import;
