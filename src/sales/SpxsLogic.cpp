/*
 * Holds the sales logic behind TF_Spxs. It covers the DocKind that tells the document frame how
 * sales price, save, audit and unpost, and the gift variant of that kind. It also covers the
 * proposals of ordinary, gift and kit lines, the save guards, the audit of a pending sale, and the
 * SQL of the pending, query and picker lists. The save input carries the due amount, the received
 * amount and the settlement mode under the due, received and settle keys, which the header,
 * balancing and guard functions read back. Each SQL builder appends its bind values to binds in
 * the order of its placeholders.
 */
#include "sales/SpxsLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/DocQueries.h"
#include "documents/HeaderEditLogic.h"
#include "documents/PendingDocs.h"
#include "engine/AuditGuards.h"
#include "engine/Balances.h"
#include "engine/DiscountSpread.h"
#include "engine/Globals.h"
#include "engine/LedgerNumbers.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Prices.h"
#include "engine/SalesPosting.h"
#include "engine/StockQuantities.h"
#include "engine/TextUtils.h"
#include "engine/Unposting.h"
#include "masterdata/partners/PartnerLogic.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

namespace {

const QString kDue = QStringLiteral("due");
const QString kReceived = QStringLiteral("received");
const QString kSettle = QStringLiteral("settle");

// Negative stock counts as allowed unless paraAllowNegativeStock is "0" or "False" (an empty
// value allows it): the save's and the picker's test.
bool negativeStockForbidden() {
    return !toBool(paraAllowNegativeStock, WhenEmpty::On);
}

// The received amount is rounded by paidAmount before storing. With settlement mode 0 and
// paraBalanceMode "0", the stored due equals the received amount. For example, due 100 and
// received 95 store 95 and 95; in any other case 100 and 95.
QVariantMap saleHeader(const SaveInput& input, const QString& /*number*/) {
    const double due = input.values.value(kDue).toDouble();
    const double received = paidAmount(input.values.value(kReceived).toDouble());
    const int settle = input.values.value(kSettle).toInt();
    return {
        {QStringLiteral("kh_sn"), input.party},
        {QStringLiteral("ck_sn"), input.warehouse},
        {QStringLiteral("ls_xsrq"), input.dateTime.isEmpty() ? input.date : input.dateTime},
        {QStringLiteral("ls_yfje"), settle == 0 && paraBalanceMode == u"0" ? received : due},
        {QStringLiteral("ls_sfje"), received},
        {QStringLiteral("u_sn"), input.handler},
        {QStringLiteral("ls_note"), input.note.trimmed()},
        {QStringLiteral("ls_yhje"), 0},
        {QStringLiteral("ls_th"), 0},
        {QStringLiteral("ls_jsfs"), settle},
    };
}

// Pay in full: a difference between due and received is balanced on the lines.
void balanceSale(const QString& number, const SaveInput& input) {
    // Runs only for settlement mode 0, when due and received differ at amountDecimals; equal
    // amounts leave the lines as saved.
    const double due = input.values.value(kDue).toDouble();
    const double received = paidAmount(input.values.value(kReceived).toDouble());
    if (input.values.value(kSettle).toInt() == 0 && !sameAt(due, received, amountDecimals))
        balanceDiscount(saleSpreadColumns(), number, received, due);
}

// The negative-stock verdict of the audits.
bool approveStock(const QString& number, const QString& warehouse, Prompt& prompt) {
    // Applies the common negative-stock approval to the sale's number and warehouse under the "XS"
    // kind.
    return approveNegativeStock(number, warehouse, QStringLiteral("XS"), prompt);
}

// The prepayment question of the audits, for the settlement mode stored with the sale.
bool approvePrepayment(const QSqlRecord& header, double received, Prompt& prompt) {
    // Applies only to settlement mode 1 with paraPrepayWarning on. The prepayment must then cover
    // the stored due minus received; for example, due 100 with 30 received must be covered by 70.
    if (header.value(QStringLiteral("ls_jsfs")).toInt() != 1 || !toBool(paraPrepayWarning))
        return true;
    return prepaymentCovers(header.value(QStringLiteral("kh_sn")).toString(),
                            header.value(QStringLiteral("ls_yfje")).toDouble() - received, prompt);
}

// The picker's short-stock answer of a goods collected without the line dialog.
bool shortStockAnswer(Prompt& prompt) {
    // With negative stock forbidden, the picker refuses the goods outright. Otherwise the user
    // decides whether to sell into negative stock.
    if (negativeStockForbidden()) {
        prompt.inform(QStringLiteral("库存数量小于销售数量，不能销售！"));
        return false;
    }
    return prompt.ask(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"));
}

// The short-stock answer of a gift collected without the gift dialog.
bool giftShortStockAnswer(Prompt& prompt) {
    // Same rule as shortStockAnswer, but the refusal speaks of issuing stock rather than selling.
    if (negativeStockForbidden()) {
        prompt.inform(QStringLiteral("库存数量小于出库数量，不能出库！"));
        return false;
    }
    return prompt.ask(QStringLiteral("库存数量小于销售数量，销售后将产生负库存，继续销售吗?"));
}

// Builds the sales kind from the registered "XS" kind. Every hook the frame calls for sales is set
// here.
DocKind makeKind() {
    DocKind k = registeredDocKind(QStringLiteral("XS"));
    k.tag = QStringLiteral("spxs");
    k.pendingTag = QStringLiteral("spxssh");
    k.quickNewGoods = true;
    k.lineNoteColumn = QStringLiteral("t_ph");
    k.rateColumn = QStringLiteral("ls_dzl");
    k.costColumn = QStringLiteral("ls_cbj");
    k.costAmountColumn = QStringLiteral("ls_zcb");
    // Gift lines show their mark after the goods name; the price after the discount.
    k.lineGoodsName = QStringLiteral("g.g_name||coalesce(b.t_zp,'')");
    k.lineSelectExtra = QStringLiteral("b.ls_dj*b.ls_dzl as sj,g.g_jj");
    // The cost, the gift mark and ls_zhje (the amount, as the picker copies it) travel
    // through the picker's rows.
    k.scratchColumns = {{QStringLiteral("ls_cbj"), QStringLiteral("ts_cbj")},
                        {QStringLiteral("ls_zcb"), QStringLiteral("ts_zcb")},
                        {QStringLiteral("t_zp"), QStringLiteral("t_zp")},
                        {QStringLiteral("ls_zhje"), QStringLiteral("ts_zje")}};
    k.sign = -1;
    k.priceRight = PriceRight::Sales;

    DocTexts& t = k.texts;
    t.caption = QStringLiteral("商品销售");
    t.entryTab = QStringLiteral("商品销售");
    t.logName = QStringLiteral("销售单");
    t.saveAuditQuestion = QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                         "保存后如果有问题可以在“商品销售查询”中取消审核！");
    t.pickerCaption = QStringLiteral("增加商品(商品销售)");
    t.pickerCloseQuestion = QStringLiteral("所选商品还未保存，是否保存？");
    t.lineDialogCaption = QStringLiteral("商品信息(商品销售)");
    t.linePriceCaption = QStringLiteral("参考售价：");
    t.lineLastPriceCaption = QString();
    t.lineHistoryDateCaption = QStringLiteral("销售日期");
    t.lineHistoryPriceCaption = QStringLiteral("销售单价");
    t.pendingTab = QStringLiteral("待审核销售单");
    t.pendingExplanation =
        QStringLiteral("“待审核”的销售单只有变成“已审核”状态后，才能使库存量、账务等信息"
                       "发生变化。“已审核”状态的单据不允许再修改，“待审核”的允许修改。");
    t.deleteLog = QStringLiteral("删除商品销售单：");
    t.queryTab = QStringLiteral("商品销售查询");
    t.documentName = QStringLiteral("商品销售单");

    k.dateRule = DateRule::DocDateDefault;
    // The lambda reads the parameter at each call, so a change applies even though spxsKind keeps
    // one static kind.
    k.dateTime = [] { return toBool(paraSalesTimeToSecond); };
    k.lockWarehouseWithLines = true;
    k.kits = true;
    k.gifts = true;
    k.lineImport = true;
    k.proposeLine = proposeSaleLine;
    // The line dialog's price is the customer's price for the goods, read when the dialog asks for
    // it.
    k.dialogPrice = [](const QString& goods, const DocTarget& target) {
        return customerPrice(target.party, goods).toDouble();
    };
    // The picker treats any goods with stock below 1 in the warehouse as short, whatever quantity
    // is asked. For example, a stock of 0.5 is short even for 0.2.
    k.pickerShortStock = [](const QString& goods, double, const DocTarget& target) {
        return stockQty(target.warehouse, goods).toDouble() < 1;
    };
    k.pickerShortStockAnswer = shortStockAnswer;
    k.requiredFields = {{RequiredField::Party, QStringLiteral("请选择客户！")},
                        {RequiredField::Handler, QStringLiteral("请选择经办人！")},
                        {RequiredField::Warehouse, QStringLiteral("请选择仓库！")}};
    k.saveGuards = saleSaveGuards;
    k.headerValues = saleHeader;
    k.afterHeader = balanceSale;

    k.auditRight = 2;
    k.deleteRight = 18;
    k.pendingAddRight = 17;
    // Auditing a pending sale from the list runs checkSale with the application's prompt.
    k.auditOne = [](qint64 headerId) { return checkSale(headerId, appPrompt()); };
    k.recomputePendingHeader = updateSaleHeader;
    k.headerEditCheck = checkSaleHeaderEdit;

    k.wholeReturnRights = {3, 4, 13};
    // Unposting goes to unpostSale with the caller's prompt.
    k.unpost = [](const QString& number, Prompt& prompt) { return unpostSale(number, prompt); };

    // These line columns and print variables are the ones tied to the price right set above.
    k.priceLineColumns = {QStringLiteral("ls_dj"), QStringLiteral("ls_zje"), QStringLiteral("sj"),
                          QStringLiteral("ls_cbj"), QStringLiteral("ls_zcb")};
    k.priceVariables = {QStringLiteral("xxyf"),  QStringLiteral("xxsf"), QStringLiteral("xxyh"),
                        QStringLiteral("yf"),    QStringLiteral("sf"),   QStringLiteral("khqk"),
                        QStringLiteral("ljqkje")};
    return k;
}

// The customers the text of a pending or query field matches (number, name, short code):
// the text as typed, which is how an import stores a customer, or as the customer window
// stores it. (Mapping it wholly to full-width punctuation would miss both.)
QString customerLike(const QString& alias, const QString& customerText, QVariantList& binds) {
    // Matches the customer text against name, number and short code with a contains pattern. When
    // partnerStoredText gives a different form, both forms are tried with an or, each with its own
    // binds. The result is an SQL condition on the given alias.
    QStringList columns;
    for (const char* column : {"kh_name", "kh_sn", "kh_jm"})
        columns << alias + QLatin1Char('.') + QLatin1String(column);
    const QString typed = partyFilterText(customerText, customerMarkers());
    const QString stored = partnerStoredText(typed);
    QString sql = anyLike(columns, likeContains(typed), binds);
    if (stored != typed)
        sql = QStringLiteral("(%1 or %2)").arg(sql, anyLike(columns, likeContains(stored), binds));
    return sql;
}

// The numbers of the customers the text matches, as a subquery with its own binds, for the ledger
// queries of the summary and details views.
PartyNumbers matchingCustomers(const QString& customerText) {
    PartyNumbers p;
    p.sql = QStringLiteral("select s.kh_sn from jxc_khxx s where ") +
            customerLike(QStringLiteral("s"), customerText, p.binds);
    return p;
}

} // namespace

// Built once, on first use, and shared by every caller after that.
const DocKind& spxsKind() {
    static const DocKind kind = makeKind();
    return kind;
}

// The marker texts that partyFilterText is given, so that a marker in the field filters no
// customer.
QStringList customerMarkers() {
    return {QStringLiteral("全部客户"), QStringLiteral("当前客户")};
}

namespace {

// A copy of the sales kind with gift captions and a gift line proposal. The dialog price is zero.
// A goods already picked is refused without asking, and only duplicates in the picker count, not
// those on the document.
DocKind makeGiftKind() {
    DocKind k = makeKind();
    k.texts.pickerCaption = QStringLiteral("增加商品(商品赠送)");
    k.texts.lineDialogCaption = QStringLiteral("商品信息(商品赠送)");
    k.proposeLine = [](const QString& goods, double qty, const DocTarget& target) {
        return giftLine(goods, qty, QString(), target);
    };
    k.dialogPrice = [](const QString&, const DocTarget&) { return 0.0; };
    k.pickerAsksDuplicates = false;
    k.pickerDuplicateRefusal = QStringLiteral("该商品已加入，不能重复加入！");
    k.pickerDuplicatesOnDocument = false;
    k.pickerShortStockAnswer = giftShortStockAnswer;
    return k;
}

} // namespace

const DocKind& spxsGiftKind() {
    static const DocKind kind = makeGiftKind();
    return kind;
}

// A gift line carries cost and total cost like a sale line, the gift mark in t_zp and 0 in
// ls_zhje; no price or amount is set here.
LineValues giftLine(const QString& goods, double qty, const QString& note,
                    const DocTarget& target) {
    LineValues line;
    line.goods = goods;
    line.qty = qty;
    line.note = note;
    line.extra = saleLineExtras(costPriceAt(goods, target.warehouse, target.date), qty);
    line.extra.insert(QStringLiteral("t_zp"), kGiftMark);
    line.extra.insert(QStringLiteral("ls_zhje"), 0);
    return line;
}

// Reads the line's t_zp from the database, so the answer reflects the saved line and not the grid.
// A missing line gives a null value.
bool isGiftLine(qint64 lineId) {
    return getScalar(QStringLiteral("select t_zp from jxc_lsxssp where id=?"), {lineId}) ==
           kGiftMark;
}

QString giftPickerGoodsSql(int page, const QString& warehouse, const QString& classSn,
                           QVariantList& binds) {
    // Lists goods with g_jy 0 and a nonzero g_iszp that have a stock row in the warehouse. The
    // first bind is the warehouse.
    QString sql = QStringLiteral("select a.*,b.kc_sl from jxc_goods a,jxc_kcsp b where "
                                 "a.g_sn=b.g_sn and a.g_jy=0 and a.g_iszp<>0 and b.ck_sn=?");
    binds << warehouse;
    // Page 1 restricts the list to the chosen goods class; any other page lists all classes.
    if (page == 1) {
        sql += QStringLiteral(" and a.gc_sn=?");
        binds << classSn;
    }
    // When negative stock is forbidden, only goods with stock above zero are listed.
    if (negativeStockForbidden())
        sql += QStringLiteral(" and ") + aboveZeroSql(QStringLiteral("b.kc_sl"), binds);
    return sql + QStringLiteral(" order by a.g_xspl desc");
}

// Returns the last ten sale lines of the goods, newest first, each with its sale date as j_jhrq.
// When paraCustomerHistory is on or empty, only the lines of this customer are returned. The binds
// follow the placeholders: the goods first, then the customer.
QString saleHistorySql(const QString& goods, const QString& customer, QVariantList& binds) {
    binds << goods;
    QString sql = QStringLiteral("select b.ls_xsrq as j_jhrq,a.* from jxc_lsxssp a,jxc_lsxsd b "
                                 "where a.gl_djh=b.gl_djh and a.g_sn=? ");
    if (toBool(paraCustomerHistory, WhenEmpty::On)) {
        sql += QStringLiteral("and b.kh_sn=? ");
        binds << customer;
    }
    return sql + QStringLiteral("order by a.id desc limit 10");
}

// The cost fields of a line: unit cost and total cost. For example, 3 at cost 2.5 stores 7.5,
// after storedTotal's rounding.
QVariantMap saleLineExtras(double cost, double qty) {
    return {{QStringLiteral("ls_cbj"), cost},
            {QStringLiteral("ls_zcb"), storedTotal(qty * cost)},
            // '' (not null): the balancing finds the ordinary lines by t_zp=''.
            {QStringLiteral("t_zp"), QStringLiteral("")}};
}

// Prices the line at the customer's price with rate 1. Its cost is taken at the target's warehouse
// and date.
LineValues proposeSaleLine(const QString& goods, double qty, const DocTarget& target) {
    LineValues line;
    line.goods = goods;
    line.price = customerPrice(target.party, goods).toDouble();
    line.qty = qty;
    line.rate = 1;
    line.amount = lineAmount(line.price, qty);
    line.extra = saleLineExtras(costPriceAt(goods, target.warehouse, target.date), qty);
    // A barcode's line keeps its price in ls_zhje; the picker's copy puts its amount there.
    line.extra.insert(QStringLiteral("ls_zhje"), line.price);
    return line;
}

// The kit's components must pass approveKitComponents first; a refusal returns nullopt and changes
// nothing.
std::optional<QString> issueSaleKit(const DocTarget& target, const KitChoice& kit, Prompt& prompt) {
    if (!approveKitComponents(kit.goods, kit.sets, prompt))
        return std::nullopt;
    QList<LineValues> lines;
    // Each component becomes a line at its sale price and quantity, with rate 1, its own cost, an
    // empty gift mark and ls_zhje 1.
    for (const KitLine& component : kitLines(kit.goods, kit.sets)) {
        LineValues line;
        line.goods = component.goods;
        line.price = component.salePrice;
        line.qty = component.qty;
        line.amount = kitAmount(component.salePrice, component.qty);
        line.rate = 1;
        line.extra = {
            {QStringLiteral("ls_cbj"), component.cost},
            {QStringLiteral("ls_zcb"), keptAmount(kitAmount(component.cost, component.qty))},
            {QStringLiteral("t_zp"), QStringLiteral("")},
            {QStringLiteral("ls_zhje"), 1}};
        lines << line;
    }
    // The component lines replace the target's own lines under the sales kind. replaceOwnLines's
    // result becomes this function's result.
    return replaceOwnLines(spxsKind(), target, lines);
}

QString saleKitNote(const KitChoice& kit) {
    return kitNote(kit.name, kit.sets, QStringLiteral(" 配料出库。"));
}

// Adds the sale's own values to the common input under the keys saleHeader, balanceSale and
// saleSaveGuards read.
SaveInput saleSaveInput(SaveInput common, double due, double received, int settleMode) {
    common.values.insert(kDue, due);
    common.values.insert(kReceived, received);
    common.values.insert(kSettle, settleMode);
    return common;
}

// The due amount sums ls_zje over every operator's lines under the number, leaving out the
// discount goods' lines that balancing adds. dueOfLines then finishes the value.
SaleTotals saleTotals(const QString& number, double typedReceived) {
    SaleTotals t;
    t.due = dueOfLines(getScalar(QStringLiteral("select sum(ls_zje) from jxc_lsxssp where g_sn<>? "
                                                "and gl_djh=?"),
                                 {kDiscountGoods, number})
                           .toDouble());
    // With paraSalesPaidDefault off, the received amount follows the due. When it is on or empty,
    // the typed amount is kept. For example, a due of 120 typed as 100 gives 120 when off, 100
    // otherwise.
    t.received = !toBool(paraSalesPaidDefault, WhenEmpty::On) ? t.due : typedReceived;
    return t;
}

bool saleSaveGuards(const SaveInput& input, Prompt& prompt) {
    // The order is: the balance check, then goods without a stock row, then short goods, then the
    // prepayment. The first refusal stops the save.
    if (!balanceFits(saleSpreadColumns(), input.number, input.values.value(kSettle).toInt(),
                     input.values.value(kDue).toDouble(),
                     paidAmount(input.values.value(kReceived).toDouble()), prompt, operatorName))
        return false;
    const QString question = QStringLiteral("\r\n\r\n销售将会出现负库存，是否继续？");
    const QString refusal = QStringLiteral("\r\n\r\n不能销售。");
    const auto named = [](const QStringList& goods) {
        return QStringLiteral("当前仓库中商品") +
               namedGoods(goods, QStringLiteral("‘"), QStringLiteral("’"));
    };
    // The goods of the operator's lines without a stock row in the warehouse, in line order
    // (a gift line's name ends in "(赠品)").
    QStringList missing;
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral("select g.g_name||coalesce(b.t_zp,'') from jxc_lsxssp b,"
                                      "jxc_goods g where g.g_sn=b.g_sn and b.gl_djh=? and "
                                      "b.a_name=? and not exists (select 1 from jxc_kcsp k where "
                                      "k.ck_sn=? and k.g_sn=b.g_sn) order by b.id"),
                       {input.number, operatorName, input.warehouse}))
        if (const QString name = r.value(0).toString(); !missing.contains(name))
            missing << name;
    // A missing stock row is refused when negative stock is forbidden; otherwise the user is asked
    // whether to continue.
    if (!missing.isEmpty()) {
        if (negativeStockForbidden()) {
            prompt.inform(named(missing) + QStringLiteral("库存不足，") + refusal);
            return false;
        }
        if (!prompt.ask(named(missing) + QStringLiteral("不存在，") + question))
            return false;
    }
    // The goods whose quantity under the number (every operator's lines, gifts included)
    // exceeds their stock in the warehouse, both rounded to the quantity decimals.
    QStringList shortGoods;
    // Only goods with a stock row in the warehouse take part here; those without one were handled
    // above. Both sides are rounded first, so 3.004 against 3.00 at two decimals is not short.
    for (const QSqlRecord& r :
         selectRecords(QStringLiteral(
                           "select c.g_name from (select g_sn,sum(ls_sl) as kcsl from jxc_lsxssp "
                           "where gl_djh=? group by g_sn) a,jxc_kcsp b,jxc_goods c where "
                           "a.g_sn=b.g_sn and a.g_sn=c.g_sn and jround(a.kcsl,?)>jround(b.kc_sl,?) "
                           "and b.ck_sn=? order by a.g_sn"),
                       {input.number, qtyDecimals, qtyDecimals, input.warehouse}))
        shortGoods << r.value(0).toString();
    if (!shortGoods.isEmpty()) {
        const QString head = named(shortGoods) + QStringLiteral("库存不足，");
        if (negativeStockForbidden()) {
            prompt.inform(head + refusal);
            return false;
        }
        if (!prompt.ask(head + question))
            return false;
    }
    // The prepayment must cover due minus the received amount as given, for settlement mode 1 with
    // the warning on.
    if (input.values.value(kSettle).toInt() == 1 && toBool(paraPrepayWarning))
        return prepaymentCovers(
            input.party,
            input.values.value(kDue).toDouble() - input.values.value(kReceived).toDouble(), prompt);
    return true;
}

// The customer's balance up to the far end date, negated. For example, a balance of -150 is a
// prepayment of 150.
double customerPrepayment(const QString& customer) {
    return -balanceBefore(customer, QStringLiteral("kh"), QStringLiteral("0"),
                          QStringLiteral("9999-12-31"))
                .toDouble();
}

// Enough prepayment passes silently; otherwise the user is asked. For example, a prepayment of 50
// against 80 owed leaves -30, so the question shows 50.
bool prepaymentCovers(const QString& customer, double owed, Prompt& prompt) {
    const double prepayment = customerPrepayment(customer);
    if (roundTo(prepayment - owed, amountDecimals) >= 0)
        return true;
    return prompt.ask(QStringLiteral("该客户当前的预付款余额为：") +
                      numberText(roundTo(prepayment, amountDecimals)) +
                      QStringLiteral("，\r\n\r\n不足以支付本单的金额。\r\n\r\n继续保存吗？"));
}

// Audits inside one transaction. The callback approves stock first and, only if that passes, the
// prepayment against the stored received amount. The result of auditDocument is committed and
// returned.
QString checkSale(qint64 headerId, Prompt& prompt) {
    Transaction tx;
    const QString posted = auditDocument(
        QStringLiteral("XS"), headerId, [&prompt](const QString& number, const QSqlRecord& header) {
            return approveStock(number, header.value(QStringLiteral("ck_sn")).toString(), prompt) &&
                   approvePrepayment(header, header.value(QStringLiteral("ls_sfje")).toDouble(),
                                     prompt);
        });
    tx.commit();
    return posted;
}

// Audits one pending sale with the received amount, settlement mode and note chosen in the audit
// dialog. It returns the sale's number once posted, or an empty string if it stops. Every stop
// before the final commit returns without committing.
QString auditSale(qint64 headerId, const SaleAudit& values, Prompt& prompt) {
    const auto chosen = selectRecords(
        QStringLiteral("select ck_sn,ls_xsrq,ls_yfje from jxc_lsxsd where id=?"), {headerId});
    // A header that no longer exists stops the audit before any transaction starts.
    if (chosen.isEmpty())
        return QString();
    const QString warehouse = chosen.first().value(0).toString();
    // Only the date part of ls_xsrq, the first ten characters, goes to canAudit.
    const QString date = chosen.first().value(1).toString().left(10);
    const double due = chosen.first().value(2).toDouble();

    Transaction tx;
    const QString number = resolveDocNoClashFor(QStringLiteral("XS"), headerId);
    if (number.isEmpty())
        return QString();
    // The note is trimmed, passed through sanitizeTextLight and cut to 100 characters.
    const QString note = sanitizeTextLight(values.note.trimmed()).left(100);
    const QString verdict = canAudit(number, date);
    if (verdict != u"ok") {
        prompt.inform(verdict);
        return QString(); // the guard rolls the repair back: nothing changes
    }
    const double received = paidAmount(values.received);
    if (!balanceFits(saleSpreadColumns(), number, values.settleMode, due, received, prompt))
        return QString();
    if (!approveStock(number, warehouse, prompt))
        return QString();
    // If any row under the number is audited, it comes first; otherwise the row with the lowest id
    // does.
    const auto rows = selectRecords(QStringLiteral("select * from jxc_lsxsd where gl_djh=? "
                                                   "order by ls_status desc,id limit 1"),
                                    {number});
    const auto deleteCopies = [&] {
        posting::deletePendingCopies(QStringLiteral("jxc_lsxsd"), QStringLiteral("ls_status"),
                                     number, rows.first().value(QStringLiteral("id")));
    };
    if (rows.isEmpty())
        return QString();
    if (rows.first().value(QStringLiteral("ls_status")).toInt() == 1) {
        deleteCopies(); // audited by another operator meanwhile
        tx.commit();
        return QString();
    }
    if (!approvePrepayment(rows.first(), received, prompt))
        return QString();
    double storedDue = due;
    double discount = 0;
    // Mode 0 records the difference as a discount. For example, due 100 and received 95 store a
    // discount of 5 and a due of 100. With paraBalanceMode "0" they store a due of 95 and no
    // discount.
    if (values.settleMode == 0) {
        discount = roundTo(due - received, kStoredDecimals);
        if (paraBalanceMode == u"0") {
            storedDue = received;
            discount = 0;
        }
    }
    // The status and number conditions keep the update from touching a row that is already audited
    // or renumbered. No row updated means nothing is committed.
    if (execSql(QStringLiteral("update jxc_lsxsd set ls_sfje=?,ls_yhje=?,ls_yfje=?,ls_jsfs=?,"
                               "ls_status=1,ls_checker=?,ls_chkrq=?,ls_note=? where id=? and "
                               "ls_status=0 and gl_djh=?"),
                {received, discount, storedDue, values.settleMode, operatorName, todayText(), note,
                 headerId, number}) == 0)
        return QString();
    deleteCopies();
    // What the dialog settles replaces what the save balanced: a discount line of the save
    // goes, and only a difference left to pay in full is balanced again.
    execSql(QStringLiteral("delete from jxc_lsxssp where g_sn=? and gl_djh=?"),
            {kDiscountGoods, number});
    if (values.settleMode == 0 && !sameAt(received, due, amountDecimals))
        balanceDiscount(saleSpreadColumns(), number, received, due);
    // The sale is posted only after its header and lines are final, and in the same transaction.
    postSale(number);
    tx.commit();
    return number;
}

void updateSaleHeader(const QString& number) {
    // Recomputes the pending header's amounts with paraSalesPaidDefault, which is read here
    // without an empty default.
    recomputePendingAmounts(spxsKind(), number, toBool(paraSalesPaidDefault));
}

QString pendingSalesSql(const QString& customerText, const QString& docText, QVariantList& binds) {
    // Lists pending sales (ls_status 0) with customer, warehouse and handler names. wfje is due
    // minus received minus discount.
    QString sql = QStringLiteral("select a.*,b.kh_name,a.ls_yfje-a.ls_sfje-a.ls_yhje as wfje,"
                                 "c.ck_name,d.u_name from jxc_lsxsd a,jxc_khxx b,jxc_ckxx c,"
                                 "jxc_user d where a.kh_sn=b.kh_sn and a.ck_sn=c.ck_sn and "
                                 "a.u_sn=d.u_sn and a.ls_status=0 ");
    // warehouseBinding's condition on the warehouse alias c comes before the customer and text
    // conditions, so its binds come first.
    sql += warehouseBinding(QStringLiteral("c"), binds);
    sql += QStringLiteral(" and ") + customerLike(QStringLiteral("b"), customerText, binds);
    // The document text is matched against both the number and the note.
    sql +=
        QStringLiteral(" and ") + anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.ls_note")},
                                          likePattern(docText), binds);
    return sql + QStringLiteral(" order by a.gl_djh,a.id");
}

namespace {

// The 明细表's columns beyond the ledger row's: the profit and the profit rate.
const QString kSaleDetailColumns = QStringLiteral(
    ",a.gl_lr as lr,case when a.gl_zje<>0 then a.gl_lr*100.00/a.gl_zje else 0 end as lrl");

} // namespace

QString saleQuerySql(DocView view, const QString& customerText, const QString& from,
                     const QString& to, QVariantList& binds) {
    switch (view) {
    // Lists the audited sales in the period, newest first, with the same wfje as the pending list.
    // The binds are the warehouse binding's, then from and to, then the customer's.
    case DocView::Documents: {
        QString sql = QStringLiteral(
            "select a.id,a.gl_djh as djh,a.kh_sn,a.ck_sn,a.ls_xsrq as rq,a.ls_yfje as yfje,"
            "a.ls_sfje as sfje,(a.ls_yfje-a.ls_sfje-a.ls_yhje) as wfje,a.ls_yhje as yhje,"
            "'商品销售付款' as fktype,a.ls_note as dnote,a.a_name,b.kh_name,b.kh_jm,'1' as dsort,"
            "a.ls_checker,a.ls_chkrq,c.ck_name,d.u_name from jxc_lsxsd a,jxc_khxx b,jxc_ckxx c,"
            "jxc_user d where a.kh_sn=b.kh_sn and a.ls_status=1 and a.ck_sn=c.ck_sn and "
            "a.u_sn=d.u_sn ");
        sql += warehouseBinding(QStringLiteral("c"), binds);
        sql += QStringLiteral(" and a.ls_xsrq>=? and a.ls_xsrq<=? and ");
        binds << from << to;
        sql += customerLike(QStringLiteral("b"), customerText, binds);
        return sql + QStringLiteral(" order by a.ls_xsrq desc,a.gl_djh desc");
    }
    // The summary and details views read the "xs" ledger for the customers that matchingCustomers
    // finds. Details also selects profit and profit rate.
    case DocView::Summary:
        return ledgerSummarySql(QStringLiteral("xs"), matchingCustomers(customerText), from, to,
                                binds);
    case DocView::Details:
        return ledgerDetailsSql(QStringLiteral("xs"), matchingCustomers(customerText), from, to,
                                binds, kSaleDetailColumns);
    }
    // Reached only for a DocView value not handled above.
    return QString();
}

QString saleCountingSql(DocView view, const QString& customerText, const QString& from,
                        const QString& to, QVariantList& binds) {
    // Only the summary and details views have a counting query; for any other view the result is
    // empty.
    if (view == DocView::Summary)
        return ledgerSummaryCountingSql(QStringLiteral("xs"), matchingCustomers(customerText), from,
                                        to, binds);
    if (view != DocView::Details)
        return {};
    return ledgerDetailsCountingSql(QStringLiteral("xs"), matchingCustomers(customerText), from, to,
                                    binds, kSaleDetailColumns);
}

QString saleGoodsLedgerSql(const QString& goods, const QString& customerText, const QString& from,
                           const QString& to, QVariantList& binds) {
    // Lists one goods's "xs" ledger rows in the period, in ledger order. The binds are goods, from
    // and to, then the warehouse's and the customer's.
    QString sql = QStringLiteral("select a.*,d.ck_name from jxc_goodslist a,jxc_khxx b,jxc_ckxx d "
                                 "where a.ghs_sn=b.kh_sn and a.ck_sn=d.ck_sn and "
                                 "a.gl_flag='xs' and a.g_sn=? and a.gl_kdrq>=? and "
                                 "a.gl_kdrq<=? ");
    binds << goods << from << to;
    sql += warehouseBinding(QStringLiteral("d"), binds);
    sql += QStringLiteral(" and ") + customerLike(QStringLiteral("b"), customerText, binds);
    return sql + QStringLiteral(" order by a.id");
}

HeaderEditVerdict checkSaleHeaderEdit(const HeaderEditInput& input, Prompt& prompt) {
    // Unlike the purchase return's, the sale's dialog stays open after a refused stock check.
    const HeaderEditVerdict verdict = checkHeaderEditWarehouse(QStringLiteral("jxc_lsxssp"), input,
                                                               false, QStringLiteral("XS"), prompt);
    // A verdict of Close is turned into StayOpen; any other verdict passes unchanged.
    return verdict == HeaderEditVerdict::Close ? HeaderEditVerdict::StayOpen : verdict;
}

QString salePickerGoodsSql(int page, const QString& warehouse, const QString& customer,
                           bool customersGoods, bool warehouseGoods, const QString& classSn,
                           QVariantList& binds) {
    QString sql;
    // When negative stock is allowed, stock may be missing and counts as 0. The inner join keeps
    // only goods with a stock row in the warehouse; the left join keeps all goods.
    if (toBool(paraAllowNegativeStock)) {
        const QString join =
            warehouseGoods ? QStringLiteral("inner join") : QStringLiteral("left outer join");
        // "Customer's goods" means goods on any audited sale to this customer, in any warehouse in
        // this branch.
        if (customersGoods) {
            sql = QStringLiteral("select a.*,coalesce(b.kc_sl,0) as kc_sl from (select m.* from "
                                 "jxc_goods m inner join (select distinct x.g_sn from "
                                 "jxc_lsxssp x,jxc_lsxsd y where x.gl_djh=y.gl_djh and "
                                 "y.ls_status=1 and y.kh_sn=?) n on m.g_sn=n.g_sn) a ");
            binds << customer;
        } else {
            sql = QStringLiteral("select a.*,coalesce(b.kc_sl,0) as kc_sl from jxc_goods a ");
        }
        sql += join + QStringLiteral(" (select g_sn,kc_sl from jxc_kcsp where ck_sn=?) b on "
                                     "a.g_sn=b.g_sn where a.g_jy=0 and a.g_sn<>'00000000'");
        binds << warehouse;
    } else if (customersGoods) {
        sql = QStringLiteral("select a.*,b.kc_sl from jxc_goods a,(select distinct x.g_sn from "
                             "jxc_lsxssp x,jxc_lsxsd y where x.gl_djh=y.gl_djh and "
                             "y.ls_status=1 and y.ck_sn=? and y.kh_sn=?) d,jxc_kcsp b where "
                             "a.g_sn=d.g_sn and a.g_sn=b.g_sn and a.g_jy=0 and "
                             "a.g_sn<>'00000000' and b.ck_sn=? and ");
        binds << warehouse << customer << warehouse;
        sql += aboveZeroSql(QStringLiteral("b.kc_sl"), binds);
    } else {
        sql = QStringLiteral("select a.*,b.kc_sl from jxc_goods a,jxc_kcsp b where "
                             "a.g_sn=b.g_sn and a.g_jy=0 and a.g_sn<>'00000000' and "
                             "b.ck_sn=? and ");
        binds << warehouse;
        sql += aboveZeroSql(QStringLiteral("b.kc_sl"), binds);
    }
    // Page 1 adds the class condition after every branch, so its bind comes last.
    if (page == 1) {
        sql += QStringLiteral(" and a.gc_sn=?");
        binds << classSn;
    }
    return sql + QStringLiteral(" order by a.g_xspl desc");
}

// kc_sl is the only field taken from the stock alias b; any other sort field is prefixed with the
// goods alias a.
QString salePickerSortColumn(const QString& field) {
    return field == u"kc_sl" ? QStringLiteral("b.kc_sl") : QStringLiteral("a.") + field;
}

QHash<QString, QString> unsavedSaleVariables(const UnsavedSale& sale) {
    const auto customer =
        selectRecords(QStringLiteral("select * from jxc_khxx where kh_sn=?"), {sale.customerSn});
    // An unknown customer number gives an empty record, so the customer's fields come from that
    // empty record.
    const QSqlRecord c = customer.isEmpty() ? QSqlRecord() : customer.first();
    const auto text = [&c](const char* field) {
        return variantText(c.value(QString::fromLatin1(field)));
    };
    // khqk is the customer's current balance as text. ljqkje adds this sale's unpaid part to it.
    // For example, balance 200, due 100 and received 60 give 240.
    const QString balance = currentBalance(sale.customerSn, QStringLiteral("kh"));
    // The amounts in words are built from two-decimal text. For example, 12.5 is passed as
    // "12.50".
    const auto words = [](double v) { return amountInWords(QString::number(v, 'f', 2)); };
    // An unsaved sale has no checker and no discount, so both are empty.
    return {
        {QStringLiteral("comName"), companyName},
        {QStringLiteral("comTele"), companyTele},
        {QStringLiteral("comAddress"), companyAddress},
        {QStringLiteral("khName"), sale.customerName.trimmed()},
        {QStringLiteral("khBh"), text("kh_sn")},
        {QStringLiteral("khLxr"), text("kh_lxr")},
        {QStringLiteral("khTele"), text("kh_tele")},
        {QStringLiteral("khAddress"), text("kh_address")},
        {QStringLiteral("khNote"), text("kh_note")},
        {QStringLiteral("khqk"), balance},
        {QStringLiteral("ckName"), sale.warehouseName},
        {QStringLiteral("jhDate"), sale.date},
        {QStringLiteral("Note"), sale.note},
        {QStringLiteral("uName"), sale.handlerName},
        {QStringLiteral("checker"), QString()},
        {QStringLiteral("xxyh"), QString()},
        {QStringLiteral("xxyf"), numberText(sale.due)},
        {QStringLiteral("xxsf"), numberText(sale.received)},
        {QStringLiteral("ljqkje"),
         numberText(storedNumber(balance.toDouble() + sale.due - sale.received))},
        {QStringLiteral("yf"), words(sale.due)},
        {QStringLiteral("sf"), words(sale.received)},
    };
}
