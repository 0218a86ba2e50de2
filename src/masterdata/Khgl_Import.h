#pragma once

#include "masterdata/ImportWizard.h"

#include <QPointer>

// 导入客户数据: the import wizard over the customer catalogue, opened from the customer list.
class TF_Khgl_Import : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_Khgl_Import(QWidget* parent = nullptr);

protected:
    void afterImport(ImportOutcome outcome) override;
};

extern QPointer<TF_Khgl_Import> F_Khgl_Import;
