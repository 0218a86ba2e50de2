/*
 * Supplies the sales-specific parts of the generic line import. These are the sheet's column list,
 * how one checked row is written into the staging table jxc_tempspxf with the price and quantity
 * it is given, which staged statuses may be imported, and how staging columns map onto the sale's
 * line columns. Cost and amount are computed once at staging and then copied, with rounding
 * applied only at copy time.
 */
#include "sales/Spxs_ImportLogic.h"

#include "dataaccess/DataAccess.h"
#include "engine/Globals.h"
#include "engine/LineAmounts.h"
#include "engine/Parameters.h"
#include "engine/Prices.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"
#include "sales/SpxsLogic.h"

namespace {

// Column keys shared by the sheet fields, the staging insert and the copy mapping, so the three
// stay in step.
const QString kGoods = QStringLiteral("g_sn");
const QString kPrice = QStringLiteral("ts_dj");
const QString kRate = QStringLiteral("ts_dzl");
const QString kQty = QStringLiteral("ts_sl");
const QString kNote = QStringLiteral("t_ph");

} // namespace

SaleLineImportTarget::SaleLineImportTarget() : LineImportTarget(spxsKind()) {}

QList<ImportField> SaleLineImportTarget::fields() const {
    return {{kGoods, QStringLiteral("商品编号")},
            {QStringLiteral("g_name"), QStringLiteral("商品名称")},
            {kPrice, QStringLiteral("单价")},
            {kRate, QStringLiteral("折扣")},
            {kQty, QStringLiteral("数量")},
            {kNote, QStringLiteral("备注")}};
}

void SaleLineImportTarget::writeStagingRow(const ImportRow& row, const StagedRow& staged,
                                           double price, double qty) {
    const QString goods = row.trimmed(kGoods);
    double rate = 1;
    // The rate is reset after a failed read, so an empty or unreadable rate is always 1 whatever
    // cellNumberOf left in it.
    if (!cellNumberOf(row.trimmed(kRate), &rate))
        rate = 1;
    // Refused rows skip the cost lookup and store 0 as their cost.
    const double cost = staged.state == RowState::Refused
                            ? 0
                            : costPriceAt(goods, document().warehouse, document().date);
    // Example: quantity 3, price 10 and rate 0.8 give ts_zje 24, rounded to six places. The staged
    // message goes into ts_note and the status code, as text, into the status column.
    execSql(QStringLiteral("insert into jxc_tempspxf (g_sn,ts_dj,ts_sl,ts_zje,ts_dzl,ts_note,"
                           "%1,a_name,ts_cbj,t_ph) values (?,?,?,?,?,?,?,?,?,?)")
                .arg(kStagedStatusColumn),
            {goods, price, qty, roundTo(qty * price * rate, 6), rate, staged.message,
             QString::number(statusCode(staged.state)), operatorName, cost, row.trimmed(kNote)});
}

QList<std::pair<QString, QString>> SaleLineImportTarget::copiedColumns() const {
    // Rounded totals take two places whatever paraTotalDecimals says, and the line keeps its
    // amount to the amount decimals as the document shows it; ls_zhje keeps the amount as it
    // came.
    const bool rounded = toBool(paraRoundTotals);
    return {{QStringLiteral("ls_dj"), kPrice},
            {QStringLiteral("ls_sl"), kQty},
            {QStringLiteral("ls_zje"), keptAmountSql(rounded ? QStringLiteral("jround(ts_zje,2)")
                                                             : QStringLiteral("ts_zje"))},
            {QStringLiteral("ls_dzl"), kRate},
            {QStringLiteral("ls_zhje"), QStringLiteral("ts_zje")},
            {kGoods, kGoods},
            {QStringLiteral("a_name"), QStringLiteral("a_name")},
            {QStringLiteral("t_zp"), QStringLiteral("''")},
            {QStringLiteral("ls_cbj"), QStringLiteral("ts_cbj")},
            {QStringLiteral("ls_zcb"),
             rounded ? QStringLiteral("jround(ts_cbj*ts_sl,2)") : QStringLiteral("ts_cbj*ts_sl")},
            {kNote, kNote}};
}

QString SaleLineImportTarget::importableCondition() const {
    // Only status 0 (ready) and 1 (warning) rows are copied; refused rows (2) stay in staging.
    return QStringLiteral("(%1='0' or %1='1')").arg(kStagedStatusColumn);
}
