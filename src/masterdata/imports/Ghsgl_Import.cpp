/*
 * The supplier import wizard: the partner wizard fixed to suppliers.
 */
#include "masterdata/imports/Ghsgl_Import.h"

QPointer<TF_Ghsgl_Import> F_Ghsgl_Import;

TF_Ghsgl_Import::TF_Ghsgl_Import(QWidget* parent)
    : PartnerImportWizard(PartyKind::Supplier, parent) {}
