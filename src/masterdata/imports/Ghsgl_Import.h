#pragma once

#include "masterdata/imports/PartnerImportWizard.h"

#include <QPointer>

// 导入供货商信息: the import wizard over the supplier catalogue.
class TF_Ghsgl_Import : public PartnerImportWizard {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Import(QWidget* parent = nullptr);
};

extern QPointer<TF_Ghsgl_Import> F_Ghsgl_Import;
