/*
 * Checks, stages and copies workbook rows as document lines. rowRefusal screens each row for the
 * whole sheet, and beginStaging clears the operator's staging rows. stageRow validates one row and
 * writes it to jxc_tempspxf with a status code and a message. endImport then copies every row of
 * importable status into the kind's line table, under the number that beginImport obtained.
 * m_stagedGoods carries the goods seen across stageRow calls so that a repeated goods number is
 * refused. importRow only marks rows, because the copy is one statement at the end.
 */
#include "documents/LineImport.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/DocNumbers.h"
#include "documents/DocPrintData.h"
#include "engine/DisplayFormats.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "engine/Parameters.h"
#include "engine/SettledPeriod.h"
#include "platform/Numeric.h"

namespace {

// Field keys of the workbook's five columns. kGoods, kPrice, kQty and kNote also name the staging
// columns they are written to and copied from; kName is only compared.
const QString kGoods = QStringLiteral("g_sn");
const QString kName = QStringLiteral("g_name");
const QString kPrice = QStringLiteral("ts_dj");
const QString kQty = QStringLiteral("ts_sl");
const QString kNote = QStringLiteral("t_ph");

// A cell read as a number: empty is 0; false when it is not a number.
bool cellNumber(const QString& text, double& value) {
    // An empty cell counts as a valid 0. A missing price or quantity therefore passes here and is
    // left to stageRow's checks.
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    return cellNumberOf(text, &value);
}

} // namespace

double importedQty(double qty) {
    // Example: with qtyDecimals 2, a quantity of 0.004 becomes 0 and 1.236 becomes 1.24.
    return roundTo(qty, qtyDecimals);
}

QString qtyRoundsToNothingRefusal(const ImportRow& row, const QString& qtyField,
                                  const QString& qtyCaption, const QString& goodsField) {
    const QString text = row.trimmed(qtyField);
    double qty = 0;
    // Only a parsed value above zero that rounds to 0 refuses the sheet. Writing !(qty > 0) rather
    // than qty <= 0 also returns empty for a NaN value.
    if (text.isEmpty() || !cellNumberOf(text, &qty) || !(qty > 0) || importedQty(qty) != 0)
        return {};
    // With qtyDecimals 0, the message speaks of rounding to a whole number instead of naming a
    // count of decimals.
    const QString kept = qtyDecimals > 0 ? QStringLiteral("保留%1位小数后为零").arg(qtyDecimals)
                                         : QStringLiteral("取整后为零");
    const QString goods = row.trimmed(goodsField);
    // When the goods cell is empty, the goods part is left out and the message names only the
    // sheet row.
    const QString line = QStringLiteral("第%1行").arg(row.sheetRow()) +
                         (goods.isEmpty() ? QString() : QStringLiteral("商品“%1”").arg(goods));
    return QStringLiteral("%1的“%2”%3%4，不能进行导入操作！").arg(line, qtyCaption, text, kept);
}

int LineImportTarget::statusCode(RowState state) {
    // Gives the ts_dzl codes that importableCondition selects (0 and 1 are copied). Every other
    // state, Imported included, maps to 0.
    return state == RowState::Refused ? 2 : state == RowState::Warning ? 1 : 0;
}

void LineImportTarget::setDocument(const DocTarget& document) {
    m_document = document;
    // A new document drops the number of an earlier import. importedNumber then reads empty until
    // the next beginImport.
    m_number.clear();
}

QList<ImportField> LineImportTarget::fields() const {
    return {{kGoods, QStringLiteral("商品编号")},
            {kName, QStringLiteral("商品名称")},
            {kPrice, QStringLiteral("单价")},
            {kQty, QStringLiteral("数量")},
            {kNote, QStringLiteral("备注")}};
}

QStringList LineImportTarget::previewCaptions() const {
    QStringList captions{QStringLiteral("商品编号"), QStringLiteral("商品名称"),
                         QStringLiteral("单位"), QStringLiteral("规格型号")};
    // The price caption appears only when m_showPrices allows it. stageRow appends its values in
    // the same order, so values and captions line up.
    if (m_showPrices)
        captions << QStringLiteral("单价");
    return captions << QStringLiteral("数量");
}

QString LineImportTarget::rowRefusal(const ImportRow& row) const {
    double value = 0;
    // The price is tested first, so a row whose two cells are both bad is reported for its price.
    // The rounding check runs only when both cells parse.
    const bool priceOk = cellNumber(row.trimmed(kPrice), value);
    if (priceOk && cellNumber(row.trimmed(kQty), value))
        return qtyRoundsToNothingRefusal(row, kQty, QStringLiteral("数量"), kGoods);
    return QStringLiteral("第") + QString::number(row.sheetRow()) + QStringLiteral("行的“") +
           (priceOk ? QStringLiteral("数量") : QStringLiteral("单价")) +
           QStringLiteral("”不是数字，不能进行导入操作！");
}

void LineImportTarget::beginStaging() {
    // The right is read once per staging run, so the captions and the staged values agree across
    // the whole sheet.
    m_showPrices = canSeeKindPrices(m_kind);
    m_stagedGoods.clear();
    clearTempLines();
}

std::optional<StagedRow> LineImportTarget::stageRow(const ImportRow& row) {
    const QString goods = row.trimmed(kGoods);
    const QString qtyText = row.trimmed(kQty);
    const QString priceText = row.trimmed(kPrice);
    double price = 0;
    double qty = 0;
    // Parse failures are not acted on here; a cell that is not a number is refused by rowRefusal,
    // and here it simply leaves its value at 0.
    cellNumber(priceText, price);
    cellNumber(qtyText, qty);
    // From here on, the checks, the staging row and the preview all use the rounded quantity.
    qty = importedQty(qty);

    const auto found = selectRecords(
        QStringLiteral("select g_name,dw_name,gg_name from jxc_goods where g_sn=?"), {goods});
    StagedRow staged;
    staged.state = RowState::Ready;
    staged.message = QStringLiteral("可顺利导入");
    const auto mark = [&staged](RowState state, const QString& message) {
        staged.state = state;
        staged.message = message;
    };
    // A name mismatch only warns. Each later mark replaces the state, so any refusal below
    // overrides this warning.
    if (!found.isEmpty() && variantText(found.first().value(0)) != row.trimmed(kName))
        mark(RowState::Warning, QStringLiteral("商品名称和编号不一致"));
    if (found.isEmpty())
        mark(RowState::Refused, QStringLiteral("商品不存在"));
    // An empty quantity cell is told apart from one holding 0, even though cellNumber reads both
    // as 0.
    if (qtyText.isEmpty())
        mark(RowState::Refused, QStringLiteral("数量不能为空"));
    else if (!(qty > 0))
        mark(RowState::Refused, QStringLiteral("数量不能为零或负数"));
    if (requiresPrice() && priceText.isEmpty())
        mark(RowState::Refused, QStringLiteral("单价不能为空"));
    else if (requiresPrice() && !(price > 0))
        mark(RowState::Refused, QStringLiteral("单价不能为零或负数"));
    // Goods numbers compare without case, as the staging table's column does.
    if (const QString key = goods.toLower(); m_stagedGoods.contains(key))
        mark(RowState::Refused, QStringLiteral("该商品已存在"));
    else
        m_stagedGoods.insert(key);

    // Every row is written, refused ones included, so the wizard can list each row with its status
    // and message.
    writeStagingRow(row, staged, price, qty);

    staged.values << goods;
    // Columns 0 to 2 of the lookup are the catalogue's name, unit and spec. An unknown goods
    // number shows three blanks.
    for (int c = 0; c < 3; ++c)
        staged.values << (found.isEmpty() ? QString() : variantText(found.first().value(c)));
    if (m_showPrices)
        staged.values << formatAmount(price);
    staged.values << formatQty(qty);
    return staged;
}

void LineImportTarget::writeStagingRow(const ImportRow& row, const StagedRow& staged, double price,
                                       double qty) {
    // ts_zje is lineAmount of the price and the rounded quantity, with no rate. a_name ties the
    // row to the operator, which is what endImport's copy filters on.
    execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ts_note,"
                           "a_name,t_ph) values (?,?,?,?,?,?,?,?)"),
            {row.trimmed(kGoods), price, qty, lineAmount(price, qty), statusCode(staged.state),
             staged.message, operatorName, row.trimmed(kNote)});
}

QString LineImportTarget::importRefusal() const {
    // A kind whose date carries the time stamps a document of the settlement day itself after
    // the settlement.
    if (m_kind.dateTime && m_kind.dateTime() && m_document.date == settledThrough())
        return QString();
    return settledPeriodRefusal(m_document.date, SettledStep::Import);
}

void LineImportTarget::beginImport() {
    // endImport writes every line under the number returned here. ensureOwnNumber is given the
    // document's number and date.
    m_number = ensureOwnNumber(m_kind, m_document.number, m_document.date);
}

void LineImportTarget::importRow(const ImportRow&, StagedRow& staged) {
    // The rows are copied together at the end, in sheet order.
    staged.state = RowState::Imported;
}

QList<std::pair<QString, QString>> LineImportTarget::copiedColumns() const {
    // The amount is not copied as stored: ts_zje is passed through keptAmountSql first.
    QList<std::pair<QString, QString>> columns{
        {m_kind.priceColumn, kPrice},
        {m_kind.qtyColumn, kQty},
        {m_kind.amountColumn, keptAmountSql(QStringLiteral("ts_zje"))},
        {kGoods, kGoods},
        {QStringLiteral("a_name"), QStringLiteral("a_name")}};
    // Kinds that have no line note column drop the workbook's note.
    if (!m_kind.lineNoteColumn.isEmpty())
        columns.append({m_kind.lineNoteColumn, kNote});
    return columns;
}

void LineImportTarget::endImport() {
    // gl_djh leads the column list, and its matching "?" is bound to the import number. This keeps
    // both lists aligned pair by pair with copiedColumns.
    QStringList lineColumns{QStringLiteral("gl_djh")};
    QStringList stagingColumns{QStringLiteral("?")};
    for (const auto& [line, staging] : copiedColumns()) {
        lineColumns << line;
        stagingColumns << staging;
    }
    // One insert-select copies every importable staging row of this operator. Ordering by id keeps
    // the sheet order. The staging rows are cleared afterwards.
    execSql(QStringLiteral("insert into %1 (%2) select %3 from jxc_tempspxf where %4 and "
                           "a_name=? order by id")
                .arg(m_kind.lineTable, lineColumns.join(QLatin1Char(',')),
                     stagingColumns.join(QLatin1Char(',')), importableCondition()),
            {m_number, operatorName});
    clearTempLines();
}

QString LineImportTarget::summaryText(const ImportCounts& counts) const {
    return importSummaryText(counts, false) + QStringLiteral("\r\n\r\n重复的商品不能导入！");
}
