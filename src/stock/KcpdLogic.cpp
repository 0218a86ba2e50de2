/*
 * Defines the stocktake document kind and the helpers that its hooks and the audit share. makeKind
 * builds the DocKind once, behind kcpdKind's static. It connects proposeCountLine for new lines,
 * stocktakeHeader for the saved header and stocktakeSaveGuards for the date checks. Audit, unpost
 * and header-recompute hooks go to KcpdAudit, Unposting and updatePdsl. stocktakeDateRefusal and
 * countedGoodsHaveLaterBusiness serve both save and audit; countTotals and bookStock read the line
 * and stock tables.
 */
#include "stock/KcpdLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/PendingDocs.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "engine/Unposting.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "stock/KcpdAudit.h"

#include <QSqlRecord>

namespace {

// The header a save appends: the totals of every line under the number.
QVariantMap stocktakeHeader(const SaveInput& input, const QString& number) {
    // The totals cover every line under the number, including lines that other operators wrote.
    const CountTotals totals = countTotals(number);
    return {
        {QStringLiteral("pd_sl"), totals.counted},
        {QStringLiteral("kc_sl"), totals.book},
        {QStringLiteral("pd_rq"), input.date},
        {QStringLiteral("pd_note"), sanitizeText(input.note.trimmed())},
        {QStringLiteral("ck_sn"), input.warehouse},
        {QStringLiteral("u_sn"), input.handler},
    };
}

// A goods item as a new count line: its stock and cost in the warehouse now, counted as
// much as the books say.
LineValues proposeCountLine(const QString& goods, double /*qty*/, const DocTarget& target) {
    // The qty argument is ignored, and a goods item with no stock row in the warehouse gets zero
    // cost and zero book quantity.
    const BookStock book = bookStock(goods, target.warehouse);
    LineValues line;
    line.goods = goods;
    line.price = book.cost;
    // The count starts equal to the book quantity, so the line's amount is 0 until the count is
    // edited.
    line.qty = book.qty;
    line.amount = 0;
    // The book quantity rides in the extra column, which scratchColumns maps to ts_je in the
    // picker's scratch rows.
    line.extra.insert(kBookColumn, book.qty);
    return line;
}

bool stocktakeSaveGuards(const SaveInput& input, Prompt& prompt) {
    const QString refusal = stocktakeDateRefusal(input.number, input.date);
    if (refusal.isEmpty())
        return true;
    prompt.inform(refusal);
    return false;
}

DocKind makeKind() {
    // The kind starts from the registered "PD" kind, and only the fields below are overridden.
    DocKind k = registeredDocKind(QStringLiteral("PD"));
    k.tag = QStringLiteral("kcpd");
    k.pendingTag = QStringLiteral("kcpd_wsh");
    k.auditRight = 2;
    k.dateRule = DateRule::Today;
    k.clearLeftoverLines = true;
    k.lockWarehouseWithLines = true;
    k.lineDelete = LineDeletePolicy::AllOfGoodsAnyone;
    k.usesCanAudit = false;
    k.copySkipsGoodsOnDocument = true;
    k.pickerAsksDuplicates = false;
    k.pickerDuplicateRefusal = QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n"
                                              "可以修改已添加商品的数量！");
    k.pickerKeepsProposedQty = true;
    k.scratchColumns = {{kBookColumn, QStringLiteral("ts_je")}};
    k.lineSelectExtra = QStringLiteral("b.pd_sl-b.kc_sl as cysl");
    k.barcode.enabled = false;
    k.lineImport = true;
    k.priceRight = PriceRight::Purchase;
    k.priceLineColumns = {QStringLiteral("pd_dj"), QStringLiteral("pd_zje")};

    DocTexts& t = k.texts;
    t.caption = QStringLiteral("库存盘点");
    t.documentName = QStringLiteral("库存盘点单");
    t.entryTab = QStringLiteral("库存盘点单");
    t.pendingTab = QStringLiteral("待审核盘点单");
    t.queryTab = QStringLiteral("库存盘点查询");
    t.logName = QStringLiteral("库存盘点单");
    t.saveLog = QStringLiteral("增加库存盘点单");
    t.saveAuditQuestion = QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                         "保存后如果有问题可以在“库存盘点查询”功能中取消审核！");
    t.savePendingQuestion =
        QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，"
                       "可以在“待审核\r\n\r\n单据”面板中，进行修改及审核操作！");
    t.unauditOnlyDocs = QStringLiteral("取消审核操作只能在“单据表”进行。");
    t.pendingExplanation = QStringLiteral("“待审核”的盘点单只有变成“已审核”状态后，"
                                          "才会使库存量发生变化。“已审核”状态的单"
                                          "据不允许再修改，“待审核”的单据允许修改");
    t.pickerCaption = QStringLiteral("盘点商品添加");
    t.lineDialogCaption = QStringLiteral("盘点商品设置");

    k.proposeLine = proposeCountLine;
    k.headerValues = stocktakeHeader;
    k.saveGuards = stocktakeSaveGuards;
    // This audit hook returns the posted number, or '' when the row is gone or the stocktake is
    // not pending.
    k.auditOne = [](qint64 headerId) {
        const QString number = stocktakeNumberOf(headerId);
        return !number.isEmpty() && auditPendingStocktake(number) ? number : QString();
    };
    k.unpost = [](const QString& number, Prompt& prompt) {
        return unpostStocktake(number, prompt);
    };
    k.recomputePendingHeader = updatePdsl;
    k.auditAll = auditAllStocktakes;
    return k;
}

} // namespace

const DocKind& kcpdKind() {
    // A function-local static builds the kind on first use and returns the same instance
    // afterwards.
    static const DocKind kind = makeKind();
    return kind;
}

double countAmount(double cost, double counted, double book) {
    // lineAmount receives the difference: with cost 3, count 7 and book 10 it gets (3, −3), which
    // gives −9 before line rounding.
    return lineAmount(cost, counted - book);
}

QString stocktakeDateRefusal(const QString& number, const QString& date) {
    // Dates are compared as "yyyy-MM-dd" text, so any other stocktake dated strictly later, in any
    // warehouse and of any status, refuses the save.
    if (!getScalar(QStringLiteral("select pd_rq from jxc_kcpd where pd_rq>? and gl_djh<>? "
                                  "limit 1"),
                   {date, number})
             .isEmpty())
        return QStringLiteral("在【") + date +
               QStringLiteral("】日期之后已有盘点单，不能再次盘点！");
    if (countedGoodsHaveLaterBusiness(number, date))
        return QStringLiteral("在【") + date +
               QStringLiteral("】日期之后盘点的商品已发生业务，不能盘点！");
    return QString();
}

bool countedGoodsHaveLaterBusiness(const QString& number, const QString& date) {
    // Binding "D 23:59:59" makes rows dated D, with or without a time, not later, while a row
    // dated the next day is; rows with an empty gl_djh are skipped.
    return !getScalar(QStringLiteral("select gl_kdrq from jxc_goodslist where gl_djh<>'' and "
                                     "gl_kdrq>? and g_sn in (select g_sn from jxc_kcpdsp where "
                                     "gl_djh=?) limit 1"),
                      {date + QStringLiteral(" 23:59:59"), number})
                .isEmpty();
}

CountTotals countTotals(const QString& number) {
    const auto rows =
        selectRecords(QStringLiteral("select coalesce(sum(pd_sl),0),coalesce(sum(kc_sl),0) from "
                                     "jxc_kcpdsp where gl_djh=?"),
                      {number});
    CountTotals totals;
    if (!rows.isEmpty()) {
        totals.counted = roundTo(rows.first().value(0).toDouble(), qtyDecimals);
        totals.book = roundTo(rows.first().value(1).toDouble(), qtyDecimals);
    }
    return totals;
}

void updatePdsl(const QString& number) {
    Transaction tx;
    const CountTotals totals = countTotals(number);
    // Only pending headers are updated, so an audited stocktake keeps the totals it was posted
    // with.
    execSql(QStringLiteral("update jxc_kcpd set pd_sl=?,kc_sl=? where gl_djh=? and pd_status=0"),
            {totals.counted, totals.book, number});
    tx.commit();
}

BookStock bookStock(const QString& goods, const QString& warehouse) {
    // When several stock rows match, the one with the lowest id is used; NULL quantity or cost
    // reads as 0.
    const auto rows = selectRecords(
        QStringLiteral("select coalesce(kc_sl,0),coalesce(kc_cbj,0) from jxc_kcsp where g_sn=? "
                       "and ck_sn=? order by id limit 1"),
        {goods, warehouse});
    if (rows.isEmpty())
        return {};
    return {true, rows.first().value(0).toDouble(), rows.first().value(1).toDouble()};
}
