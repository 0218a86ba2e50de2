/*
 * Defines the purchase return document kind and the logic behind it: building the header for a
 * save, stock checks, auditing, recomputing pending headers, copying a whole receipt into a
 * return, and the SQL for the pending, query, ledger and picker grids. cgthKind builds one DocKind
 * whose callbacks the frame calls for header values, save guards, audit, unposting and pending
 * recompute. Header amounts are stored negated, and the Documents query negates them back. Due and
 * paid travel in SaveInput::values under the keys kDue and kPaid; returnSaveInput writes them, and
 * returnHeader and the save guard read them.
 */
#include "purchasing/CgthLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/PendingDocs.h"
#include "documents/WholeReturn.h"
#include "engine/AmountChecks.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/PurchasePosting.h"
#include "engine/StockQuantities.h"
#include "engine/TextUtils.h"
#include "engine/Unposting.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"
#include "purchasing/CgjhLogic.h"
#include "purchasing/PurchaseQueries.h"

#include <QSqlRecord>

namespace {

// Both names must stay the same for the writer, returnSaveInput, and the readers, returnHeader and
// the save guard.
const QString kDue = QStringLiteral("due");
const QString kPaid = QStringLiteral("paid");

// "0" and "False" forbid negative stock at the save, in the picker and the line dialog.
bool negativeStockForbidden() {
    return !toBool(paraAllowNegativeStock, WhenEmpty::On);
}

// Builds the header row of a saved return. Amounts are stored negated: a due of 150 becomes
// th_yfje -150, and th_sfje is the negated storedPaid of the paid amount. th_qk is always written
// as 0 and th_jsfs as 1, whatever the input holds.
QVariantMap returnHeader(const SaveInput& input, const QString& /*number*/) {
    const double due = input.values.value(kDue).toDouble();
    const double paid = storedPaid(input.values.value(kPaid).toDouble());
    return {
        {QStringLiteral("ghs_sn"), input.party},
        {QStringLiteral("ck_sn"), input.warehouse},
        {QStringLiteral("th_thrq"), input.date},
        {QStringLiteral("th_yfje"), -due},
        {QStringLiteral("th_sfje"), -paid},
        {QStringLiteral("u_sn"), input.handler},
        {QStringLiteral("th_note"), input.note.trimmed()},
        {QStringLiteral("th_qk"), 0},
        {QStringLiteral("th_jsfs"), 1},
    };
}

// The negative-stock verdict of the audits.
bool approveStock(const QString& number, const QString& warehouse, Prompt& prompt) {
    return approveNegativeStock(number, warehouse, QStringLiteral("CT"), prompt);
}

// Starts from the registered CT kind and the purchase defaults, then overrides them. sign -1 and
// negatedHeaderAmounts match the way returnHeader stores amounts negated.
DocKind makeKind() {
    DocKind k = registeredDocKind(QStringLiteral("CT"));
    configurePurchaseKind(k);
    k.tag = QStringLiteral("cgth");
    k.pendingTag = QStringLiteral("cgth_wsh");
    k.sign = -1;
    k.negatedHeaderAmounts = true;
    k.auditRight = 4;
    k.dateRule = DateRule::Today;
    k.lockWarehouseWithLines = true;
    k.barcode.enabled = false;
    // The picker stages goods again without asking and its transfer leaves out goods the
    // return has already; its short-stock test looks at the total stock g_kc.
    k.pickerAsksDuplicates = false;
    k.copySkipsGoodsOnDocument = true;
    // An item is short when the wanted quantity exceeds total stock after rounding to six places.
    // Wanting 5 against 3 in stock is short; wanting 5 against 4.9999999 rounds to 0 and is not
    // short. A goods item missing from jxc_goods gives empty text, which reads as 0 stock.
    k.pickerShortStock = [](const QString& goods, double wanted, const DocTarget&) {
        const double stock =
            getScalar(QStringLiteral("select g_kc from jxc_goods where g_sn=?"), {goods})
                .toDouble();
        return roundTo(wanted - stock, 6) > 0;
    };
    k.pickerShortStockAnswer = returnShortStockAnswer;

    DocTexts& t = k.texts;
    t.caption = QStringLiteral("采购退货");
    t.documentName = QStringLiteral("采购退货单");
    t.entryTab = QStringLiteral("采购退货");
    t.pendingTab = QStringLiteral("退货审核");
    t.queryTab = QStringLiteral("退货查询");
    t.logName = QStringLiteral("退货单");
    t.deleteLog = QStringLiteral("删除采购退货单：");
    t.saveAuditQuestion = QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                         "保存后如果有问题可以在“退货查询”中取消审核！");
    t.pickerCaption = QStringLiteral("增加商品(采购退货)");
    t.lineDialogCaption = QStringLiteral("商品信息(采购退货)");
    t.linePriceCaption = QStringLiteral("退货单价：");
    // Only the supplier is tested by name; an empty warehouse or handler list is refused
    // here rather than failing later.
    k.requiredFields = {{RequiredField::Party, QStringLiteral("请选择供货商！")},
                        {RequiredField::Warehouse, QStringLiteral("请选择仓库！")},
                        {RequiredField::Handler, QStringLiteral("请选择经办人！")}};

    // The line price and amount columns, and the two print variables that unsavedReturnVariables
    // fills.
    k.priceLineColumns = {QStringLiteral("th_dj"), QStringLiteral("th_zje")};
    k.priceVariables = {QStringLiteral("yf"), QStringLiteral("sf")};

    k.headerValues = returnHeader;
    // The guards run in order and stop at the first refusal, so a refused refund asks no stock
    // question.
    k.saveGuards = [](const SaveInput& input, Prompt& prompt) {
        return refundFits(input.values.value(kPaid).toDouble(), prompt) &&
               returnSaveStockGuard(input.number, input.warehouse, prompt);
    };
    k.auditOne = [](qint64 headerId) { return checkReturn(headerId, appPrompt()); };
    // Unposting is passed straight to unpostPurchaseReturn, together with the prompt.
    k.unpost = [](const QString& number, Prompt& prompt) {
        return unpostPurchaseReturn(number, prompt);
    };
    k.recomputePendingHeader = updateReturnHeader;
    k.headerEditCheck = checkReturnHeaderEdit;
    return k;
}

} // namespace

// The kind is built once, on the first call, as a function-local static; callers share it by
// reference.
const DocKind& cgthKind() {
    static const DocKind kind = makeKind();
    return kind;
}

// Takes the frame's common input by value and adds due and paid under the private keys.
SaveInput returnSaveInput(SaveInput common, double due, double paid) {
    common.values.insert(kDue, due);
    common.values.insert(kPaid, paid);
    return common;
}

// The line amounts are summed and passed through dueOfLines; with no lines, the empty SQL sum
// reads as 0 first.
double returnDue(const QString& number) {
    return dueOfLines(
        getScalar(QStringLiteral("select sum(th_zje) from jxc_thsp where gl_djh=?"), {number})
            .toDouble());
}

// Finds the first goods item whose total return quantity on this document exceeds its stock in the
// warehouse, after rounding to six places. Lines of the same goods are summed first, so two lines
// of 3 against a stock of 5 fail. Goods with no jxc_kcsp row in that warehouse do not join and are
// not reported. Returns true when nothing is short; otherwise it refuses or asks, depending on the
// parameter.
bool returnSaveStockGuard(const QString& number, const QString& warehouse, Prompt& prompt) {
    const QString name = getScalar(
        QStringLiteral("select g.g_name from (select g_sn,sum(th_sl) as sl from jxc_thsp where "
                       "gl_djh=? group by g_sn) t,jxc_kcsp k,jxc_goods g where t.g_sn=k.g_sn "
                       "and k.ck_sn=? and g.g_sn=t.g_sn and round(t.sl-k.kc_sl,6)>0 limit 1"),
        {number, warehouse});
    if (name.isEmpty())
        return true;
    const QString head = QStringLiteral("当前仓库中商品‘") + name + QStringLiteral("’库存不足，") +
                         QStringLiteral("\r\n\r\n");
    if (negativeStockForbidden()) {
        prompt.inform(head + QStringLiteral("不能退货。"));
        return false;
    }
    return prompt.ask(head + QStringLiteral("退货将会出现负库存，是否继续？"));
}

// Equal quantities pass without a prompt; only a positive rounded shortfall reaches the question.
bool returnStockAnswer(double stock, double wanted, Prompt& prompt) {
    return roundTo(wanted - stock, 6) <= 0 || returnShortStockAnswer(prompt);
}

// Refuses outright when negative stock is forbidden; otherwise the operator decides.
bool returnShortStockAnswer(Prompt& prompt) {
    if (negativeStockForbidden()) {
        prompt.inform(QStringLiteral("库存数量小于退货数量，不能退货！"));
        return false;
    }
    return prompt.ask(QStringLiteral("库存数量小于退货数量，退货后将产生负库存，继续退货吗?"));
}

// Audits one pending return inside a transaction. auditDocument calls the lambda with the number
// and the header record. The lambda negates the stored th_sfje back before refundFits checks it,
// then runs the stock approval for the header's warehouse.
QString checkReturn(qint64 headerId, Prompt& prompt) {
    Transaction tx;
    const QString posted = auditDocument(
        QStringLiteral("CT"), headerId, [&prompt](const QString& number, const QSqlRecord& header) {
            return refundFits(-header.value(QStringLiteral("th_sfje")).toDouble(), prompt) &&
                   approveStock(number, header.value(QStringLiteral("ck_sn")).toString(), prompt);
        });
    tx.commit();
    return posted;
}

// Audits with the paid amount and note from the audit dialog. The refund is checked before any
// transaction starts, and an empty result means nothing was audited.
QString auditReturn(qint64 headerId, double paid, const QString& note, Prompt& prompt) {
    if (!refundFits(paid, prompt))
        return QString();
    Transaction tx;
    // Resolves any clash of document numbers for this header first; an empty number ends the
    // audit.
    const QString number = resolveDocNoClashFor(QStringLiteral("CT"), headerId);
    if (number.isEmpty())
        return QString();
    // Ordering by th_status desc picks an audited row of this number if one exists, otherwise the
    // lowest id; that row's id is what deletePendingCopies receives.
    const auto rows = selectRecords(
        QStringLiteral("select th_status,ck_sn,id from jxc_thd where gl_djh=? order by th_status "
                       "desc,id limit 1"),
        {number});
    const auto deleteCopies = [&] {
        posting::deletePendingCopies(QStringLiteral("jxc_thd"), QStringLiteral("th_status"), number,
                                     rows.first().value(2));
    };
    if (rows.isEmpty())
        return QString();
    if (rows.first().value(0).toInt() == 1) { // audited by another operator meanwhile
        deleteCopies();
        tx.commit();
        return QString();
    }
    if (!approveStock(number, rows.first().value(1).toString(), prompt))
        return QString(); // the guard rolls the repair back: nothing changes
    // The note is trimmed, lightly sanitised and cut to 100 characters before it is stored.
    const QString storedNote = sanitizeTextLight(note.trimmed()).left(100);
    // The update matches only a row that is still pending with this id and number. If no row
    // changes, nothing is posted and the audit returns empty.
    if (execSql(QStringLiteral("update jxc_thd set th_status=1,th_checker=?,th_chkrq=?,"
                               "th_sfje=?,th_note=? where id=? and th_status=0 and gl_djh=?"),
                {operatorName, todayText(), -storedPaid(paid), storedNote, headerId, number}) == 0)
        return QString();
    // Deleting the copies and posting happen before the commit, in the same transaction as the
    // status change.
    deleteCopies();
    postPurchaseReturn(number);
    tx.commit();
    return number;
}

// After the lines change, the header's due and paid are both set to the negated line sum, and
// paraPurchasePaidDefault is passed on.
void updateReturnHeader(const QString& number) {
    const double sum = returnDue(number);
    updatePendingAmounts(cgthKind(), number, -sum, -sum, toBool(paraPurchasePaidDefault));
}

// The first query reads the receipt's paid amount, note, supplier, warehouse and handler,
// preferring an audited copy. The insert copies each receipt line's price, quantity, goods and
// t_ph under the return number, in id order. The amount comes from keptAmountSql applied to
// jh_zje.
ReturnSource copyReceiptToReturn(const QString& receiptNo, const QString& returnNo) {
    return copyForWholeReturn(
        QStringLiteral("select a.j_sfje,a.j_note,b.ghs_name,b.ghs_sn,c.ck_name,d.u_name "
                       "from jxc_jhd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn "
                       "and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=? order by "
                       "a.j_status desc,a.id limit 1"),
        QStringLiteral("insert into jxc_thsp (gl_djh,th_dj,th_sl,th_zje,g_sn,a_name,t_ph) "
                       "select ?,jh_dj,jh_sl,%1,g_sn,?,t_ph from jxc_jhsp where gl_djh=? "
                       "order by id")
            .arg(keptAmountSql(QStringLiteral("jh_zje"))),
        receiptNo, returnNo);
}

// wfje is the difference of the stored due and paid columns. Conditions are appended starting with
// "and ", so the SQL from supplierHeadersFrom must end where another condition can follow.
QString pendingReturnsSql(const QString& supplierText, const QString& docText,
                          QVariantList& binds) {
    QString sql =
        QStringLiteral("select a.*,a.th_yfje-a.th_sfje as wfje,b.ghs_name,c.ck_name,d.u_name") +
        supplierHeadersFrom(cgthKind(), 0, binds);
    sql += QStringLiteral("and ") + supplierLike(QStringLiteral("b"), supplierText, binds);
    sql +=
        QStringLiteral(" and ") + anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.th_note")},
                                          likePattern(docText), binds);
    return sql + QStringLiteral(" order by a.gl_djh,a.id");
}

namespace {

// The 'ct' rows of the stock ledger in the period whose number or supplier name matches the
// pattern, quantities and amounts as returned; of one goods item unless goods is ''.
QString returnLedgerSql(const QString& goods, const QString& pattern, const QString& from,
                        const QString& to, QVariantList& binds) {
    // Binds are appended in placeholder order: the goods when given, then the warehouse binding's
    // own, then the pattern's, then from and to.
    QString sql = QStringLiteral("select a.*,-a.gl_sl as sl,-a.gl_zje as zje from "
                                 "jxc_goodslist a,jxc_ckxx c where a.gl_flag='ct' and "
                                 "a.ck_sn=c.ck_sn ");
    if (!goods.isEmpty()) {
        sql += QStringLiteral("and a.g_sn=? ");
        binds << goods;
    }
    sql += warehouseBinding(QStringLiteral("c"), binds);
    sql += QStringLiteral("and ") +
           anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.ghs_name")}, pattern, binds);
    sql += QStringLiteral(" and a.gl_kdrq>=? and a.gl_kdrq<=? order by a.id");
    binds << from << to;
    return sql;
}

} // namespace

// The documents and summary views match the pattern against the number, the supplier name and
// ghs_jm; the details view matches only the number and the supplier name.
QString returnQuerySql(DocView view, const QString& key, const QString& from, const QString& to,
                       QVariantList& binds) {
    const QString like = supplierPattern(key);
    QString sql;
    switch (view) {
    case DocView::Documents:
        // Header amounts are negated back into yfje and sfje, while wfje is computed from the
        // stored columns; yhje is a constant 0 and gtype a fixed caption.
        sql = QStringLiteral("select a.*,a.gl_djh as djh,a.th_thrq as rq,-a.th_yfje as yfje,"
                             "-a.th_sfje as sfje,a.th_yfje-a.th_sfje as wfje,'采购退货' as gtype,"
                             "0 as yhje,a.th_note as dnote,b.ghs_name,b.ghs_jm,c.ck_name,"
                             "d.u_name") +
              supplierHeadersFrom(cgthKind(), 1, binds);
        sql += QStringLiteral("and ") +
               anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("b.ghs_name"),
                        QStringLiteral("b.ghs_jm")},
                       like, binds);
        sql += QStringLiteral(" and a.th_thrq>=? and a.th_thrq<=? order by a.gl_djh desc");
        binds << from << to;
        break;
    case DocView::Summary:
        sql = goodsTotalsSql(cgthKind(),
                             QStringLiteral("a.id,a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,"
                                            "a.color_name,a.g_sccs,a.g_bz"),
                             from, to,
                             {QStringLiteral("d.gl_djh"), QStringLiteral("e.ghs_name"),
                              QStringLiteral("e.ghs_jm")},
                             like, binds) +
              QStringLiteral(" order by a.id");
        break;
    case DocView::Details:
        sql = returnLedgerSql(QString(), like, from, to, binds);
        break;
    }
    return sql;
}

// kGoodsColumns is spliced in as raw text between a comma and " from", so it must be a column list
// with no trailing comma.
QString returnLinesSql() {
    return QStringLiteral("select a.*,g.g_name,") + kGoodsColumns +
           QStringLiteral(" from jxc_thsp a,jxc_goods g where a.g_sn=g.g_sn and a.gl_djh=? "
                          "order by a.id");
}

// The key is trimmed and wrapped for a contains match, then the ledger is filtered to that one
// goods item.
QString returnGoodsLedgerSql(const QString& goods, const QString& key, const QString& from,
                             const QString& to, QVariantList& binds) {
    return returnLedgerSql(goods, likeContains(key.trimmed()), from, to, binds);
}

// When negative stock is allowed, the outer join lists every goods item with g_jy 0, with its
// warehouse stock or 0. Otherwise only goods with stock above zero in that warehouse are listed.
// Page 1 adds a class filter. Binds follow placeholder order: warehouse, the aboveZeroSql binds,
// the supplier, the warehouse again and the class.
QString returnPickerGoodsSql(int page, const QString& warehouse, const QString& supplier,
                             const QString& classSn, QVariantList& binds) {
    // An empty return-supplier parameter counts as on, which limits the list to goods from the
    // supplier's audited receipts.
    const bool onlySupplied = toBool(paraReturnOnlySupplied, WhenEmpty::On);
    const bool negative = toBool(paraAllowNegativeStock);
    QString sql = negative ? QStringLiteral("select a.*,coalesce(b.kc_sl,0) as kc_sl from "
                                            "jxc_goods a left outer join jxc_kcsp b on "
                                            "a.g_sn=b.g_sn and b.ck_sn=? where a.g_jy=0 and "
                                            "a.g_sn<>'00000000'")
                           : QStringLiteral("select a.*,d.kc_sl from jxc_goods a,jxc_kcsp d where "
                                            "a.g_sn=d.g_sn and d.ck_sn=? and a.g_jy=0 and "
                                            "a.g_sn<>'00000000'");
    binds << warehouse;
    if (!negative)
        sql += QStringLiteral(" and ") + aboveZeroSql(QStringLiteral("d.kc_sl"), binds);
    // Goods of the supplier's audited receipts; into this warehouse unless stock may go
    // negative.
    if (onlySupplied) {
        sql += QStringLiteral(" and a.g_sn in (select c.g_sn from jxc_jhsp c,jxc_jhd e where "
                              "c.gl_djh=e.gl_djh and e.j_status=1 and e.ghs_sn=?");
        binds << supplier;
        if (!negative) {
            sql += QStringLiteral(" and e.ck_sn=?");
            binds << warehouse;
        }
        sql += QLatin1Char(')');
    }
    if (page == 1) {
        sql += QStringLiteral(" and a.gc_sn=?");
        binds << classSn;
    }
    return sql + QStringLiteral(" order by a.g_cgpl desc");
}

// The stock column's table alias depends on the same parameter that returnPickerGoodsSql reads, b
// when negative stock is allowed and d otherwise, so the two agree.
QString returnPickerSortColumn(const QString& field) {
    if (field == u"kc_sl")
        return toBool(paraAllowNegativeStock) ? QStringLiteral("b.kc_sl")
                                              : QStringLiteral("d.kc_sl");
    return QStringLiteral("a.") + field;
}

QHash<QString, QString> unsavedReturnVariables(const UnsavedReturn& r) {
    QHash<QString, QString> variables = unsavedPurchaseVariables(r);
    variables.insert(QStringLiteral("yf"), amountInWords(r.dueText));
    variables.insert(QStringLiteral("sf"), amountInWords(QString::number(r.paid, 'f', 2)));
    return variables;
}
