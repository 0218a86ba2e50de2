/*
 * Customer import wizard: the partner import target with supplier texts switched off, refreshing
 * the customer query after a completed import.
 */
#include "masterdata/Khgl_Import.h"

#include "dataaccess/DataModule.h"
#include "masterdata/Ghsgl_Import.h"
#include "masterdata/Ghsgl_ImportLogic.h"

QPointer<TF_Khgl_Import> F_Khgl_Import;

TF_Khgl_Import::TF_Khgl_Import(QWidget* parent)
    : ImportWizard(std::make_unique<PartnerImportTarget>(PartyKind::Customer),
                   partnerImportTexts(false), parent) {}

void TF_Khgl_Import::afterImport(ImportOutcome outcome) {
    ImportWizard::afterImport(outcome);
    DmQuery& q = F_DataModule->query(QStringLiteral("Q_Khxx"));
    // A closed Q_Khxx is left closed; only an open one is requeried.
    if (outcome == ImportOutcome::Done && q.isOpen())
        q.requery();
}
