#pragma once

#include "masterdata/bom/BillOfMaterials.h"
#include "masterdata/imports/ImportWizard.h"

#include <QPointer>

class BomImportTarget;

// 配料信息导入: the import wizard over the bill of materials of one owner (a goods item, or
// the staged lines of one that is not saved yet). Columns by position: goods number,
// quantity. The window closes once the rows are imported.
class TF_Spxxgl_PlImport : public ImportWizard {
    Q_OBJECT
public:
    explicit TF_Spxxgl_PlImport(QWidget* parent = nullptr);

    // The owner the lines go to; set before the window is shown.
    void setOwner(const BomOwner& owner);
    BomImportTarget& bom() const;

protected:
    void afterImport(ImportOutcome outcome) override;
};

extern QPointer<TF_Spxxgl_PlImport> F_Spxxgl_PlImport;

// The instructions of the imports whose columns are read by position.
QStringList positionalImportInstructions();
