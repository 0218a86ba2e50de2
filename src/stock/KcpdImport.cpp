/*
 * Imports an Excel sheet of counted quantities through a two-phase wizard target. rowRefusal
 * screens the whole sheet first. beginStaging resets the state, and stageRow checks each row,
 * writes it to jxc_tempspxf with a status and a note, and returns its preview. After importRefusal
 * allows the import, beginImport fixes the number, importRow only marks rows, and endImport copies
 * the ready staging rows into jxc_kcpdsp in one statement and clears them. m_staged finds goods
 * repeated within the sheet, and m_number is what importedNumber reports.
 */
#include "stock/KcpdImport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocNumbers.h"
#include "documents/LineImport.h"
#include "engine/DisplayFormats.h"
#include "engine/Globals.h"
#include "engine/LineAmounts.h"
#include "engine/Lookups.h"
#include "engine/Parameters.h"
#include "engine/SettledPeriod.h"
#include "stock/KcpdLogic.h"

#include <QSqlRecord>

namespace {

const QString kQty = QStringLiteral("ts_sl");
const QString kGoods = QStringLiteral("g_sn");

const QString kReady = QStringLiteral("0");
const QString kRefused = QStringLiteral("2");

} // namespace

void KcpdImportTarget::setDocument(const DocTarget& document) {
    m_document = document;
    // A new target document clears m_number, so importedNumber stays '' until beginImport runs.
    m_number.clear();
}

QList<ImportField> KcpdImportTarget::fields() const {
    return {{kQty, QStringLiteral("盘点数量")}, {kGoods, QStringLiteral("商品编号")}};
}

QStringList KcpdImportTarget::previewCaptions() const {
    QStringList captions{QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                         QStringLiteral("单位"), QStringLiteral("规格型号")};
    if (m_showCost)
        captions << QStringLiteral("单价");
    return captions << QStringLiteral("数量");
}

QString KcpdImportTarget::rowRefusal(const ImportRow& row) const {
    const QString qty = row.trimmed(kQty);
    double read = 0;
    // A blank quantity passes here and is refused per row in stageRow; text such as "abc" on sheet
    // row 5 refuses the whole sheet, naming row 5.
    if (!qty.isEmpty() && !cellNumberOf(qty, &read))
        return QStringLiteral("第") + QString::number(row.sheetRow()) +
               QStringLiteral("行的“盘点数量”不是数字，不能进行导入操作！");
    // A count of 0 is a count; one the quantity decimals turn into 0 is a slip.
    return qtyRoundsToNothingRefusal(row, kQty, QStringLiteral("盘点数量"), kGoods);
}

void KcpdImportTarget::beginStaging() {
    // The cost permission is read once at the start of staging, so previewCaptions and stageRow
    // agree on whether the 单价 column appears.
    m_showCost = canSeePurchasePrice;
    m_staged.clear();
    clearTempLines();
}

std::optional<StagedRow> KcpdImportTarget::stageRow(const ImportRow& row) {
    const QString goods = row.trimmed(kGoods);
    const QString qtyText = row.trimmed(kQty);
    const double qty = importedQty(qtyText.toDouble());

    QString status = kReady;
    QString note = QStringLiteral("可顺利导入");
    const auto refuse = [&status, &note](const QString& why) {
        status = kRefused;
        note = why;
    };
    // Each later failing check overwrites the note, so a blank quantity with an unknown goods
    // number ends up with "商品编号不正确".
    if (qtyText.isEmpty())
        refuse(QStringLiteral("数量不能为空"));
    else if (qty < 0)
        refuse(QStringLiteral("数量不能为负数"));
    const auto found = selectRecords(
        QStringLiteral("select g_name,dw_name,gg_name from jxc_goods where g_sn=?"), {goods});
    const BookStock stock = bookStock(goods, m_document.warehouse);
    if (found.isEmpty())
        refuse(QStringLiteral("商品编号不正确"));
    else if (!stock.found)
        refuse(QStringLiteral("当前仓库中不存在该商品"));
    if (!getScalar(QStringLiteral("select g_sn from jxc_kcpdsp where gl_djh=? and g_sn=? limit 1"),
                   {m_document.number, goods})
             .isEmpty())
        refuse(QStringLiteral("该商品已添加"));
    else if (m_staged.contains(foldedText(goods)))
        refuse(QStringLiteral("商品编号重复"));
    // Only ready rows enter m_staged, so a refused first occurrence does not block a later valid
    // row of the same goods.
    if (status == kReady)
        m_staged.insert(foldedText(goods));

    // Refused rows are staged too, with their notes; a blank quantity is stored as NULL rather
    // than 0.
    execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ts_note,"
                           "%1,a_name) values (?,?,?,?,1,?,?,?)")
                .arg(kStagedStatusColumn),
            {goods, stock.cost, qtyText.isEmpty() ? QVariant() : QVariant(qty), stock.qty, note,
             status, operatorName});

    StagedRow staged;
    staged.state = status == kReady ? RowState::Ready : RowState::Refused;
    staged.message = note;
    staged.values << goods;
    // Goods name, unit and spec come from the lookup; they are blank when the goods number is
    // unknown.
    for (int c = 0; c < 3; ++c)
        staged.values << (found.isEmpty() ? QString() : variantText(found.first().value(c)));
    if (m_showCost)
        staged.values << formatAmount(stock.cost);
    staged.values << (qtyText.isEmpty() ? QString() : formatQty(qty));
    return staged;
}

QString KcpdImportTarget::importRefusal() const {
    return settledPeriodRefusal(m_document.date, SettledStep::Import);
}

void KcpdImportTarget::beginImport() {
    // ensureOwnNumber can return a different number from the document's, and the lines are written
    // under the one it returns.
    m_number = ensureOwnNumber(kcpdKind(), m_document.number, m_document.date);
}

void KcpdImportTarget::importRow(const ImportRow&, StagedRow& staged) {
    // The rows are copied together at the end, in sheet order.
    staged.state = RowState::Imported;
}

void KcpdImportTarget::endImport() {
    // Ready rows of this operator are copied in id order, which is sheet order; the amount is
    // (count − book) × cost, so count 8, book 10, cost 2.5 gives −5.00.
    execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,a_name,pd_dj,pd_zje) "
                           "select ?,g_sn,ts_sl,ts_zje,a_name,ts_dj,%1 from jxc_tempspxf where "
                           "%2=? and a_name=? order by id")
                .arg(keptAmountSql(QStringLiteral("(ts_sl-ts_zje)*ts_dj")), kStagedStatusColumn),
            {m_number, kReady, operatorName});
    clearTempLines();
}

QString KcpdImportTarget::summaryText(const ImportCounts& counts) const {
    return importSummaryText(counts, false);
}
