#include "purchasing/Cgjh_Import.h"

#include "purchasing/CgjhLogic.h"

QPointer<TF_Cgjh_Import> F_Cgjh_Import;

TF_Cgjh_Import::TF_Cgjh_Import(QWidget* parent)
    : LineImportDialog(cgjhKind(), QStringLiteral("采购单据导入"),
                       QStringLiteral("模板文件/采购进货单模板.xlsx"), parent) {
    setObjectName(QStringLiteral("F_Cgjh_Import"));
}
