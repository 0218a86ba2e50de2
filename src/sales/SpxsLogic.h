#pragma once

#include "documents/DocKind.h"
#include "documents/Spxs_ClseleLogic.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <optional>

class Prompt;

// The sale (商品销售, XS: header jxc_lsxsd, lines jxc_lsxssp) as a kind of the document
// frame, and what only sales do: the customer's price and each line's cost, the discount
// rate, the stock and prepayment checks of the save and of the audits, the balancing of
// received against due, the audit with the amounts left in the audit dialog, the header
// recompute of a pending sale, and the statements of the pending list, the three query views
// and the picker's goods lists.

const DocKind& spxsKind();

// The markers the customer fields of the pending and query tabs read as "no filter".
QStringList customerMarkers();

// Gifts (商品赠送): ordinary sales lines with price 0, amount 0, rate 1 and the mark "(赠品)"
// in t_zp; they leave stock and carry their cost. The gift kind is the sale's kind with the
// gift picker's and gift dialog's texts, gift lines proposed, and a goods collected once per
// picker visit.
inline const QString kGiftMark = QStringLiteral("(赠品)");
const DocKind& spxsGiftKind();
// The gift line of goods at a quantity: the cost costPriceAt the target's warehouse and date,
// the cost amount rounded with paraRoundTotals.
LineValues giftLine(const QString& goods, double qty, const QString& note, const DocTarget& target);
// True when the sales line is a gift (its gift dialog edits it).
bool isGiftLine(qint64 lineId);
// The gift picker's goods lists: page 0 every gift goods (g_iszp) with a stock row in the
// warehouse, page 1 the class's; with stock only, unless negative stock is allowed.
QString giftPickerGoodsSql(int page, const QString& warehouse, const QString& classSn,
                           QVariantList& binds);
// The history of the sales and gift dialogs: the ten latest lines of the goods on pending
// and audited sales, of this customer (paraCustomerHistory) or of all.
QString saleHistorySql(const QString& goods, const QString& customer, QVariantList& binds);

// The line a sale proposes for goods at a quantity (barcode, picker): the customer's price
// (customerPrice), rate 1, the cost at the document's date in its warehouse (costPriceAt)
// and the cost amount; the amount and the cost amount rounded with paraRoundTotals.
LineValues proposeSaleLine(const QString& goods, double qty, const DocTarget& target);
// The extra line values of a sale by cost and quantity: ls_cbj, ls_zcb (rounded with
// paraRoundTotals) and the gift mark t_zp ('' on an ordinary line).
QVariantMap saleLineExtras(double cost, double qty);

// The kit issue (材料套料出库(F3)) of the kit chosen: the component stock question (asked
// whatever paraAllowNegativeStock says; No stops), then the operator's lines of the unsaved
// sale are replaced by one line per component at its preset price, quantity per kit × sets,
// rate 1, no note and no gift mark, its average cost as unit cost (amounts rounded to two
// places with paraRoundTotals). A short stock in the warehouse is left to the save's check.
// Answers the sale's number afterwards; nothing when the operator said No.
std::optional<QString> issueSaleKit(const DocTarget& target, const KitChoice& kit, Prompt& prompt);
// The sale's note after a kit issue: kit name + "：【数量：" + sets + "】 配料出库。".
QString saleKitNote(const KitChoice& kit);

// The values the entry tab hands the save beside the common header fields.
SaveInput saleSaveInput(SaveInput common, double due, double received, int settleMode);

// The amounts the entry tab shows (updateBottomJe): due is the sum of every operator's lines
// under the number without the discount line; received follows it when
// paraSalesPaidDefault is "0", else it stays as typed.
struct SaleTotals {
    double due = 0;
    double received = 0;
};
SaleTotals saleTotals(const QString& number, double typedReceived);

// The save's checks after the required fields, in this order: every goods of the operator's
// lines needs a stock row in the warehouse, the summed quantity of each goods under the
// number must not exceed its stock there (a question when negative stock is allowed, in
// the sense "neither "0" nor "False"", a refusal otherwise; each names every goods item it
// finds, ten at most and the rest counted: "当前仓库中商品‘A’、‘B’库存不足，"), and with
// pay-the-rest-later and paraPrepayWarning on the customer's prepayment must cover due -
// received (else a question). False stops the save.
bool saleSaveGuards(const SaveInput& input, Prompt& prompt);

// The customer's prepayment: minus its whole receivable balance.
double customerPrepayment(const QString& customer);
// The prepayment question when the prepayment does not cover what stays owed; true goes on.
bool prepaymentCovers(const QString& customer, double owed, Prompt& prompt);

// checkDj: the audit of one pending sale with its stored amounts, chosen by its header row:
// the number repaired, the negative-stock question or refusal (toBool(paraAllowNegativeStock)),
// the prepayment question (settlement 1 with paraPrepayWarning), status 1 with the discount
// of a sale paid in full, the pending copies removed, postSale. One transaction. Answers the
// number posted, '' when nothing was.
QString checkSale(qint64 headerId, Prompt& prompt);

// The audit dialog's audit (TF_Spxs_Check): as checkSale after canAudit, with the received
// amount, settlement mode (0 pay in full, 1 the rest to receivables) and note (sanitized,
// first 100 characters) the operator left; a sale paid in full whose received amount differs
// from its due is balanced again (balanceDiscount) in place of the save's balancing. One
// transaction. Answers the number posted, '' when nothing was.
struct SaleAudit {
    double received = 0;
    int settleMode = 0;
    QString note;
};
QString auditSale(qint64 headerId, const SaleAudit& values, Prompt& prompt);

// A pending sale's amounts after its lines changed: due (without the discount line) and
// received (every line); with settlement 1 and paraSalesPaidDefault on only the due.
void updateSaleHeader(const QString& number);

// The pending list (Q_Shdj): pending sales whose customer (name, number, short code)
// matches the customer text and whose number or note matches the document text.
QString pendingSalesSql(const QString& customerText, const QString& docText, QVariantList& binds);
// The query views (单据表 Q_KhDj, 汇总表 Q_GXsHZ, 明细表 Q_GList2) of the period (the to date
// with " 23:59:59"), for the customers the text matches.
QString saleQuerySql(DocView view, const QString& customerText, const QString& from,
                     const QString& to, QVariantList& binds);
// What counts and totals a query view faster than saleQuerySql (empty: it counts itself).
QString saleCountingSql(DocView view, const QString& customerText, const QString& from,
                        const QString& to, QVariantList& binds);
// The sales ledger rows of one goods item in the period (detail of 汇总表, Q_GList).
QString saleGoodsLedgerSql(const QString& goods, const QString& customerText, const QString& from,
                           const QString& to, QVariantList& binds);

// The header edit's check of a sale: its goods must be held by the new warehouse (the
// discount line left out), then the negative-stock question or refusal.
HeaderEditVerdict checkSaleHeaderEdit(const HeaderEditInput& input, Prompt& prompt);

// The picker's goods lists: page 0 every goods, page 1 the class's; which goods by
// paraAllowNegativeStock and the two check boxes: the goods the customer bought on audited
// sales, the goods with a stock row in the warehouse.
QString salePickerGoodsSql(int page, const QString& warehouse, const QString& customer,
                           bool customersGoods, bool warehouseGoods, const QString& classSn,
                           QVariantList& binds);
// The column the picker's goods lists are ordered by when sorted by a field.
QString salePickerSortColumn(const QString& field);

// The variables of the unsaved sale's print (mode "1").
struct UnsavedSale {
    QString customerSn;
    QString customerName; // as typed
    QString warehouseName;
    QString date; // as the date field shows it
    QString note;
    QString handlerName;
    double due = 0;
    double received = 0;
};
QHash<QString, QString> unsavedSaleVariables(const UnsavedSale& sale);
