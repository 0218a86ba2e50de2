/*
 * Builds the sales-line import dialog by giving the generic LineImportDialog its own new
 * SaleLineImportTarget together with the window name, title and template file name.
 */
#include "sales/Spxs_Import.h"

#include "sales/Spxs_ImportLogic.h"

QPointer<TF_Spxs_Import> F_Spxs_Import;

TF_Spxs_Import::TF_Spxs_Import(QWidget* parent)
    : LineImportDialog(std::make_unique<SaleLineImportTarget>(),
                       lineImportTexts(QStringLiteral("F_Spxs_Import"),
                                       QStringLiteral("销售单数据导入"),
                                       QStringLiteral("商品销售单模板.xlsx")),
                       parent) {}
