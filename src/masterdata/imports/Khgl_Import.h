#pragma once

#include "masterdata/imports/PartnerImportWizard.h"

#include <QPointer>

// 导入客户数据: the import wizard over the customer catalogue.
class TF_Khgl_Import : public PartnerImportWizard {
    Q_OBJECT
public:
    explicit TF_Khgl_Import(QWidget* parent = nullptr);
};

extern QPointer<TF_Khgl_Import> F_Khgl_Import;
