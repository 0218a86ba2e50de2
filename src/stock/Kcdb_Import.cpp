/*
 * Sets up the transfer line import by handing the generic line import dialog an owned
 * KcdbImportTarget, along with its object name, title and template file name.
 */
#include "stock/Kcdb_Import.h"

#include "stock/KcdbImport.h"

QPointer<TF_Kcdb_Import> F_Kcdb_Import;

TF_Kcdb_Import::TF_Kcdb_Import(QWidget* parent)
    : LineImportDialog(std::make_unique<KcdbImportTarget>(),
                       lineImportTexts(QStringLiteral("F_Kcdb_Import"),
                                       QStringLiteral("库存调拨单导入"),
                                       QStringLiteral("库存调拨单模板.xlsx")),
                       parent) {}
