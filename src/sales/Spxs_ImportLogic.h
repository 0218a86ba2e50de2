#pragma once

#include "documents/LineImport.h"

// The Excel import of sales lines (TF_Spxs_Import) into the unsaved sale. Columns by
// position: goods number, goods name, unit price, discount rate, quantity, line note. Each
// row is staged as one of the operator's rows of jxc_tempspxf with its status in
// kStagedStatusColumn ("0" ready, "1" imported with a warning, "2" refused) and its message in
// ts_note; a later failing check replaces an earlier one:
//   "商品名称和编号不一致" 1, "商品不存在" 2, "数量不能为空" 2, "数量不能为零或负数" 2,
//   "单价不能为空" 2, "单价不能为零或负数" 2, "该商品已存在" 2.
// An empty or unreadable rate is 1; the quantity is kept to the quantity decimals and the
// amount is that quantity × price × rate; the unit cost is costPriceAt the sale's warehouse
// and date (0 for a refused row). The goods number is a bound value. A price or quantity that
// is not a number, or a quantity the quantity decimals keep as none, refuses the whole sheet.
class SaleLineImportTarget : public LineImportTarget {
public:
    SaleLineImportTarget();

    QList<ImportField> fields() const override;

protected:
    bool requiresPrice() const override { return true; }
    void writeStagingRow(const ImportRow& row, const StagedRow& staged, double price,
                         double qty) override;
    QList<std::pair<QString, QString>> copiedColumns() const override;
    QString importableCondition() const override;
};
