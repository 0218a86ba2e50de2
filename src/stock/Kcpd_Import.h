#pragma once

#include "documents/DocKind.h"
#include "masterdata/imports/ImportWizard.h"

#include <QPointer>

class KcpdImportTarget;

// TF_Kcpd_Import "盘点数据导入": the Excel import of counted quantities into the unsaved
// stocktake, on the import wizard over a KcpdImportTarget. Its first step names the
// stocktake's warehouse, the only one whose goods can be imported.
class TF_Kcpd_Import : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_Kcpd_Import(QWidget* parent = nullptr);

    using ImportWizard::FormActivate;
    // Call before exec(): the stocktake the counts go to and its warehouse's name.
    void FormActivate(const DocTarget& document, const QString& warehouseName);
    // The stocktake's number after the import; '' when nothing was imported.
    QString importedNumber() const;

    QLabel* lblCk;

private:
    KcpdImportTarget& counts() const;
};

extern QPointer<TF_Kcpd_Import> F_Kcpd_Import;
