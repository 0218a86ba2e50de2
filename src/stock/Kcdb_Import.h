#pragma once

#include "documents/LineImportDialog.h"

#include <QPointer>

// TF_Kcdb_Import "库存调拨单导入": the Excel import of transfer lines into the unsaved
// transfer (KcdbImportTarget), behind the transfer window's hidden "导入、导出" button.
class TF_Kcdb_Import : public LineImportDialog {
    Q_OBJECT
public:
    explicit TF_Kcdb_Import(QWidget* parent = nullptr);
};

extern QPointer<TF_Kcdb_Import> F_Kcdb_Import;
