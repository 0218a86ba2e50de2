#pragma once

#include "documents/DocKind.h"
#include "masterdata/imports/ImportWizardLogic.h"

#include <QSet>
#include <utility>

// The Excel import of lines into the unsaved document of a document window: the rows of the
// workbook's first sheet become the operator's staging rows of jxc_tempspxf, each with a
// status (ts_dzl) and its message (ts_note); the rows that may be imported then become lines
// of the document under the operator's name. Columns by position: goods number, goods name,
// unit price, quantity, line note. Quantities are kept to the quantity decimals, as every line
// keeps them, and a line's amount is its price × that quantity.
//
// Where a staging row keeps its status when ts_dzl (where LineImportTarget keeps it) holds the
// row's discount rate, or in the imports that are no line imports (the stocktake's): the
// supplier-number column ghs_sn of jxc_tempspxf, which staged rows have no other use for. The
// scratch table has no status column of its own; the column keeps its stored name.
inline const QString kStagedStatusColumn = QStringLiteral("ghs_sn");

// A quantity read from a workbook as the set keeps it: rounded to the quantity decimals, so
// that a line books in the ledger what its posting adds to the stock.
double importedQty(double qty);

// The refusal of a workbook one of whose rows holds a quantity above zero that the quantity
// decimals keep as none ("第3行商品“G1”的“数量”0.004保留2位小数后为零，不能进行导入操作！"): its
// line would move no stock. Empty otherwise: an empty cell, one that is no number, and
// quantities of zero or below are the other checks' to tell. `qtyField` is the quantity's
// field, `qtyCaption` its caption, `goodsField` the goods number's field.
QString qtyRoundsToNothingRefusal(const ImportRow& row, const QString& qtyField,
                                  const QString& qtyCaption, const QString& goodsField);

// Status of a staging row, as the wizard shows it:
// 0 Ready    "可顺利导入"
// 1 Warning  "商品名称和编号不一致": imported
// 2 Refused  "商品不存在", "数量不能为空", "数量不能为零或负数", "该商品已存在"
class LineImportTarget : public ImportTarget {
public:
    explicit LineImportTarget(const DocKind& kind) : m_kind(kind) {}

    const DocKind& kind() const { return m_kind; }
    // The document the lines go to; set before the import.
    void setDocument(const DocTarget& document);
    // The document's number the last import wrote the lines under (a fresh one when only
    // other operators' lines held it); '' before an import.
    QString importedNumber() const { return m_number; }

    QList<ImportField> fields() const override;
    bool mapsByPosition() const override { return true; }
    bool columnsChosen() const override { return false; }
    bool rowsSelectable() const override { return false; }
    // 商品编号, 商品名称, 单位 and 规格型号 of the catalogue, then 单价 (for operators who may see
    // the kind's prices) and 数量.
    QStringList previewCaptions() const override;
    QString messageCaption() const override { return QStringLiteral("提示信息"); }

    // A price or quantity that is not a number refuses the whole sheet, naming its row, and
    // so does a quantity that the quantity decimals keep as none (qtyRoundsToNothingRefusal).
    QString rowRefusal(const ImportRow& row) const override;
    // Empties the operator's staging rows first.
    void beginStaging() override;
    // Every row is staged, its quantity rounded to the quantity decimals and its amount price
    // × that quantity, as the line dialog keeps them; a later failing check replaces an earlier
    // one.
    std::optional<StagedRow> stageRow(const ImportRow& row) override;

    // A document dated inside the settled period takes no lines (SettledPeriod.h).
    QString importRefusal() const override;
    void beginImport() override;
    void importRow(const ImportRow& row, StagedRow& staged) override;
    // Copies the rows of status 0 and 1 in sheet order and empties the staging rows.
    void endImport() override;
    // The summary closes with "重复的商品不能导入！".
    QString summaryText(const ImportCounts& counts) const override;

protected:
    // The document the lines go to.
    const DocTarget& document() const { return m_document; }
    // The line columns a copied row fills, each with the staging column (or expression) it
    // takes.
    virtual QList<std::pair<QString, QString>> copiedColumns() const;
    // Whether an empty price or one of 0 or less refuses a row ("单价不能为空",
    // "单价不能为零或负数"), tested after the quantity.
    virtual bool requiresPrice() const { return false; }
    // Writes the staging row of a workbook row with its status and message; `qty` is rounded
    // to the quantity decimals.
    virtual void writeStagingRow(const ImportRow& row, const StagedRow& staged, double price,
                                 double qty);
    // The status a staging row keeps: 0 ready, 1 imported with a warning, 2 refused.
    static int statusCode(RowState state);
    // The staging rows that are copied: those of status 0 and 1.
    virtual QString importableCondition() const { return QStringLiteral("(ts_dzl=0 or ts_dzl=1)"); }
    // The number the copy writes the lines under (set by beginImport).
    const QString& importNumber() const { return m_number; }
    // Whether the operator may see the kind's prices (set by beginStaging).
    bool showsPrices() const { return m_showPrices; }

private:
    const DocKind& m_kind;
    DocTarget m_document;
    QString m_number;
    bool m_showPrices = true;
    // The goods staged so far (lower case): a second row of one goods item is refused.
    QSet<QString> m_stagedGoods;
};
