/*
 * Checks, stages and writes bill-of-materials rows. stageRow looks each goods number up in
 * jxc_goods for its name, unit and size, and checks the row against the owner's bill through
 * bomRefusal. It also requires a positive quantity, then writes the row and its verdict to
 * jxc_tempspxf under the operator. importRow inserts an accepted row into jxc_plxx as a line of
 * the owner's bill. The temporary rows are cleared both when staging begins and when the import
 * ends.
 */
#include "masterdata/imports/Spxxgl_PlImportLogic.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"

namespace {

const QString kNumber = QStringLiteral("g_sn");
const QString kQuantity = QStringLiteral("ts_sl");

// The quantity of a cell rounded as quantities are; false when the cell is not a number.
bool quantityOf(const QString& text, double& value) {
    if (!cellNumberOf(text, &value))
        return false;
    // Staging and importing both round through this helper, so the quantity shown in the preview
    // equals the one written.
    value = roundTo(value, qtyDecimals);
    return true;
}

} // namespace

QList<ImportField> BomImportTarget::fields() const {
    return {{kNumber, QStringLiteral("商品编号")}, {kQuantity, QStringLiteral("数量")}};
}

QStringList BomImportTarget::previewCaptions() const {
    return {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
            QStringLiteral("规格型号"), QStringLiteral("数量")};
}

void BomImportTarget::beginStaging() {
    clearTempLines();
}

std::optional<StagedRow> BomImportTarget::stageRow(const ImportRow& row) {
    const QString number = row.trimmed(kNumber);
    const QString qtyText = row.trimmed(kQuantity);

    QSqlQuery& lookup = cachedQuery(
        QStringLiteral("select g_name,dw_name,gg_name from jxc_goods where g_sn=? limit 1"));
    lookup.bindValue(0, number);
    execCached(lookup);
    const bool found = lookup.next();
    const QStringList goods =
        found ? QStringList{variantText(lookup.value(0)), variantText(lookup.value(1)),
                            variantText(lookup.value(2))}
              : QStringList{QString(), QString(), QString()};
    lookup.finish();

    StagedRow staged;
    staged.state = RowState::Ready;
    staged.message = QStringLiteral("可顺利导入");
    const auto refuse = [&staged](const QString& text) {
        staged.state = RowState::Refused;
        staged.message = text;
    };
    // An empty number is never passed to bomRefusal; such a row's verdict then rests on the goods
    // lookup and the quantity checks.
    const QString refusal = number.isEmpty() ? QString() : bomRefusal(m_owner, number);
    // Refusal texts are matched literally. Each refuse call overwrites the message, so the last
    // failing check wins. For example, an existing component with quantity 0 ends as 数量不能为零或负数.
    if (refusal == u"配料信息已存在，不能加入！")
        refuse(QStringLiteral("该配料已存在"));
    if (!found)
        refuse(QStringLiteral("商品不存在"));
    else if (refusal == u"该配料信息不能加入！")
        refuse(refusal);
    double qty = 0;
    bool qtyOk = false;
    if (qtyText.isEmpty())
        refuse(QStringLiteral("数量不能为空"));
    else if (!(qtyOk = quantityOf(qtyText, qty)))
        refuse(QStringLiteral("数量不是数字"));
    else if (qty <= 0)
        refuse(QStringLiteral("数量不能为零或负数"));

    QSqlQuery& stage = cachedQuery(QStringLiteral(
        "insert into jxc_tempspxf (g_sn,ts_sl,ts_dzl,ts_note,a_name) values (?,?,?,?,?)"));
    stage.bindValue(0, number);
    // A quantity that did not parse is staged as a typed null double, not as its text.
    stage.bindValue(1, qtyOk ? QVariant(qty) : QVariant(QMetaType(QMetaType::Double)));
    // ts_dzl is written as 0 for a Ready row and 2 for a refused one.
    stage.bindValue(2, staged.state == RowState::Ready ? 0 : 2);
    stage.bindValue(3, staged.message);
    stage.bindValue(4, operatorName);
    execCached(stage);

    // The preview gets five columns: number, name, unit, size and quantity. The quantity shows the
    // rounded number when it parsed, otherwise the raw cell text.
    staged.values = QStringList{number} + goods + QStringList{qtyOk ? numberText(qty) : qtyText};
    return staged;
}

void BomImportTarget::importRow(const ImportRow& row, StagedRow& staged) {
    double qty = 0;
    // The parse result is ignored here; a Ready row's quantity already parsed as positive in
    // stageRow.
    quantityOf(row.trimmed(kQuantity), qty);
    QSqlQuery& insert = cachedQuery(
        QStringLiteral("insert into jxc_plxx (g_sn,pl_sl,pl_gsn,a_name) values (?,?,?,?)"));
    // g_sn holds the owner's key and pl_gsn the component's goods number.
    insert.bindValue(0, m_owner.key);
    insert.bindValue(1, qty);
    insert.bindValue(2, row.trimmed(kNumber));
    insert.bindValue(3, operatorName);
    execCached(insert);
    staged.state = RowState::Imported;
}

void BomImportTarget::endImport() {
    clearTempLines();
}
