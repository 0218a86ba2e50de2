/*
 * Fits transfers into the shared line import. fields maps the sheet columns to staging names, and
 * rowRefusal vets every row before anything is staged. stageRow then judges each row, writes it
 * into jxc_tempspxf and returns its preview. copiedColumns tells the base which staging columns
 * become jxc_dbsp columns, and endImport prices the lines that copy leaves without a price.
 * beginStaging clears the skip counter that summaryText adds back to the total, so both belong to
 * the same import run.
 */
#include "stock/KcdbImport.h"

#include "dataaccess/DataAccess.h"
#include "engine/DisplayFormats.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "stock/KcdbLogic.h"

#include <QSqlRecord>

namespace {

// Staging names: kGoods and kQty are both sheet field keys and jxc_tempspxf columns, which is why
// copiedColumns can read them straight back from the staging rows.
const QString kGoods = QStringLiteral("g_sn");
const QString kName = QStringLiteral("g_name");
const QString kUnit = QStringLiteral("dw_name");
const QString kModel = QStringLiteral("gg_name");
const QString kPrice = QStringLiteral("db_dj");
const QString kQty = QStringLiteral("ts_sl");

} // namespace

KcdbImportTarget::KcdbImportTarget() : LineImportTarget(kcdbKind()) {}

QList<ImportField> KcdbImportTarget::fields() const {
    return {{kGoods, QStringLiteral("商品编号")}, {kName, QStringLiteral("商品名称")},
            {kUnit, QStringLiteral("单位")},      {kModel, QStringLiteral("规格型号")},
            {kPrice, QStringLiteral("单价")},     {kQty, QStringLiteral("数量")}};
}

QStringList KcdbImportTarget::previewCaptions() const {
    return {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
            QStringLiteral("规格型号"), QStringLiteral("数量")};
}

// An empty quantity passes here and is judged later in stageRow as verdict 2. Only non-empty text
// that cellNumberOf cannot read stops the whole sheet.
QString KcdbImportTarget::rowRefusal(const ImportRow& row) const {
    const QString qty = row.trimmed(kQty);
    double read = 0;
    if (!qty.isEmpty() && !cellNumberOf(qty, &read))
        return QStringLiteral("第") + QString::number(row.sheetRow()) +
               QStringLiteral("行的“数量”不是数字，不能进行导入操作！");
    // A row passed over for its missing number or name writes nothing.
    if (row.trimmed(kGoods).isEmpty() || row.trimmed(kName).isEmpty())
        return {};
    return qtyRoundsToNothingRefusal(row, kQty, QStringLiteral("数量"), kGoods);
}

// Returning nullopt leaves no staging row, so a skipped row is visible only through m_skipped.
std::optional<StagedRow> KcdbImportTarget::stageRow(const ImportRow& row) {
    const QString goods = row.trimmed(kGoods);
    const QString name = row.trimmed(kName);
    if (goods.isEmpty() || name.isEmpty()) {
        ++m_skipped;
        return std::nullopt;
    }
    const QString qtyText = row.trimmed(kQty);
    const double qty = importedQty(qtyText.toDouble());
    const auto found = selectRecords(
        QStringLiteral("select g_name,dw_name,gg_name from jxc_goods where g_sn=?"), {goods});

    int verdict = 0;
    QString note = QStringLiteral("可顺利导入");
    // Each call overwrites both verdict and note, so the last check that applies wins. Example: a
    // number missing from jxc_goods first gets 1 "商品名称和编号不一致" and then 2 "商品不存在". An empty
    // quantity after that replaces the note again.
    const auto rule = [&verdict, &note](int v, const QString& text) {
        verdict = v;
        note = text;
    };
    // Unit and model are compared only for a goods the catalogue has, and both sides are trimmed
    // first.
    if (!found.isEmpty()) {
        const QSqlRecord& g = found.first();
        if (row.trimmed(kUnit) != g.value(1).toString().trimmed())
            rule(1, QStringLiteral("单位不一致"));
        if (row.trimmed(kModel) != g.value(2).toString().trimmed())
            rule(1, QStringLiteral("规格型号位不一致"));
    }
    if (found.isEmpty() || name != found.first().value(0).toString().trimmed())
        rule(1, QStringLiteral("商品名称和编号不一致"));
    if (found.isEmpty())
        rule(2, QStringLiteral("商品不存在"));
    if (qtyText.isEmpty())
        rule(2, QStringLiteral("数量不能为空"));
    else if (qty <= 0)
        rule(2, QStringLiteral("数量不能为零或负数"));

    // An empty quantity is stored as NULL rather than 0, so the staging row still tells a blank
    // cell from a zero.
    execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_sl,ts_dzl,ts_note,a_name) values "
                           "(?,?,?,?,?)"),
            {goods, qtyText.isEmpty() ? QVariant() : QVariant(qty), verdict, note, operatorName});

    // The five preview values follow previewCaptions: the goods number, then the catalogue's name,
    // unit and model (blank when the goods is missing), then the formatted quantity.
    StagedRow staged;
    staged.state = verdict == 0   ? RowState::Ready
                   : verdict == 1 ? RowState::Warning
                                  : RowState::Refused;
    staged.message = note;
    staged.values << goods;
    for (int c = 0; c < 3; ++c)
        staged.values << (found.isEmpty() ? QString() : variantText(found.first().value(c)));
    staged.values << (qtyText.isEmpty() ? QString() : formatQty(qty));
    return staged;
}

QList<std::pair<QString, QString>> KcdbImportTarget::copiedColumns() const {
    return {{QStringLiteral("db_sl"), kQty},
            {kGoods, kGoods},
            {QStringLiteral("a_name"), QStringLiteral("a_name")}};
}

void KcdbImportTarget::endImport() {
    LineImportTarget::endImport();
    // The base copy runs first, so the new jxc_dbsp rows already exist with db_dj null when these
    // lines are priced for the document's outbound warehouse and date.
    priceUnpricedLines(importedNumber(), document().warehouse, document().date);
}

void KcdbImportTarget::beginStaging() {
    LineImportTarget::beginStaging();
    m_skipped = 0;
}

QString KcdbImportTarget::summaryText(const ImportCounts& counts) const {
    // A row passed over for its missing number or name wrote no line: it is no success.
    ImportCounts shown = counts;
    // Example: if the base counts 10 rows with 8 imported and 2 rows were skipped, the summary
    // shows 12 in total, so the skipped rows count as failures.
    shown.total += m_skipped;
    return importSummaryText(shown, false);
}
