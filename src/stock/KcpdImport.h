#pragma once

#include "documents/DocKind.h"
#include "masterdata/imports/ImportWizardLogic.h"

#include <QSet>

// The Excel import of counted quantities into the unsaved stocktake (盘点数据导入): column 1
// of the first sheet is the counted quantity, column 2 the goods number; further columns are
// ignored. Every sheet row is staged in the operator's rows of jxc_tempspxf with its status
// in kStagedStatusColumn ("0" importable, "2" not) and its note in ts_note, the count kept to the
// quantity decimals in ts_sl, the warehouse's cost in ts_dj and its stock (the book quantity) in
// ts_zje; the importable rows then become lines of the stocktake, their amount (counted − book)
// × cost rounded to 2 decimals.
//
// A row is refused with the last failing check: "数量不能为空", "数量不能为负数",
// "商品编号不正确", "当前仓库中不存在该商品"; then "该商品已添加" for goods the stocktake counts
// already, and "商品编号重复" for goods an earlier importable row of the sheet holds (a goods
// item counted on two lines would be set twice at the audit).
class KcpdImportTarget : public ImportTarget {
public:
    // The stocktake the lines go to (number, date and warehouse); set before the import.
    void setDocument(const DocTarget& document);
    // The number the last import wrote the lines under (a fresh one when only other
    // operators' lines held it); '' before an import.
    QString importedNumber() const { return m_number; }

    QList<ImportField> fields() const override;
    bool mapsByPosition() const override { return true; }
    bool columnsChosen() const override { return false; }
    bool rowsSelectable() const override { return false; }
    // 商品编号, 商品名称, 单位, 规格型号, 单价 (the warehouse's cost, for operators who may see
    // purchase prices) and 数量.
    QStringList previewCaptions() const override;
    QString messageCaption() const override { return QStringLiteral("提示信息"); }

    // A quantity that is not a number refuses the whole sheet, naming its row, and so does a
    // count above zero that the quantity decimals keep as none (a count of 0 is taken).
    QString rowRefusal(const ImportRow& row) const override;
    void beginStaging() override;
    std::optional<StagedRow> stageRow(const ImportRow& row) override;

    // A stocktake dated inside the settled period takes no lines (SettledPeriod.h).
    QString importRefusal() const override;
    void beginImport() override;
    void importRow(const ImportRow& row, StagedRow& staged) override;
    // Copies the importable rows in sheet order and empties the staging rows.
    void endImport() override;
    QString summaryText(const ImportCounts& counts) const override;

private:
    DocTarget m_document;
    QString m_number;
    QSet<QString> m_staged; // goods of the importable rows staged so far
    bool m_showCost = true;
};
