/*
 * Sets up the shared Excel line importer for purchase receipts: it writes into the receipt kind,
 * and its texts give the window name, caption and template file.
 */
#include "purchasing/Cgjh_Import.h"

#include "purchasing/CgjhLogic.h"

QPointer<TF_Cgjh_Import> F_Cgjh_Import;

TF_Cgjh_Import::TF_Cgjh_Import(QWidget* parent)
    : LineImportDialog(std::make_unique<LineImportTarget>(cgjhKind()),
                       lineImportTexts(QStringLiteral("F_Cgjh_Import"),
                                       QStringLiteral("采购单据导入"),
                                       QStringLiteral("采购进货单模板.xlsx")),
                       parent) {}
