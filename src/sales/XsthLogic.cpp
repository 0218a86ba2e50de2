/*
 * Describes the customer return to the document frame and supplies its database work. makeKind
 * builds one DocKind, kept by xsthKind, whose callbacks the frame calls: returnHeader for the
 * header row, a save guard and audit callbacks that refuse a negative refund, the header recompute
 * after line edits, the warehouse-change check and the unposting. The entry tab passes the due and
 * refund as positive values under kDue and kRefund, and every header write stores them negated.
 * Each SQL builder appends to binds in the same order as its "?" placeholders, so a new filter
 * must push its values exactly where its text is inserted.
 */
#include "sales/XsthLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/DocLines.h"
#include "documents/PendingDocs.h"
#include "documents/WholeReturn.h"
#include "engine/AmountChecks.h"
#include "engine/AuditGuards.h"
#include "engine/Balances.h"
#include "engine/Globals.h"
#include "engine/Parameters.h"
#include "engine/Prices.h"
#include "engine/TextUtils.h"
#include "engine/Unposting.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

namespace {

// customerReturnSaveInput writes these keys, and returnHeader and the save guard read them, so all
// three must use the same text.
const QString kDue = QStringLiteral("due");
const QString kRefund = QStringLiteral("refund");
const QString kType = QStringLiteral("XT");

// The number argument is ignored. The due and refund arrive positive and are stored negated, so a
// due of 120 becomes th_yfje -120. th_qk is always written as 0.
QVariantMap returnHeader(const SaveInput& input, const QString& /*number*/) {
    const double due = input.values.value(kDue).toDouble();
    const double refund = storedRefund(input.values.value(kRefund).toDouble());
    return {
        {QStringLiteral("kh_sn"), input.party},
        {QStringLiteral("ck_sn"), input.warehouse},
        {QStringLiteral("th_xsrq"), input.date},
        {QStringLiteral("th_yfje"), -due},
        {QStringLiteral("th_sfje"), -refund},
        {QStringLiteral("u_sn"), input.handler},
        {QStringLiteral("th_note"), input.note.trimmed()},
        {QStringLiteral("th_qk"), 0},
        // A return always goes to the customer's account.
        {QStringLiteral("th_jsfs"), 1},
    };
}

// Starts from the registered kind for "XT" and overrides only what differs for customer returns.
// Anything not set here keeps the registered value.
DocKind makeKind() {
    DocKind k = registeredDocKind(kType);
    k.tag = QStringLiteral("xsth");
    k.pendingTag = QStringLiteral("xsthsh");
    k.lineNoteColumn = QStringLiteral("t_ph");
    // The picker's rows carry rate, second amount, cost and serial numbers into the lines.
    k.scratchColumns = {{QStringLiteral("th_dzl"), QStringLiteral("ts_dzl")},
                        {QStringLiteral("th_zhje"), QStringLiteral("ts_zje")},
                        {QStringLiteral("th_cbj"), QStringLiteral("ts_cbj")},
                        {QStringLiteral("th_zcb"), QStringLiteral("ts_zcb")},
                        {QStringLiteral("g_xlh"), QStringLiteral("g_xlh")}};
    // The header amounts are flagged as negated, which matches the signs returnHeader and
    // updateCustomerReturnHeader write.
    k.sign = 1;
    k.negatedHeaderAmounts = true;
    k.priceRight = PriceRight::Sales;
    k.dateRule = DateRule::Today;
    k.lockWarehouseWithLines = true;
    k.barcode.enabled = false;
    // Proposed lines take the customer's price and the cost at the return's warehouse and date, as
    // computed by proposeReturnLine.
    k.proposeLine = proposeReturnLine;
    // Every pick is accepted: no duplicate question, no stock test.
    k.pickerAsksDuplicates = false;
    k.copySkipsGoodsOnDocument = false;

    DocTexts& t = k.texts;
    t.caption = QStringLiteral("顾客退货");
    t.documentName = QStringLiteral("顾客退货单");
    t.entryTab = QStringLiteral("销售退货");
    t.pendingTab = QStringLiteral("待审核退货单");
    t.queryTab = QStringLiteral("退货查询");
    t.logName = QStringLiteral("顾客退货单");
    t.deleteLog = QStringLiteral("删除顾客退货单：");
    t.saveAuditQuestion = QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n"
                                         "保存后如果有问题可以在“退货查询”中取消审核！");
    t.savePendingQuestion =
        QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的单据，"
                       "可以在“待审核\r\n\r\n单据”面板中，进行修改及审核操作！");
    t.pickerCaption = QStringLiteral("增加商品(销售退货)");
    t.lineDialogCaption = QStringLiteral("商品信息(销售退货)");
    t.pendingExplanation =
        QStringLiteral("“待审核”的退货单只有变成“已审核”状态后，才能使库存量、账务等信息"
                       "发生变化。“已审核”状态的单据不允许再修改，“待审核”的允许修改。");
    k.requiredFields = {{RequiredField::Party, QStringLiteral("请选择客户！")},
                        {RequiredField::Handler, QStringLiteral("请选择经办人！")},
                        {RequiredField::Warehouse, QStringLiteral("请选择仓库！")}};

    k.headerValues = returnHeader;
    // The guard sees the refund before negation, so a value such as -20 typed on screen is refused
    // before anything is written.
    k.saveGuards = [](const SaveInput& input, Prompt& prompt) {
        return refundFits(input.values.value(kRefund).toDouble(), prompt);
    };
    k.auditRight = 4;
    // The audit of a pending document always reports through the application's prompt, not through
    // a caller-supplied one.
    k.auditOne = [](qint64 headerId) { return checkCustomerReturn(headerId, appPrompt()); };
    k.recomputePendingHeader = updateCustomerReturnHeader;
    k.headerEditCheck = checkCustomerReturnHeaderEdit;
    k.unpost = [](const QString& number, Prompt& prompt) {
        return unpostCustomerReturn(number, prompt);
    };

    k.priceLineColumns = {QStringLiteral("th_dj"), QStringLiteral("th_zje"),
                          QStringLiteral("th_zhje")};
    k.priceVariables = {QStringLiteral("yf"), QStringLiteral("sf"), QStringLiteral("khqk"),
                        QStringLiteral("ljqkje")};
    return k;
}

// The value is rounded only while paraRoundTotals reads as true. For example, with two total
// decimals, 3 × 1.2345 = 3.7035 becomes 3.70; with the flag off it stays 3.7035.
double roundedTotal(double value) {
    return toBool(paraRoundTotals) ? roundTo(value, totalDecimals()) : value;
}

} // namespace

// The function-local static is built on the first call and shared by every later call. Changes to
// makeKind therefore take effect once per run.
const DocKind& xsthKind() {
    static const DocKind kind = makeKind();
    return kind;
}

// The binds follow the placeholder order: discount goods, number, new warehouse. The limit returns
// the first goods lacking a stock row, in line order. An empty result, including a return with no
// lines, lets the edit proceed.
HeaderEditVerdict checkCustomerReturnHeaderEdit(const HeaderEditInput& input, Prompt& prompt) {
    // The discount line has no stock row anywhere and does not count.
    const QString missing = getScalar(
        QStringLiteral("select g_sn from jxc_xsthsp where g_sn<>? and gl_djh=? and g_sn not in "
                       "(select g_sn from jxc_kcsp where ck_sn=?) order by id limit 1"),
        {kDiscountGoods, input.number, input.warehouse});
    if (missing.isEmpty())
        return HeaderEditVerdict::Proceed;
    prompt.inform(QStringLiteral("当前仓库中不存在商品：“") + missing +
                  QStringLiteral("”，不能更换仓库！"));
    return HeaderEditVerdict::StayOpen;
}

// common is taken by value, so the caller's input is left unchanged. insert replaces any earlier
// due or refund entry with the same key.
SaveInput customerReturnSaveInput(SaveInput common, double due, double refund) {
    common.values.insert(kDue, due);
    common.values.insert(kRefund, refund);
    return common;
}

// Sums the line amounts under the number and passes the total through dueOfLines. Lines of any
// status and origin are counted.
double customerReturnDue(const QString& number) {
    return dueOfLines(
        getScalar(QStringLiteral("select sum(th_zje) from jxc_xsthsp where gl_djh=?"), {number})
            .toDouble());
}

double storedRefund(double refund) {
    return paidAmount(refund);
}

// Only the first ten characters of the target date, its date part, select the cost. th_zcb is
// quantity × cost, passed through roundedTotal.
QVariantMap returnLineCost(const QString& goods, double qty, const DocTarget& target) {
    const double cost = costPriceAt(goods, target.warehouse, target.date.left(10));
    return {{QStringLiteral("th_cbj"), cost}, {QStringLiteral("th_zcb"), roundedTotal(qty * cost)}};
}

// The amount comes from lineAmount applied to the customer's price and the quantity. The cost
// columns are added as extra values for the line.
LineValues proposeReturnLine(const QString& goods, double qty, const DocTarget& target) {
    LineValues line;
    line.goods = goods;
    line.price = customerPrice(target.party, goods).toDouble();
    line.qty = qty;
    line.amount = lineAmount(line.price, qty);
    line.extra = returnLineCost(goods, qty, target);
    return line;
}

// The header stores the refund negated, so the callback negates it back before checking. A stored
// -50 checks as 50 and passes; a stored 20 checks as -20 and is refused. The answer is whatever
// number auditDocument returns.
QString checkCustomerReturn(qint64 headerId, Prompt& prompt) {
    Transaction tx;
    const QString posted =
        auditDocument(kType, headerId, [&prompt](const QString&, const QSqlRecord& header) {
            return refundFits(-header.value(QStringLiteral("th_sfje")).toDouble(), prompt);
        });
    tx.commit();
    return posted;
}

// The refund is checked before the transaction opens, so a refused refund writes nothing and the
// answer is empty.
QString auditCustomerReturn(qint64 headerId, double refund, const QString& note, Prompt& prompt) {
    if (!refundFits(refund, prompt))
        return QString();
    // The refund is stored with the same sign rule as returnHeader: a refund of 100 goes to
    // th_sfje as -100.
    const double stored = -storedRefund(refund);
    const QString storedNote = sanitizeTextLight(note.trimmed()).left(100);
    Transaction tx;
    // The refund and note go onto the header just before it is marked audited and posted.
    const QString posted =
        auditDocument(kType, headerId, [&](const QString& /*number*/, const QSqlRecord& header) {
            execSql(QStringLiteral("update jxc_xsthd set th_sfje=?,th_note=? where id=?"),
                    {stored, storedNote, header.value(QStringLiteral("id"))});
            return true;
        });
    tx.commit();
    return posted;
}

// The sum is read before the transaction opens. Only headers under the number that are still
// pending (th_status 0) change.
void updateCustomerReturnHeader(const QString& number) {
    const double sum = customerReturnDue(number);
    Transaction tx;
    // With the flag on, th_sfje is kept where th_jsfs is 1. returnHeader always writes 1 there, so
    // for those returns only the due follows the lines. For example, lines totalling 120 set
    // th_yfje to -120. With the flag off, th_sfje also becomes -120.
    if (toBool(paraSalesPaidDefault))
        execSql(QStringLiteral("update jxc_xsthd set th_yfje=?,th_sfje=case when th_jsfs=1 then "
                               "th_sfje else ? end where gl_djh=? and th_status=0"),
                {-sum, -sum, number});
    else
        execSql(QStringLiteral("update jxc_xsthd set th_yfje=?,th_sfje=? where gl_djh=? and "
                               "th_status=0"),
                {-sum, -sum, number});
    tx.commit();
}

// The header query prefers the sale row with the highest status, then the lowest id. In the line
// copy, the sale's amount goes to th_zhje, while th_zje gets the expression from keptAmountSql.
// Price, quantity, rate, serials, batch and cost columns are copied one to one, in sale line
// order.
ReturnSource copySaleToReturn(const QString& saleNo, const QString& returnNo) {
    return copyForWholeReturn(
        QStringLiteral("select a.ls_sfje,a.ls_note,b.kh_name,b.kh_sn,c.ck_name,d.u_name "
                       "from jxc_lsxsd a,jxc_khxx b,jxc_ckxx c,jxc_user d where a.kh_sn=b.kh_sn "
                       "and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=? order by "
                       "a.ls_status desc,a.id limit 1"),
        QStringLiteral("insert into jxc_xsthsp (gl_djh,th_dj,th_sl,th_zje,th_dzl,th_zhje,g_sn,"
                       "a_name,g_xlh,t_ph,th_cbj,th_zcb) select ?,ls_dj,ls_sl,%1,ls_dzl,"
                       "ls_zje,g_sn,?,g_xlh,t_ph,ls_cbj,ls_zcb from jxc_lsxssp where gl_djh=? "
                       "order by id")
            .arg(keptAmountSql(QStringLiteral("ls_zje"))),
        saleNo, returnNo);
}

namespace {

// The name, short code and serial columns of one customer alias, matched together by the pending
// list's customer filter.
QStringList customerColumns(const QString& alias) {
    return {alias + QStringLiteral(".kh_name"), alias + QStringLiteral(".kh_jm"),
            alias + QStringLiteral(".kh_sn")};
}

// " from jxc_xsthd a,jxc_khxx b,jxc_ckxx c,jxc_user d where ...": returns of that status
// joined to their customer b, warehouse c and handler d, in the operator's warehouses.
QString returnHeadersFrom(int status, QVariantList& binds) {
    // The status is formatted into the text rather than bound. The trailing space separates the
    // text from the warehouse filter, and callers continue with "and".
    return QStringLiteral(" from jxc_xsthd a,jxc_khxx b,jxc_ckxx c,jxc_user d where "
                          "a.kh_sn=b.kh_sn and a.th_status=%1 and a.ck_sn=c.ck_sn and "
                          "a.u_sn=d.u_sn ")
               .arg(status) +
           warehouseBinding(QStringLiteral("c"), binds);
}

// The 'xt' rows of the stock ledger in the period whose number or customer name matches the
// pattern, quantities and amounts as returned; of one goods item unless goods is ''.
QString returnLedgerSql(const QString& goods, const QString& pattern, const QString& from,
                        const QString& to, QVariantList& binds) {
    // Quantity and amount are exposed negated as sl and zje. The customer name is matched through
    // the ledger's ghs_name column.
    QString sql = QStringLiteral("select a.*,-1*a.gl_sl as sl,-1*a.gl_zje as zje,b.ck_name from "
                                 "jxc_goodslist a,jxc_ckxx b where a.gl_flag='xt' and "
                                 "a.ck_sn=b.ck_sn ");
    if (!goods.isEmpty()) {
        sql += QStringLiteral("and a.g_sn=? ");
        binds << goods;
    }
    // The binds are pushed in placeholder order: the optional goods, the pattern values, the
    // warehouse filter, then the two dates.
    sql += QStringLiteral("and ") +
           anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.ghs_name")}, pattern, binds);
    sql += warehouseBinding(QStringLiteral("b"), binds);
    sql += QStringLiteral(" and a.gl_kdrq>=? and a.gl_kdrq<=? order by a.id");
    binds << from << to;
    return sql;
}

} // namespace

// Lists pending headers only (status 0). wfje is computed on the stored negated values: th_yfje
// -120 and th_sfje -100 give -20.
QString pendingCustomerReturnsSql(const QString& customerText, const QString& docText,
                                  QVariantList& binds) {
    QString sql =
        QStringLiteral("select a.*,b.kh_name,a.th_yfje-a.th_sfje as wfje,c.ck_name,d.u_name") +
        returnHeadersFrom(0, binds);
    sql += QStringLiteral("and ") +
           anyLike(customerColumns(QStringLiteral("b")), likePattern(customerText), binds);
    sql +=
        QStringLiteral(" and ") + anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.th_note")},
                                          likePattern(docText), binds);
    return sql + QStringLiteral(" order by a.gl_djh,a.id");
}

QString customerReturnQuerySql(DocView view, const QString& key, const QString& from,
                               const QString& to, QVariantList& binds) {
    const QString like = likePattern(key);
    QString sql;
    switch (view) {
    case DocView::Documents:
        // This view negates the stored amounts back to positive: stored -120 and -100 give yfje
        // 120, sfje 100 and wfje 20. gtype is a fixed label, and yhje is always 0.
        sql = QStringLiteral("select a.*,a.gl_djh as djh,a.th_xsrq as rq,(-1*a.th_yfje)-"
                             "(-1*a.th_sfje) as wfje,-1*a.th_yfje as yfje,-1*a.th_sfje as sfje,"
                             "a.th_note as dnote,b.kh_name,b.kh_jm,'销售退货' as gtype,0 as yhje,"
                             "c.ck_name,d.u_name") +
              returnHeadersFrom(1, binds);
        sql += QStringLiteral("and ") +
               anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("b.kh_name"),
                        QStringLiteral("b.kh_jm")},
                       like, binds);
        sql += QStringLiteral(" and a.th_xsrq>=? and a.th_xsrq<=? order by a.gl_djh desc");
        binds << from << to;
        break;
    case DocView::Summary:
        // The inner query sums the lines of audited returns for each goods item. Its binds come in
        // text order: warehouse filter, dates, then pattern. Goods with no matching lines do not
        // appear.
        sql = QStringLiteral("select a.id,a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,"
                             "a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,(select c.g_sn,"
                             "sum(c.th_sl) as sl,sum(c.th_zje) as zje from jxc_xsthsp c,"
                             "jxc_xsthd d,jxc_khxx e,jxc_ckxx f where c.gl_djh=d.gl_djh and "
                             "d.kh_sn=e.kh_sn and d.th_status=1 and d.ck_sn=f.ck_sn ");
        sql += warehouseBinding(QStringLiteral("f"), binds);
        sql += QStringLiteral(" and d.th_xsrq>=? and d.th_xsrq<=? and ");
        binds << from << to;
        sql += anyLike(
            {QStringLiteral("d.gl_djh"), QStringLiteral("e.kh_name"), QStringLiteral("e.kh_jm")},
            like, binds);
        sql += QStringLiteral(" group by c.g_sn) b where a.g_sn=b.g_sn order by a.id");
        break;
    // An empty goods argument drops the goods filter, so the ledger rows of every goods item are
    // listed.
    case DocView::Details:
        sql = returnLedgerSql(QString(), like, from, to, binds);
        break;
    }
    return sql;
}

// The only bind is the return's number. Lines are ordered by id, the order in which they were
// inserted.
QString customerReturnLinesSql() {
    return QStringLiteral("select a.*,") + QString(kGoodsColumns) +
           QStringLiteral(" from jxc_xsthsp a,jxc_goods g where a.g_sn=g.g_sn and a.gl_djh=? "
                          "order by a.id");
}

QString customerReturnGoodsLedgerSql(const QString& goods, const QString& key, const QString& from,
                                     const QString& to, QVariantList& binds) {
    return returnLedgerSql(goods, likePattern(key), from, to, binds);
}

// The parameter counts as on when empty. Its binds are warehouse, customer, warehouse, which
// follow the two "ck_sn=?" placeholders and the "kh_sn=?" placeholder between them. Disabled goods
// (g_jy not 0) and the goods serial '00000000' are left out.
QString customerReturnPickerSql(int page, const QString& warehouse, const QString& customer,
                                const QString& classSn, QVariantList& binds) {
    QString sql;
    if (toBool(paraReturnOnlySold, WhenEmpty::On)) {
        sql = QStringLiteral("select a.*,d.kc_sl from jxc_goods a,(select distinct x.g_sn from "
                             "jxc_lsxssp x,jxc_lsxsd y where x.gl_djh=y.gl_djh and "
                             "y.ls_status=1 and y.ck_sn=? and y.kh_sn=?) b,jxc_kcsp d where "
                             "a.g_sn=b.g_sn and a.g_sn=d.g_sn and a.g_jy=0 and "
                             "a.g_sn<>'00000000' and d.ck_sn=?");
        binds << warehouse << customer << warehouse;
        // Only page 1 filters by the class. Every other page lists all matching goods.
        if (page == 1) {
            sql += QStringLiteral(" and a.gc_sn=?");
            binds << classSn;
        }
        return sql + QStringLiteral(" order by a.g_xspl desc");
    }
    // Without the parameter, kc_sl is simply g_kc, the goods' own stock figure.
    sql = QStringLiteral("select *,g_kc as kc_sl from jxc_goods where g_jy=0 and "
                         "g_sn<>'00000000'");
    if (page == 1) {
        sql += QStringLiteral(" and gc_sn=?");
        binds << classSn;
    }
    return sql + QStringLiteral(" order by g_xspl desc");
}

// This must follow the same parameter test as customerReturnPickerSql. There, kc_sl maps to
// d.kc_sl and other fields get the a. alias; in the plain query, kc_sl maps to g_kc. For example,
// g_name becomes a.g_name or g_name.
QString customerReturnSortColumn(const QString& field) {
    if (toBool(paraReturnOnlySold, WhenEmpty::On))
        return field == u"kc_sl" ? QStringLiteral("d.kc_sl") : QStringLiteral("a.") + field;
    return field == u"kc_sl" ? QStringLiteral("g_kc") : field;
}

QString customerReturnHistorySql(const QString& goods, const QString& customer,
                                 QVariantList& binds) {
    // The query has no status filter, so sales lines of any status appear. Only the ten with the
    // highest line id are returned.
    QString sql = QStringLiteral("select b.ls_xsrq as j_jhrq,a.*,a.ls_dj as th_dj,a.ls_sl as "
                                 "th_sl,a.ls_zje as th_zje from jxc_lsxssp a,jxc_lsxsd b where "
                                 "a.gl_djh=b.gl_djh and a.g_sn=? ");
    binds << goods;
    // The customer filter is on when the parameter is empty, and only then is the customer bound.
    if (toBool(paraCustomerHistory, WhenEmpty::On)) {
        sql += QStringLiteral("and b.kh_sn=? ");
        binds << customer;
    }
    return sql + QStringLiteral("order by a.id desc limit 10");
}

// If no customer row exists, the empty record makes each customer field empty. The balance is
// still looked up by serial.
QHash<QString, QString> unsavedCustomerReturnVariables(const UnsavedCustomerReturn& r) {
    const auto rows = selectRecords(QStringLiteral("select kh_sn,kh_lxr,kh_tele,kh_address,kh_note "
                                                   "from jxc_khxx where kh_sn=?"),
                                    {r.customerSn});
    const QSqlRecord c = rows.isEmpty() ? QSqlRecord() : rows.first();
    const auto text = [&c](const char* f) { return variantText(c.value(QString::fromLatin1(f))); };
    const QString balance = currentBalance(r.customerSn, QStringLiteral("kh"));
    // The due is taken from the label's text, so it matches what the screen showed.
    const double due = r.dueText.toDouble();
    // ljqkje is the balance less the due plus the refund: a balance of 500, a due of 120 and a
    // refund of 100 give 480. sf uses the refund formatted to two decimals.
    return {
        {QStringLiteral("comName"), companyName},
        {QStringLiteral("comTele"), companyTele},
        {QStringLiteral("comAddress"), companyAddress},
        {QStringLiteral("khName"), r.customerName.trimmed()},
        {QStringLiteral("khBh"), text("kh_sn")},
        {QStringLiteral("khLxr"), text("kh_lxr")},
        {QStringLiteral("khTele"), text("kh_tele")},
        {QStringLiteral("khAddress"), text("kh_address")},
        {QStringLiteral("khNote"), text("kh_note")},
        {QStringLiteral("jhDate"), r.date},
        {QStringLiteral("Note"), r.note},
        {QStringLiteral("ckName"), r.warehouseName},
        {QStringLiteral("uName"), r.handlerName},
        {QStringLiteral("yf"), amountInWords(r.dueText)},
        {QStringLiteral("sf"), amountInWords(QString::number(r.refund, 'f', 2))},
        {QStringLiteral("khqk"), balance},
        {QStringLiteral("ljqkje"), numberText(balance.toDouble() - due + r.refund)},
    };
}
