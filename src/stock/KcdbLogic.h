#pragma once

#include "documents/DocKind.h"

#include <QString>

class Prompt;

// The transfer between warehouses (库存调拨, DB: header jxc_kcdbd, lines jxc_dbsp) as a kind of
// the document frame: goods leave the outbound warehouse ck_out (the kind's warehouse) and
// enter the inbound warehouse ck_in (the kind's party, a second warehouse). A line holds the
// quantity db_sl, the unit cost price db_dj, the goods' preset sales price db_sj and the
// amount db_zje; the header carries no amounts and the goods totals never change.

const DocKind& kcdbKind();

// The transfer price rule (paraTransferPrice) that prices every line, whichever command
// writes it:
//   "0" (and anything but "1" and "2"): unit price = the cost of the goods in the outbound
//        warehouse at the document date (costPriceAt), amount = quantity × unit price;
//   "1": unit price as for "0", amount = quantity × sales price;
//   "2": unit price = the goods' preset purchase price g_jj, amount = quantity × unit price.
// The ledger always moves cost at the unit price; the amount serves lists and prints.
bool transferPricedBySales(); // "1"

// The unit price a new line of goods proposes, rounded to amountDecimals.
double transferUnitPrice(const QString& goods, const QString& warehouse, const QString& date);
// A line's amount under the rule (rounded to paraTotalDecimals when paraRoundTotals is on).
double transferAmount(double qty, double unitPrice, double salesPrice);
// The goods' preset sales price g_sj, rounded to amountDecimals.
double goodsSalesPrice(const QString& goods);
// The whole proposed line: unit price, sales price (extra "db_sj") and amount.
LineValues proposeTransferLine(const QString& goods, double qty, const DocTarget& target);

// The price columns the line grids show under the rule: 单价 db_dj and 总金额 db_zje only with
// canSeePurchasePrice (售价 hidden), or with "1" 售价 db_sj and 总金额 (单价 hidden).
struct TransferPriceColumns {
    bool unitPrice = false;
    bool salesPrice = false;
    bool amount = false;
};
TransferPriceColumns transferPriceColumns();

// The save's checks after the required fields: the two warehouses differ, and the outbound
// warehouse holds what the operator's lines take out of it (goods summed; goods it has no
// stock row of count as none): a refusal, or with negative stock allowed a question.
bool transferSaveGuards(const SaveInput& input, Prompt& prompt);

// Lines under the number that carry no unit price (the Excel import writes goods and
// quantity only) are priced by the rule for the outbound warehouse and date. Joins the
// caller's transaction.
void priceUnpricedLines(const QString& number, const QString& warehouse, const QString& date);

// The query tab's filters of the advanced query (高级查询): warehouse and handler keys, '' for
// none.
struct TransferFilters {
    QString out;
    QString in;
    QString handler;
};

// The pending list (Q_Kcdbsh): pending transfers whose number, note, warehouse keys, or either
// warehouse's name or short code holds the key text (every one for an empty text), limited to
// the outbound warehouses bound to the operator. Its columns: the header's, dcck and drck
// (outbound and inbound warehouse names), u_name, and dh (the number again, shown above the
// lines).
QString pendingTransfersSql(const QString& keyText, QVariantList& binds);

// A query view over the audited transfers dated in the period ("yyyy-MM-dd" to
// "yyyy-MM-dd 23:59:59"), with the filters and the warehouse binding: 单据表 (headers; djh is
// the number), 汇总表 (sl and zje per goods), 明细表 (every line with its header).
QString transferQuerySql(DocView view, const QString& from, const QString& to,
                         const TransferFilters& filters, QVariantList& binds);
// The lines of one transfer with their goods. Binds: number.
QString transferLinesSql();
// The lines of one goods item on the transfers of the 汇总表 (its documents).
QString transferGoodsDocsSql(const QString& goods, const QString& from, const QString& to,
                             const TransferFilters& filters, QVariantList& binds);
