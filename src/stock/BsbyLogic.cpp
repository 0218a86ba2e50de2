/*
 * Defines the loss (BS) and overflow (BY) document kinds and their rules. makeKind builds each
 * kind's columns, texts and callbacks from the prefix bs or by, and bsKind and byKind keep one
 * instance of each. Saving runs approveLossStock. Auditing a pending number goes through
 * checkLossOrOverflow, which checks the header's status and the stock, then marks the header
 * audited and posts it inside one transaction. The remaining functions build the SQL of the
 * pending list, the query tab's three views and the picker's goods, appending bind values in
 * placeholder order.
 */
#include "stock/BsbyLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/PendingDocs.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/LossPosting.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/TextUtils.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

namespace {

const QString kAuditOneQuestion = QStringLiteral("您确定要审核当前选中的单据吗！");
const QString kAuditAllQuestion =
    QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n"
                   "（如需审核某个单据，请按右键！）");
// The note of the losses a stocktake's difference was booked as.
const QString kStocktakeLossNote = QStringLiteral("盘点库存报损");

// A goods item as a new line: the warehouse's cost of it now.
LineValues proposeLossLine(const QString& goods, double qty, const DocTarget& target) {
    LineValues line;
    line.goods = goods;
    line.qty = qty;
    // Takes the first stock row by id for the goods item in the warehouse. A missing row gives
    // cost 0, and a null kc_cbj also gives 0 through coalesce.
    const auto rows =
        selectRecords(QStringLiteral("select coalesce(kc_cbj,0) from jxc_kcsp where g_sn=? and "
                                     "ck_sn=? order by id limit 1"),
                      {goods, target.warehouse});
    line.price = rows.isEmpty() ? 0 : rows.first().value(0).toDouble();
    // The amount is cost times quantity rounded to 2 places; a cost of 1.333 and a quantity of 3
    // give 3.999, kept as 4.00.
    line.amount = lossLineAmount(line.price, qty);
    return line;
}

DocKind makeKind(bool overflow) {
    const QString p = overflow ? QStringLiteral("by") : QStringLiteral("bs");
    const QString word = overflow ? QStringLiteral("报溢") : QStringLiteral("报损");
    // Starts from the registered BS or BY kind and overrides its behaviour; p builds the prefixed
    // names, such as by_note for an overflow's line note.
    DocKind k = registeredDocKind(p.toUpper());
    k.tag = QStringLiteral("bsby");
    k.pendingTag = QStringLiteral("bsby_sh");
    k.lineNoteColumn = p + QStringLiteral("_note");
    k.sign = overflow ? 1 : -1;
    k.pendingLinesAtCost = !overflow;
    k.auditRight = 8;
    k.dateRule = DateRule::Today;
    k.lockWarehouseWithLines = true;
    k.barcode.enabled = false;
    k.pickerAsksDuplicates = false;
    k.priceRight = PriceRight::Purchase;
    // Aliases the prefixed line columns to the generic sl, dj, zje and dnote that the grids use,
    // and adds the goods class name looked up from the goods' gc_sn.
    k.lineSelectExtra = QStringLiteral("b.%1_sl as sl,b.%1_dj as dj,b.%1_zje as zje,"
                                       "b.%1_note as dnote,(select c.gc_name from "
                                       "jxc_goodsclass c where c.gc_sn=g.gc_sn) as gc_name")
                            .arg(p);
    k.priceLineColumns = {QStringLiteral("dj"), QStringLiteral("zje")};
    k.requiredFields = {{RequiredField::Handler, QStringLiteral("请选择经办人！")},
                        {RequiredField::Warehouse, QStringLiteral("请选择仓库！")}};

    DocTexts& t = k.texts;
    t.caption = QStringLiteral("商品报损/报溢");
    t.entryTab = QStringLiteral("报损/报溢");
    t.pendingTab = QStringLiteral("报损/报溢审核");
    t.queryTab = QStringLiteral("报损/报溢查询");
    t.documentName = QStringLiteral("商品") + word + QStringLiteral("单");
    t.logName = t.documentName;
    t.noLines = QStringLiteral("请选择商品！");
    t.saveAuditQuestion = QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                         "保存后如果有问题可以取消审核！");
    t.savePendingQuestion =
        QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的报损"
                       "报溢单，可以在“待审核报损\r\n\r\n报溢单”面板中，进行修改及审核操作！");
    t.unauditOnlyDocs = QStringLiteral("取消审核操作只能在“单据表”进行。");
    t.pendingExplanation = QStringLiteral("“待审核”的报损报溢单只有变成“已审核”状态后，"
                                          "才能使库存量、账务等信息发生变化。“已审核”状态"
                                          "的单据不允许再修改，“待审核”的允许修改。");
    t.pickerCaption = QStringLiteral("增加商品(商品") + word + QStringLiteral(")");
    t.lineDialogCaption = QStringLiteral("商品信息(商品") + word + QStringLiteral(")");
    t.pickerCloseQuestion = QStringLiteral("所选商品还未保存，是否保存？");

    k.proposeLine = proposeLossLine;
    // The header's date column differs by kind: by_byrq for an overflow, bs_bsrq for a loss. The
    // note is trimmed.
    k.headerValues = [p](const SaveInput& input, const QString& /*number*/) {
        return QVariantMap{
            {QStringLiteral("ck_sn"), input.warehouse},
            {p == u"by" ? QStringLiteral("by_byrq") : QStringLiteral("bs_bsrq"), input.date},
            {p + QStringLiteral("_note"), input.note.trimmed()},
            {QStringLiteral("u_sn"), input.handler},
        };
    };
    k.saveGuards = [](const SaveInput& input, Prompt& prompt) {
        // The save is refused, or asked about, according to the stock message for the document's
        // number and warehouse.
        return approveLossStock(input.number, input.warehouse, prompt);
    };
    // prefix is captured by value because the lambda outlives the local k, which is returned by
    // copy. An empty result means the number could not be resolved or the audit did not go
    // through.
    k.auditOne = [prefix = k.prefix](qint64 headerId) {
        // A number shared with another operator's document is repaired first.
        const QString number = resolveDocNoClashFor(prefix, headerId);
        return !number.isEmpty() && checkLossOrOverflow(number, appPrompt()) ? number : QString();
    };
    k.auditAll = auditAllLosses;
    // overflow is captured so that each kind's unpost calls its own reversal.
    k.unpost = [overflow](const QString& number, Prompt& prompt) {
        return overflow ? unpostOverflow(number, prompt) : unpostLoss(number, prompt);
    };
    return k;
}

// A pending document's warehouse, '' when the number has no pending header.
QString pendingWarehouse(const DocKind& kind, const QString& number) {
    // In this file status 0 is treated as pending and 1 as audited; the first pending header by id
    // wins.
    return getScalar(QStringLiteral("select ck_sn from %1 where gl_djh=? and %2=0 order by id "
                                    "limit 1")
                         .arg(kind.headerTable, kind.statusColumn),
                     {number});
}

// The warehouses the operator is bound to (on the warehouse row z), the period on the
// header's date column and the advanced query's warehouse and handler (on the header h).
QString periodFilters(const QString& z, const QString& h, const QString& date, const QString& from,
                      const QString& to, const LossQueryFilter& filter, QVariantList& binds) {
    // warehouseBinding comes first, so its binds precede those of the period.
    QString sql = warehouseBinding(z, binds);
    // Both period bounds are inclusive and are compared as the texts given.
    sql += QStringLiteral(" and %1.%2>=? and %1.%2<=?").arg(h, date);
    binds << from << to;
    // An empty warehouse or handler in the filter adds no condition.
    if (!filter.warehouse.isEmpty()) {
        sql += QStringLiteral(" and %1.ck_sn=?").arg(h);
        binds << filter.warehouse;
    }
    if (!filter.handler.isEmpty()) {
        sql += QStringLiteral(" and %1.u_sn=?").arg(h);
        binds << filter.handler;
    }
    return sql;
}

// The audited lines of the period with their documents (明细表); of one goods item when
// goods is given (the 汇总表's detail), newest first.
QString periodLinesSql(bool overflow, const QString& goods, const QString& from, const QString& to,
                       const LossQueryFilter& filter, QVariantList& binds) {
    const QString p = overflow ? QStringLiteral("by") : QStringLiteral("bs");
    const QString date = overflow ? QStringLiteral("by_byrq") : QStringLiteral("bs_bsrq");
    // %1 is the prefix and %2 the date column; only audited headers are listed.
    QString sql = QStringLiteral("select a.id as hid,a.%2 as rq,a.gl_djh,a.a_name,b.id,b.g_sn,"
                                 "b.%1_sl as sl,b.%1_note as dnote,c.g_name,d.ck_name,"
                                 "e.u_name,a.%1_checker as checker,a.%1_chkrq as chkrq,"
                                 "b.%1_dj as dj,b.%1_zje as zje from jxc_%1d a join "
                                 "jxc_%1sp b on a.gl_djh=b.gl_djh join jxc_goods c on "
                                 "b.g_sn=c.g_sn left join jxc_ckxx d on a.ck_sn=d.ck_sn "
                                 "left join jxc_user e on a.u_sn=e.u_sn where a.%1_status=1")
                      .arg(p, date);
    sql += periodFilters(QStringLiteral("d"), QStringLiteral("a"), date, from, to, filter, binds);
    // Without a goods item the lines are sorted by number descending, then by line id ascending;
    // for one goods item the line ids also descend.
    if (goods.isEmpty())
        return sql + QStringLiteral(" order by a.gl_djh desc,b.id");
    binds << goods;
    return sql + QStringLiteral(" and b.g_sn=? order by a.gl_djh desc,b.id desc");
}

} // namespace

const DocKind& bsKind() {
    // A function-local static, built once on the first call; its fixed address is what TF_Bsby
    // compares to tell the kinds apart.
    static const DocKind kind = makeKind(false);
    return kind;
}

const DocKind& byKind() {
    static const DocKind kind = makeKind(true);
    return kind;
}

bool isOverflow(const QString& number) {
    // Only the first two characters count, without regard to case, so by001 and BY001 are
    // overflows; an empty or one-character number is a loss.
    return number.left(2).compare(QStringLiteral("BY"), Qt::CaseInsensitive) == 0;
}

const DocKind& bsbyKind(const QString& number) {
    return isOverflow(number) ? byKind() : bsKind();
}

double lossLineAmount(double cost, double qty) {
    // 2.5 times 3 gives 7.5, kept as 7.50.
    return roundTo(cost * qty, 2);
}

bool approveLossStock(const QString& number, const QString& warehouse, Prompt& prompt) {
    // An empty message means the stock allows the document. Otherwise paraAllowNegativeStock turns
    // the message into a question the operator may accept; without it, the message is shown and
    // the save is refused.
    const QString message = lossStockMessage(number, warehouse, isOverflow(number));
    if (message.isEmpty())
        return true;
    if (toBool(paraAllowNegativeStock))
        return prompt.ask(message);
    prompt.inform(message);
    return false;
}

bool checkLossOrOverflow(const QString& number, Prompt& prompt) {
    const DocKind& k = bsbyKind(number);
    const QString warehouse = pendingWarehouse(k, number);
    // Fails when the number has no pending header, or when a header with the same number is
    // already audited.
    if (warehouse.isEmpty() ||
        !getScalar(QStringLiteral("select id from %1 where gl_djh=? and %2=1 limit 1")
                       .arg(k.headerTable, k.statusColumn),
                   {number})
             .isEmpty())
        return false;
    // The stock check runs before the transaction, so a refusal opens none.
    if (!approveLossStock(number, warehouse, prompt))
        return false;
    Transaction tx;
    // The header id is read again inside the transaction, so an audit that happened since the
    // checks above leaves none to find.
    const qint64 headerId =
        getScalar(QStringLiteral("select id from %1 where gl_djh=? and %2=0 order by id limit 1")
                      .arg(k.headerTable, k.statusColumn),
                  {number})
            .toLongLong();
    if (headerId == 0) { // audited meanwhile
        tx.commit();
        return false;
    }
    // Marks the header audited with the operator and today's date, removes the number's other
    // pending copies, then posts by kind. All of this commits together.
    execSql(QStringLiteral("update %1 set %2=1,%3=?,%4=? where id=?")
                .arg(k.headerTable, k.statusColumn, k.checkerColumn, k.checkDateColumn),
            {operatorName, todayText(), headerId});
    posting::deletePendingCopies(k.headerTable, k.statusColumn, number, headerId);
    if (isOverflow(number))
        postOverflow(number);
    else
        postLoss(number);
    tx.commit();
    return true;
}

bool auditPendingLoss(const QString& number, Prompt& prompt) {
    // Kind-specific wrappers: a number of the other kind is refused without touching the database.
    return !isOverflow(number) && checkLossOrOverflow(number, prompt);
}

bool auditPendingOverflow(const QString& number, Prompt& prompt) {
    return isOverflow(number) && checkLossOrOverflow(number, prompt);
}

namespace {

bool auditListed(const PendingDoc& doc, Prompt& prompt) {
    // Repairs a number clash first and stops on an empty result.
    const QString number = resolveDocNoClashFor(bsbyKind(doc.number).prefix, doc.headerId);
    if (number.isEmpty())
        return false;
    // canAudit gets the resolved number and the first ten characters of the listed date; any
    // verdict other than ok is shown and stops the audit.
    const QString verdict = canAudit(number, doc.date.left(10));
    if (verdict != u"ok") {
        prompt.inform(verdict);
        return false;
    }
    return checkLossOrOverflow(number, prompt);
}

} // namespace

bool auditOneLoss(const PendingDoc& doc, Prompt& prompt) {
    // A negative answer skips the audit entirely.
    return prompt.ask(kAuditOneQuestion) && auditListed(doc, prompt);
}

int auditAllLosses(const QList<PendingDoc>& docs, Prompt& prompt) {
    // An empty list asks nothing and returns 0. One question covers the whole list; each document
    // is then audited on its own, so a failure does not stop the rest. The count of documents
    // posted is returned.
    if (docs.isEmpty() || !prompt.ask(kAuditAllQuestion))
        return 0;
    int posted = 0;
    for (const PendingDoc& doc : docs)
        if (auditListed(doc, prompt))
            ++posted;
    return posted;
}

QString pendingLossesSql(const QString& key, QVariantList& binds) {
    const QString pattern = likePattern(key);
    QString sql;
    // One branch per kind, joined by union all. Each branch supplies its own date column and a
    // blank one for the other kind's date, so both branches return the same columns. Binds are
    // appended branch by branch: the warehouse binding, then the search pattern.
    for (const bool overflow : {false, true}) {
        const QString p = overflow ? QStringLiteral("by") : QStringLiteral("bs");
        const QString date = overflow ? QStringLiteral("by_byrq") : QStringLiteral("bs_bsrq");
        if (overflow)
            sql += QStringLiteral(" union all ");
        sql += QStringLiteral("select a.id,a.gl_djh,a.gl_djh as djbh,a.%2 as rq,%3,%4,a.%1_note as "
                              "dnote,a.a_name,"
                              "b.ck_name,c.u_name,'%5' as djlx,a.ck_sn,a.u_sn from jxc_%1d a "
                              "left join jxc_ckxx b on b.ck_sn=a.ck_sn left join jxc_user c on "
                              "c.u_sn=a.u_sn where a.%1_status=0")
                   .arg(p, date,
                        overflow ? QStringLiteral("'' as bs_bsrq") : QStringLiteral("a.bs_bsrq"),
                        overflow ? QStringLiteral("a.by_byrq") : QStringLiteral("'' as by_byrq"),
                        overflow ? QStringLiteral("商品报溢") : QStringLiteral("商品报损"));
        sql += warehouseBinding(QStringLiteral("b"), binds);
        sql += QStringLiteral(" and ") +
               anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.%1_note").arg(p)}, pattern,
                       binds);
    }
    // Column 2 is gl_djh, so the merged list is sorted by document number.
    return sql + QStringLiteral(" order by 2");
}

QString lossLinesSql(bool overflow) {
    // The single placeholder is the document number.
    return QStringLiteral("select a.id,a.%1_sl as sl,a.%1_dj as dj,a.%1_zje as zje,a.%1_note as "
                          "dnote,a.gl_djh,b.g_name,b.dw_name,b.gg_name,b.color_name,a.g_sn,"
                          "c.gc_name from jxc_%1sp a join jxc_goods b on a.g_sn=b.g_sn left join "
                          "jxc_goodsclass c on b.gc_sn=c.gc_sn where a.gl_djh=? order by a.id")
        .arg(overflow ? QStringLiteral("by") : QStringLiteral("bs"));
}

QString lossQuerySql(bool overflow, DocView view, const QString& from, const QString& to,
                     const LossQueryFilter& filter, QVariantList& binds) {
    const QString p = overflow ? QStringLiteral("by") : QStringLiteral("bs");
    const QString date = overflow ? QStringLiteral("by_byrq") : QStringLiteral("bs_bsrq");
    switch (view) {
    case DocView::Documents: {
        QString sql = QStringLiteral("select a.id,a.gl_djh,a.gl_djh as djh,a.%2 as rq,a.%1_note as "
                                     "dnote,a.a_name,b.ck_name,c.u_name,a.%1_checker as checker,"
                                     "a.%1_chkrq as chkrq,a.ck_sn from jxc_%1d a left join "
                                     "jxc_ckxx b on b.ck_sn=a.ck_sn left join jxc_user c on "
                                     "c.u_sn=a.u_sn where a.%1_status=1")
                          .arg(p, date);
        sql +=
            periodFilters(QStringLiteral("b"), QStringLiteral("a"), date, from, to, filter, binds);
        return sql + QStringLiteral(" order by a.gl_djh desc");
    }
    case DocView::Summary: {
        // Sums the audited quantities per goods item in a derived table, then joins the goods for
        // names and notes.
        QString sql = QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,"
                                     "a.g_sccs,a.g_bz,b.sl from jxc_goods a,(select x.g_sn,"
                                     "sum(x.%1_sl) as sl from jxc_%1sp x join jxc_%1d y on "
                                     "x.gl_djh=y.gl_djh left join jxc_ckxx z on y.ck_sn=z.ck_sn "
                                     "where y.%1_status=1")
                          .arg(p);
        sql +=
            periodFilters(QStringLiteral("z"), QStringLiteral("y"), date, from, to, filter, binds);
        // Losses only. stocktakeOnly keeps just the losses whose note is 盘点库存报损; otherwise those
        // are excluded, and coalesce lets a null note count as not from a stocktake.
        if (!overflow) {
            sql += filter.stocktakeOnly ? QStringLiteral(" and y.bs_note=?")
                                        : QStringLiteral(" and coalesce(y.bs_note,'')<>?");
            binds << kStocktakeLossNote;
        }
        return sql + QStringLiteral(" group by x.g_sn) b where a.g_sn=b.g_sn order by b.g_sn");
    }
    case DocView::Details:
        return periodLinesSql(overflow, QString(), from, to, filter, binds);
    }
    // Reached only for a view value outside the three cases.
    return QString();
}

QString lossGoodsLinesSql(bool overflow, const QString& goods, const QString& from,
                          const QString& to, const LossQueryFilter& filter, QVariantList& binds) {
    return periodLinesSql(overflow, goods, from, to, filter, binds);
}

QString lossPickerGoodsSql(int page, const QString& warehouse, const QString& classSn,
                           QVariantList& binds) {
    // Goods with g_jy 0 that have a stock row in the warehouse.
    QString sql = QStringLiteral("select a.g_sn,a.g_jm,a.g_name,a.dw_name,a.gg_name,a.g_sptm,"
                                 "a.color_name,a.g_kc,b.kc_sl from jxc_goods a,jxc_kcsp b where "
                                 "a.g_sn=b.g_sn and a.g_jy=0 and a.g_sn<>'00000000' and "
                                 "b.ck_sn=?");
    binds << warehouse;
    // Page 1 adds the class filter, so the binds are the warehouse, then the class.
    if (page == 1) {
        sql += QStringLiteral(" and a.gc_sn=?");
        binds << classSn;
    }
    return sql + QStringLiteral(" order by a.g_sn");
}
