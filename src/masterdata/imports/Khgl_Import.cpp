/*
 * Customer import wizard: the partner import wizard built for the customer kind.
 */
#include "masterdata/imports/Khgl_Import.h"

QPointer<TF_Khgl_Import> F_Khgl_Import;

TF_Khgl_Import::TF_Khgl_Import(QWidget* parent)
    : PartnerImportWizard(PartyKind::Customer, parent) {}
