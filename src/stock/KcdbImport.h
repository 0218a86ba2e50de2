#pragma once

#include "documents/LineImport.h"

// The Excel import of transfer lines (库存调拨单导入): the first sheet read by position, goods
// number, goods name, unit, size and model (规格), unit price (not used) and quantity. A row
// without a goods number or name is passed over (an empty row is not even counted). Every
// other row is staged in the operator's rows
// of jxc_tempspxf with its verdict in ts_dzl and its text in ts_note, the last rule that applies
// winning:
//   0 "可顺利导入";
//   1 "单位不一致", "规格型号位不一致", "商品名称和编号不一致": imported;
//   2 "商品不存在", "数量不能为空", "数量不能为零或负数": not imported.
// Quantities are kept to the quantity decimals. The importable rows become lines of the
// unsaved transfer (goods, quantity, operator), priced by the transfer price rule for the
// outbound warehouse and the transfer's date.
class KcdbImportTarget : public LineImportTarget {
public:
    KcdbImportTarget();

    QList<ImportField> fields() const override;
    // 商品编号, 商品名称, 单位, 规格型号 of the catalogue, and 数量.
    QStringList previewCaptions() const override;
    // A quantity that is not a number refuses the whole sheet, naming its row, and so does
    // one the quantity decimals keep as none in a row that is not passed over.
    QString rowRefusal(const ImportRow& row) const override;
    std::optional<StagedRow> stageRow(const ImportRow& row) override;
    // Copies the importable rows in sheet order, prices them and empties the staging rows.
    void endImport() override;
    // Rows skipped for an empty number or name are in the total and count as failures:
    // the count of imported rows is the count of lines written.
    QString summaryText(const ImportCounts& counts) const override;
    void beginStaging() override;

protected:
    QList<std::pair<QString, QString>> copiedColumns() const override;

private:
    int m_skipped = 0; // rows of the sheet skipped while staging
};
