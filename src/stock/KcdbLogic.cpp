/*
 * Defines the transfer document kind together with the pricing and query SQL that the transfer
 * frame and its import share. makeKind builds the DocKind once, kept by kcdbKind in a
 * function-local static, and wires its barcode, picker, save and audit hooks to the helpers here
 * and in KcdbAudit. Line prices follow paraTransferPrice through transferUnitPrice and
 * transferAmount. proposeTransferLine is where they meet, both for new lines and, through
 * priceUnpricedLines, for imported ones. The query builders append to the caller's bind list in
 * the same order their placeholders appear, so each text piece has to be added in the order its
 * builder is called.
 */
#include "stock/KcdbLogic.h"

#include "dataaccess/DataAccess.h"
#include "documents/DocLines.h"
#include "documents/PendingDocs.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Prices.h"
#include "engine/StockQuantities.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "stock/KcdbAudit.h"

#include <QSqlRecord>
#include <utility>

namespace {

const QString kSalesPrice = QStringLiteral("db_sj");

QVariantMap transferHeader(const SaveInput& input, const QString& /*number*/) {
    // ck_in is filled from input.party: the document's party field carries the inbound warehouse.
    return {
        {QStringLiteral("ck_out"), input.warehouse},
        {QStringLiteral("ck_in"), input.party},
        {QStringLiteral("db_dbrq"), input.date},
        {QStringLiteral("u_sn"), input.handler},
        {QStringLiteral("db_note"), sanitizeTextLight(input.note.trimmed())},
    };
}

// The barcode field finds only goods the outbound warehouse has a stock row of (with stock,
// unless negative stock is allowed); the lowest goods number wins a shared barcode.
QString findTransferGoods(const QString& code, const DocTarget& target) {
    // The barcode and warehouse are bound first. aboveZeroSql receives the list after them, so any
    // values it adds follow them, just as its text follows theirs at the end of the where clause.
    QVariantList binds{code, target.warehouse};
    const QString inStock =
        toBool(paraAllowNegativeStock)
            ? QString()
            : QStringLiteral(" and ") + aboveZeroSql(QStringLiteral("b.kc_sl"), binds);
    return getScalar(QStringLiteral("select a.g_sn from jxc_goods a,jxc_kcsp b where "
                                    "a.g_sn=b.g_sn and a.g_sptm=? and b.ck_sn=?%1 "
                                    "order by a.g_sn limit 1")
                         .arg(inStock),
                     binds);
}

// A scanned unit the outbound warehouse does not hold: refused, or asked with negative stock
// allowed.
bool barcodeStockCheck(const QString& goods, double wanted, const DocTarget& target,
                       Prompt& prompt) {
    // Both sides are rounded to the quantity decimals before comparing. With two decimals, a stock
    // of 2.0004 rounds to 2.00 and meets a request of 2.
    const double held = roundTo(stockQty(target.warehouse, goods).toDouble(), qtyDecimals);
    if (held >= roundTo(wanted, qtyDecimals))
        return true;
    if (!toBool(paraAllowNegativeStock)) {
        prompt.inform(QStringLiteral("库存数量小于销售数量，不能出库！"));
        return false;
    }
    return prompt.ask(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"));
}

DocKind makeKind() {
    // Starts from the registered "DB" kind and overrides only what transfers need. Its hooks read
    // paraAllowNegativeStock each time they run, so the cached kind still follows a change of that
    // parameter.
    DocKind k = registeredDocKind(QStringLiteral("DB"));
    k.tag = QStringLiteral("kcdb");
    k.pendingTag = QStringLiteral("kcdbsh");
    k.scratchColumns = {{kSalesPrice, QStringLiteral("ts_cbj")}};
    k.sign = -1;
    k.pendingLinesAtCost = true;
    k.transferCost = true;
    k.priceRight = PriceRight::Purchase;
    k.auditRight = 6;
    k.dateRule = DateRule::Today;
    k.lockWarehouseWithLines = true;

    k.barcode.incrementExisting = false;
    k.barcode.findGoods = findTransferGoods;
    k.barcode.notFoundText = QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！");
    k.barcode.stockCheck = barcodeStockCheck;
    k.proposeLine = proposeTransferLine;

    k.pickerAsksDuplicates = false;
    // Goods picked without the line dialog: a stock below one unit is short.
    k.pickerShortStock = [](const QString& goods, double /*qty*/, const DocTarget& target) {
        return roundTo(stockQty(target.warehouse, goods).toDouble(), qtyDecimals) < 1;
    };
    k.pickerShortStockAnswer = [](Prompt& prompt) {
        if (!toBool(paraAllowNegativeStock)) {
            prompt.inform(QStringLiteral("调拨数量不能大于库存数量，重新输入！"));
            return false;
        }
        return prompt.ask(
            QStringLiteral("调拨数量不能大于库存数量，调拨后将产生负库存，继续调拨吗?"));
    };

    DocTexts& t = k.texts;
    t.caption = QStringLiteral("库存调拨");
    t.documentName = QStringLiteral("库存调拨单");
    t.entryTab = QStringLiteral("库存调拨单");
    t.pendingTab = QStringLiteral("待审核调拨单");
    t.queryTab = QStringLiteral("库存调拨查询");
    t.logName = QStringLiteral("库存调拨单");
    t.noLines = QStringLiteral("没有调拨商品，不能保存！");
    t.pickerCloseQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    t.saveAuditQuestion = QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                         "保存后如果有问题可以在“库存调拨查询”功能中取消审核！");
    t.savePendingQuestion = QStringLiteral(
        "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的调拨单，"
        "可以在“待审核调\r\n\r\n拨单”面板中，进行修改及审核操作！");
    t.pendingExplanation =
        QStringLiteral("“待审核”的库存调拨单只有变成“已审核”状态后，才能使库存量、账务等信息"
                       "发生变化。“已审核”状态的单据不允许再修改，“待审核”的允许修改。");
    t.unauditOnlyDocs = QStringLiteral("取消审核操作只能在“单据表”进行。");
    t.auditAllQuestion = QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n"
                                        "（如需审核某个单据，请按右键！）");
    t.pickerCaption = QStringLiteral("增加商品(库存调拨)");
    t.lineDialogCaption = QStringLiteral("商品信息(库存调拨)");
    k.requiredFields = {{RequiredField::Handler, QStringLiteral("请选择经办人！")},
                        {RequiredField::Warehouse, QStringLiteral("请选择调出仓库！")},
                        {RequiredField::Warehouse2, QStringLiteral("请选择调入仓库！")}};
    k.saveGuards = transferSaveGuards;
    k.headerValues = transferHeader;
    // auditTransfer returns the posted number, or an empty string when the audit was refused,
    // declined or found nothing pending.
    k.auditOne = [](qint64 headerId) { return auditTransfer(headerId, appPrompt()); };
    k.unpost = unauditTransfer;

    k.priceLineColumns = {QStringLiteral("db_dj"), QStringLiteral("db_zje")};
    return k;
}

} // namespace

const DocKind& kcdbKind() {
    // Built on the first call and shared afterwards, so every caller sees the same hooks and
    // texts.
    static const DocKind kind = makeKind();
    return kind;
}

bool transferPricedBySales() {
    // "1" bases the line amount on the sales price; any other value keeps the amount on the unit
    // price.
    return paraTransferPrice == u"1";
}

double transferUnitPrice(const QString& goods, const QString& warehouse, const QString& date) {
    // "2" takes g_jj from the catalogue. Every other value, "1" included, uses the goods' cost
    // price in that warehouse at that date. Both results are rounded to the amount decimals.
    if (paraTransferPrice == u"2")
        return roundTo(getScalar(QStringLiteral("select g_jj from jxc_goods where g_sn=?"), {goods})
                           .toDouble(),
                       amountDecimals);
    return roundTo(costPriceAt(goods, warehouse, date), amountDecimals);
}

double transferAmount(double qty, double unitPrice, double salesPrice) {
    // Example with "1": qty 3, unit price 4.00 and sales price 5.00 give lineAmount(5.00, 3). Any
    // other setting gives lineAmount(4.00, 3).
    return lineAmount(transferPricedBySales() ? salesPrice : unitPrice, qty);
}

double goodsSalesPrice(const QString& goods) {
    return roundTo(
        getScalar(QStringLiteral("select g_sj from jxc_goods where g_sn=?"), {goods}).toDouble(),
        amountDecimals);
}

LineValues proposeTransferLine(const QString& goods, double qty, const DocTarget& target) {
    LineValues line;
    line.goods = goods;
    line.qty = qty;
    line.price = transferUnitPrice(goods, target.warehouse, target.date);
    const double sales = goodsSalesPrice(goods);
    line.amount = transferAmount(qty, line.price, sales);
    // The sales price travels in extra under db_sj so that callers can store it beside the unit
    // price, as priceUnpricedLines does.
    line.extra.insert(kSalesPrice, sales);
    return line;
}

TransferPriceColumns transferPriceColumns() {
    TransferPriceColumns c;
    // When pricing is by sales, the sales price and amount show whatever canSeePurchasePrice says.
    // Otherwise the unit price and amount follow that right, and salesPrice is left untouched.
    if (transferPricedBySales()) {
        c.salesPrice = true;
        c.amount = true;
    } else {
        c.unitPrice = canSeePurchasePrice;
        c.amount = canSeePurchasePrice;
    }
    return c;
}

bool transferSaveGuards(const SaveInput& input, Prompt& prompt) {
    // The same-warehouse test comes first, so a transfer into its own warehouse never reaches the
    // stock query.
    if (input.warehouse == input.party) {
        prompt.inform(QStringLiteral("调出仓库与调入仓库不能相同！"));
        return false;
    }
    const QString message =
        negativeStockMessage(input.number, input.warehouse, QStringLiteral("DB"), operatorName);
    if (message.isEmpty())
        return true;
    // With negative stock allowed, the operator's Yes lets the save go on; otherwise the message
    // is only shown and the save stops.
    if (toBool(paraAllowNegativeStock))
        return prompt.ask(message);
    prompt.inform(message);
    return false;
}

void priceUnpricedLines(const QString& number, const QString& warehouse, const QString& date) {
    // Only lines whose db_dj is null are touched, so lines that already have a price keep it. A
    // null quantity is read as 0, and lines are priced in id order.
    const auto lines = selectRecords(QStringLiteral("select id,g_sn,coalesce(db_sl,0) from "
                                                    "jxc_dbsp where gl_djh=? and db_dj is null "
                                                    "order by id"),
                                     {number});
    for (const QSqlRecord& r : lines) {
        const QString goods = r.value(1).toString();
        const LineValues line = proposeTransferLine(goods, r.value(2).toDouble(),
                                                    {false, number, date, warehouse, {}, 0});
        execSql(QStringLiteral("update jxc_dbsp set db_dj=?,db_sj=?,db_zje=? where id=?"),
                {line.price, line.extra.value(kSalesPrice), line.amount, r.value(0)});
    }
}

namespace {

// " from jxc_kcdbd y,jxc_ckxx w,jxc_ckxx v,jxc_user u where ...": headers y of the status with
// their outbound warehouse w, inbound warehouse v and handler u (a handler gone leaves the
// header in), in the operator's outbound warehouses.
QString headersFrom(int status, QVariantList& binds) {
    // The status is formatted into the text, while warehouseBinding appends its values to binds.
    // That is why each query calls headersFrom before periodAndFilters, matching the order of
    // their text.
    return QStringLiteral(" from jxc_kcdbd y join jxc_ckxx w on y.ck_out=w.ck_sn join jxc_ckxx "
                          "v on y.ck_in=v.ck_sn left join jxc_user u on y.u_sn=u.u_sn where "
                          "y.db_status=%1 ")
               .arg(status) +
           warehouseBinding(QStringLiteral("w"), binds);
}

// The period and the filters on the headers y.
QString periodAndFilters(const QString& from, const QString& to, const TransferFilters& f,
                         QVariantList& binds) {
    QString sql = QStringLiteral(" and y.db_dbrq>=? and y.db_dbrq<=? ");
    binds << from << to;
    // Only non-empty filters add a condition, each with its bind in the order ck_out, ck_in, u_sn,
    // the same order the text is built in.
    for (const auto& [column, key] :
         {std::pair{QStringLiteral("ck_out"), f.out}, std::pair{QStringLiteral("ck_in"), f.in},
          std::pair{QStringLiteral("u_sn"), f.handler}}) {
        if (key.isEmpty())
            continue;
        sql += QStringLiteral(" and y.%1=? ").arg(column);
        binds << key;
    }
    return sql;
}

const QString kHeaderNames =
    QStringLiteral("w.ck_name as dcck,v.ck_name as drck,coalesce(u.u_name,'') as u_name");

} // namespace

QString pendingTransfersSql(const QString& keyText, QVariantList& binds) {
    // Pending headers carry status 0 and get no period filter.
    QString sql =
        QStringLiteral("select y.*,y.gl_djh as dh,") + kHeaderNames + headersFrom(0, binds);
    const QString key = keyText.trimmed();
    // A single like pattern is tested against the number, the note, both warehouse codes and both
    // warehouses' short names and names.
    if (!key.isEmpty())
        sql += QStringLiteral(" and ") +
               anyLike({QStringLiteral("y.gl_djh"), QStringLiteral("y.db_note"),
                        QStringLiteral("y.ck_out"), QStringLiteral("y.ck_in"),
                        QStringLiteral("v.ck_jm"), QStringLiteral("v.ck_name"),
                        QStringLiteral("w.ck_jm"), QStringLiteral("w.ck_name")},
                       likePattern(key), binds);
    return sql + QStringLiteral(" order by y.gl_djh");
}

QString transferQuerySql(DocView view, const QString& from, const QString& to,
                         const TransferFilters& filters, QVariantList& binds) {
    switch (view) {
    case DocView::Documents: {
        QString sql =
            QStringLiteral("select y.*,y.gl_djh as djh,") + kHeaderNames + headersFrom(1, binds);
        return sql + periodAndFilters(from, to, filters, binds) +
               QStringLiteral(" order by y.gl_djh desc");
    }
    case DocView::Summary: {
        // The subquery picks the numbers of the audited headers in range, and lines are summed per
        // goods by joining on gl_djh. Its warehouse binds come before its period binds, because
        // its text does too.
        QString inner = QStringLiteral("select x.g_sn,sum(x.db_sl) as sl,sum(x.db_zje) as zje "
                                       "from jxc_dbsp x join (select y.gl_djh") +
                        headersFrom(1, binds);
        inner += periodAndFilters(from, to, filters, binds) +
                 QStringLiteral(") h on x.gl_djh=h.gl_djh group by x.g_sn");
        // The goods catalogue is joined outside the sums, so only goods still in jxc_goods appear.
        return QStringLiteral("select a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,"
                              "b.* from jxc_goods a join (") +
               inner + QStringLiteral(") b on a.g_sn=b.g_sn order by b.g_sn");
    }
    case DocView::Details: {
        QString sql = QStringLiteral("select x.*,g.g_name,g.dw_name,g.gg_name,g.color_name,"
                                     "y.db_dbrq,y.db_checker,y.db_chkrq,y.db_note,") +
                      kHeaderNames +
                      headersFrom(1, binds).replace(
                          QStringLiteral(" from jxc_kcdbd y"),
                          QStringLiteral(" from jxc_dbsp x join jxc_goods g on g.g_sn=x.g_sn "
                                         "join jxc_kcdbd y on y.gl_djh=x.gl_djh"));
        return sql + periodAndFilters(from, to, filters, binds) +
               QStringLiteral(" order by y.id desc,x.id");
    }
    }
    // Reached only for a DocView value outside the three cases, giving an empty query.
    return QString();
}

QString transferLinesSql() {
    return documentLinesSql(kcdbKind());
}

QString transferGoodsDocsSql(const QString& goods, const QString& from, const QString& to,
                             const TransferFilters& filters, QVariantList& binds) {
    QString sql = QStringLiteral("select x.*,y.db_dbrq,y.db_checker,y.db_chkrq,y.db_note,") +
                  kHeaderNames +
                  headersFrom(1, binds).replace(QStringLiteral(" from jxc_kcdbd y"),
                                                QStringLiteral(" from jxc_dbsp x join jxc_kcdbd "
                                                               "y on y.gl_djh=x.gl_djh"));
    // The goods bind comes last, after the header and period binds, matching the final x.g_sn=?
    // placeholder.
    sql += periodAndFilters(from, to, filters, binds) + QStringLiteral(" and x.g_sn=? ");
    binds << goods;
    return sql + QStringLiteral(" order by y.id desc,x.id");
}
