#pragma once

#include "masterdata/ImportWizard.h"

#include <QPointer>

// 导入供货商信息: the import wizard over the supplier catalogue, opened from the supplier list.
class TF_Ghsgl_Import : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Import(QWidget* parent = nullptr);

protected:
    void afterImport(ImportOutcome outcome) override;
};

extern QPointer<TF_Ghsgl_Import> F_Ghsgl_Import;

// The texts of the supplier and customer wizards.
ImportWizardTexts partnerImportTexts(bool supplier);
