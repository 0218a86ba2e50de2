#include "engine/Unposting.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/AuditGuards.h"
#include "engine/Balances.h"
#include "engine/Globals.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "engine/Rights.h"
#include "engine/SettledPeriod.h"
#include "engine/TextUtils.h"

#include <QHash>
#include <QSqlRecord>
#include <QVector>

#include <optional>

namespace {

// Where a type checks the stock that leaves the warehouse again.
enum class StockCheck { None, Before, After };
// Where a type writes its log entry.
enum class LogPlace { AtEnd, AfterConfirm, AfterPendingCopies };
// What reversing one ledger row does besides the re-costing.
enum class Effect {
    Purchase,
    PurchaseReturn,
    Production,
    Sale,
    CustomerReturn,
    Requisition,
    DeptReturn,
    Stocktake,
    Transfer,
    LossOverflow
};

struct UnpostKind {
    QString type;   // "CJ": also the type the stock check is asked for
    QString header; // jxc_jhd
    QString prefix; // j: j_status, j_checker, j_chkrq
    QString rightColumn;
    int rightPosition;
    QString noRightText;
    QString auditorColumn; // empty: no auditor test
    StockCheck stockCheck;
    QString stockWarehouseColumn; // header column of the warehouse the stock check reads
    bool skipDiscountLine;
    QString dateColumn; // header date and party of the receivable/payable row; empty: none
    QString partyColumn;
    QString partyKind;
    Effect effect;
    QString logText;
    LogPlace logPlace;
};

const QString kAdminRole = QStringLiteral("100001");

UnpostKind purchaseKind() {
    return {QStringLiteral("CJ"),
            QStringLiteral("jxc_jhd"),
            QStringLiteral("j"),
            QStringLiteral("cggl"),
            12,
            QStringLiteral("您没有取消审核采购进货单的权限！"),
            QStringLiteral("cggl"),
            StockCheck::Before,
            QStringLiteral("ck_sn"),
            true,
            QStringLiteral("j_jhrq"),
            QStringLiteral("ghs_sn"),
            QStringLiteral("ghs"),
            Effect::Purchase,
            QStringLiteral("取消审核采购入库单："),
            LogPlace::AtEnd};
}

UnpostKind purchaseReturnKind() {
    return {QStringLiteral("CT"),
            QStringLiteral("jxc_thd"),
            QStringLiteral("th"),
            QStringLiteral("cggl"),
            13,
            QStringLiteral("您没有取消审核采购退货单的权限！"),
            QStringLiteral("cggl"),
            StockCheck::None,
            {},
            true,
            QStringLiteral("th_thrq"),
            QStringLiteral("ghs_sn"),
            QStringLiteral("ghs"),
            Effect::PurchaseReturn,
            QStringLiteral("取消审核采购退货单："),
            LogPlace::AtEnd};
}

UnpostKind productionKind(bool rework) {
    return {rework ? QStringLiteral("ST") : QStringLiteral("SC"),
            QStringLiteral("jxc_scrkd"),
            QStringLiteral("sc"),
            QStringLiteral("cggl"),
            rework ? 15 : 14,
            rework ? QStringLiteral("您没有取消审核生产退库单的权限！")
                   : QStringLiteral("您没有取消审核生产入库单的权限！"),
            QStringLiteral("cggl"),
            rework ? StockCheck::None : StockCheck::Before,
            QStringLiteral("ck_sn"),
            false,
            {},
            {},
            {},
            Effect::Production,
            rework ? QStringLiteral("取消审核次品返工单：")
                   : QStringLiteral("取消审核生产入库单："),
            LogPlace::AtEnd};
}

UnpostKind saleKind() {
    return {QStringLiteral("XS"),
            QStringLiteral("jxc_lsxsd"),
            QStringLiteral("ls"),
            QStringLiteral("xsgl"),
            12,
            QStringLiteral("您没有取消审核商品销售单的权限！"),
            QStringLiteral("xsgl"),
            StockCheck::None,
            {},
            true,
            QStringLiteral("ls_xsrq"),
            QStringLiteral("kh_sn"),
            QStringLiteral("kh"),
            Effect::Sale,
            QStringLiteral("取消审核商品销售单："),
            LogPlace::AtEnd};
}

UnpostKind customerReturnKind() {
    return {QStringLiteral("XT"),
            QStringLiteral("jxc_xsthd"),
            QStringLiteral("th"),
            QStringLiteral("xsgl"),
            13,
            QStringLiteral("您没有取消审核顾客退货单的权限！"),
            QStringLiteral("xsgl"),
            StockCheck::After,
            QStringLiteral("ck_sn"),
            true,
            QStringLiteral("th_xsrq"),
            QStringLiteral("kh_sn"),
            QStringLiteral("kh"),
            Effect::CustomerReturn,
            QStringLiteral("取消审核顾客退货单："),
            LogPlace::AtEnd};
}

UnpostKind requisitionKind(bool deptReturn) {
    return {deptReturn ? QStringLiteral("LT") : QStringLiteral("LY"),
            QStringLiteral("jxc_bmlyd"),
            QStringLiteral("ly"),
            QStringLiteral("xsgl"),
            deptReturn ? 15 : 14,
            deptReturn ? QStringLiteral("您没有取消审核部门退回单的权限！")
                       : QStringLiteral("您没有取消审核部门领用单的权限！"),
            QStringLiteral("xsgl"),
            deptReturn ? StockCheck::Before : StockCheck::None,
            QStringLiteral("ck_sn"),
            true,
            {},
            {},
            {},
            deptReturn ? Effect::DeptReturn : Effect::Requisition,
            deptReturn ? QStringLiteral("取消审核部门退回单：")
                       : QStringLiteral("取消审核部门领用单："),
            LogPlace::AtEnd};
}

UnpostKind stocktakeKind() {
    return {QStringLiteral("PD"),
            QStringLiteral("jxc_kcpd"),
            QStringLiteral("pd"),
            QStringLiteral("kcgl"),
            10,
            QStringLiteral("您没有取消审核库存盘点单的权限！"),
            {},
            StockCheck::None,
            {},
            false,
            {},
            {},
            {},
            Effect::Stocktake,
            QStringLiteral("取消审核库存盘点单："),
            LogPlace::AtEnd};
}

UnpostKind transferKind() {
    return {QStringLiteral("DB"),
            QStringLiteral("jxc_kcdbd"),
            QStringLiteral("db"),
            QStringLiteral("kcgl"),
            9,
            QStringLiteral("您没有取消审核库存调拨单的权限！"),
            {},
            StockCheck::After,
            QStringLiteral("ck_in"),
            false,
            {},
            {},
            {},
            Effect::Transfer,
            QStringLiteral("取消审核库存调拨单"),
            LogPlace::AfterConfirm};
}

UnpostKind lossKind(bool overflow) {
    return {overflow ? QStringLiteral("BY") : QStringLiteral("BS"),
            overflow ? QStringLiteral("jxc_byd") : QStringLiteral("jxc_bsd"),
            overflow ? QStringLiteral("by") : QStringLiteral("bs"),
            QStringLiteral("kcgl"),
            11,
            overflow ? QStringLiteral("您没有取消审核商品报溢单的权限！")
                     : QStringLiteral("您没有取消审核商品报损单的权限！"),
            {},
            StockCheck::None,
            {},
            false,
            {},
            {},
            {},
            Effect::LossOverflow,
            overflow ? QStringLiteral("取消审核商品报溢单") : QStringLiteral("取消审核商品报损单"),
            LogPlace::AfterPendingCopies};
}

// One stock-ledger row of the document, as it is reversed.
struct LedgerRow {
    QString id;
    QString goods;
    QString warehouse;
    QString date;     // gl_kdrq
    double qty = 0;   // gl_sl
    double price = 0; // gl_dj
    QVariant id2;
};

QVector<LedgerRow> ledgerRows(const UnpostKind& k, const QString& number) {
    QString sql;
    if (k.skipDiscountLine)
        sql = QStringLiteral("select id,g_sn,ck_sn,gl_sl,gl_dj,id2,gl_kdrq from jxc_goodslist "
                             "where g_sn<>'%1' and gl_djh=? order by id")
                  .arg(posting::kDiscountGoods);
    else
        sql = QStringLiteral("select id,g_sn,ck_sn,gl_sl,gl_dj,id2,gl_kdrq from jxc_goodslist "
                             "where gl_djh=? order by id");
    QVector<LedgerRow> rows;
    for (const QSqlRecord& r : selectRecords(sql, {number})) {
        LedgerRow row;
        row.id = variantText(r.value(0));
        row.goods = r.value(1).toString();
        row.warehouse = r.value(2).toString();
        row.qty = r.value(3).toDouble();
        row.price = r.value(4).toDouble();
        row.id2 = r.value(5);
        row.date = r.value(6).toString();
        rows.append(row);
    }
    return rows;
}

void addStock(posting::PreparedStatements& st, const QString& goods, const QString& warehouse,
              double qty) {
    st.run(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+(?) where ck_sn=? and g_sn=?"),
           {qty, warehouse, goods});
}

void addGoodsStock(posting::PreparedStatements& st, const QString& goods, double qty) {
    st.run(QStringLiteral("update jxc_goods set g_kc=g_kc+(?) where g_sn=?"), {qty, goods});
}

// After the re-costing of an inbound row: the goods total, the receipt counter (by
// counterStep) and the goods' average cost over all warehouses, the row's price when the
// warehouses hold none of it; then a negative average is replaced by that price.
void refreshGoodsCost(posting::PreparedStatements& st, const LedgerRow& row, int counterStep) {
    const QVariant average = posting::averageOverWarehouses(st, row.goods, row.price);
    st.run(QStringLiteral("update jxc_goods set g_kc=g_kc-(?),g_cgpl=g_cgpl+(?),g_pjjj=? "
                          "where g_sn=?"),
           {row.qty, counterStep, average, row.goods});
    st.run(QStringLiteral("update jxc_goods set g_pjjj=? where g_pjjj<0 and g_sn=?"),
           {row.price, row.goods});
}

void reverseRow(posting::PreparedStatements& st, const UnpostKind& k, const LedgerRow& row,
                const QString& headerWarehouse) {
    const double s = row.qty;
    switch (k.effect) {
    case Effect::Purchase:
    case Effect::Production:
        addStock(st, row.goods, headerWarehouse, -s);
        break;
    case Effect::PurchaseReturn:
    case Effect::Transfer:
    case Effect::LossOverflow:
        addStock(st, row.goods, row.warehouse, -s);
        if (k.effect == Effect::LossOverflow)
            addGoodsStock(st, row.goods, -s);
        break;
    case Effect::Sale:
        st.run(QStringLiteral("update jxc_goods set g_kc=g_kc+(?),g_xspl=g_xspl-1 where g_sn=?"),
               {s, row.goods});
        st.run(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+(?),kc_xssl=kc_xssl-(?) where "
                              "ck_sn=? and g_sn=?"),
               {s, s, row.warehouse, row.goods});
        break;
    case Effect::CustomerReturn:
        addGoodsStock(st, row.goods, s);
        st.run(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+(?),kc_xssl=kc_xssl-(?) where "
                              "ck_sn=? and g_sn=?"),
               {s, s, headerWarehouse, row.goods});
        break;
    case Effect::Requisition:
    case Effect::DeptReturn:
        addStock(st, row.goods, headerWarehouse, s);
        addGoodsStock(st, row.goods, s);
        if (k.effect == Effect::DeptReturn)
            st.run(QStringLiteral("update jxc_bmlysp set ly_hhsl=ly_hhsl+(?) where id=?"),
                   {s, row.id2});
        break;
    case Effect::Stocktake:
        // The count's difference comes out again, so that stock moved on the count day after
        // the audit stays moved.
        addStock(st, row.goods, row.warehouse, -s);
        addGoodsStock(st, row.goods, -s);
        break;
    }

    // The walk of the later rows without this one; the row goes at once, so that the walk
    // of a later row of the same goods and warehouse in this document no longer counts it.
    recostGoodsLedger(row.goods, row.warehouse, row.date, row.id);
    st.run(QStringLiteral("delete from jxc_goodslist where id=?"), {row.id.toLongLong()});

    switch (k.effect) {
    case Effect::Purchase:
        refreshGoodsCost(st, row, -1);
        break;
    case Effect::PurchaseReturn:
        refreshGoodsCost(st, row, 1);
        break;
    case Effect::Production:
        refreshGoodsCost(st, row, 0);
        break;
    default:
        break;
    }
}

// The stocktake's own guard: no business of a counted goods item dated after the count day
// may have been posted after the count.
bool stocktakeMayBeUndone(const QString& number, Prompt& prompt) {
    QString last = getScalar(
        QStringLiteral("select id from jxc_goodslist where gl_djh=? order by id desc limit 1"),
        {number});
    if (last.isEmpty())
        last = QStringLiteral("0");
    const QString date =
        getScalar(QStringLiteral("select pd_rq from jxc_kcpd where gl_djh=?"), {number});
    const QString other = getScalar(
        QStringLiteral("select gl_djh from jxc_goodslist where gl_kdrq>=? and id>? and g_sn in "
                       "(select distinct g_sn from jxc_kcpdsp where gl_djh=?) order by id "
                       "limit 1"),
        {date + QStringLiteral(" 23:59:59"), last.toLongLong(), number});
    if (other.isEmpty())
        return true;
    prompt.inform(QStringLiteral("在【") + date + QStringLiteral("】日期之后盘点商品已发生业务，") +
                  QStringLiteral("\r\n\r\n") + QStringLiteral("单号为：【") + other +
                  QStringLiteral("】，") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("该盘点单 ") + number + QStringLiteral(" 不能撤销！"));
    return false;
}

// The stock check's verdict: empty when the routine goes on.
std::optional<UnpostOutcome> stockVerdict(const QString& message, Prompt& prompt) {
    if (message.isEmpty())
        return std::nullopt;
    if (toBool(paraAllowNegativeStock)) {
        if (prompt.ask(message))
            return std::nullopt;
        return UnpostOutcome::Declined;
    }
    prompt.inform(message);
    return UnpostOutcome::Refused;
}

UnpostOutcome unpost(const UnpostKind& k, const QString& number, Prompt& prompt,
                     UnpostQuestion question) {
    if (!hasRight(k.rightColumn, k.rightPosition)) {
        prompt.inform(k.noRightText);
        return UnpostOutcome::Refused;
    }

    const QString status = k.prefix + QStringLiteral("_status");
    const QList<QSqlRecord> headers = selectRecords(
        QStringLiteral("select * from %1 where %2=1 and gl_djh=?").arg(k.header, status), {number});
    // Without an audited header there is nothing to cancel; going on would delete the
    // pending document of that number as a "pending copy".
    const auto notAudited = [&] {
        prompt.inform(QStringLiteral("单据：") + number +
                      QStringLiteral("，不是已审核的单据，不能取消审核！"));
        return UnpostOutcome::Refused;
    };
    if (headers.isEmpty())
        return notAudited();
    // Asked again inside each transaction (which holds the write lock): another operator may
    // have cancelled the audit while this one answered a question.
    const auto stillAudited = [&] {
        return getScalar(QStringLiteral("select count(*) from %1 where %2=1 and gl_djh=?")
                             .arg(k.header, status),
                         {number})
                   .toInt() > 0;
    };
    const QSqlRecord& header = headers.first();

    // A document of a settled period was merged into the carried rows: taking it out again
    // would leave them wrong.
    const QString closed = settledPeriodRefusal(
        header.value(documentDateColumn(k.header)).toString(), SettledStep::Unaudit);
    if (!closed.isEmpty()) {
        prompt.inform(closed);
        return UnpostOutcome::Refused;
    }

    if (!k.auditorColumn.isEmpty()) {
        const QString checker = header.value(k.prefix + QStringLiteral("_checker")).toString();
        if (roleSn != kAdminRole && checker != operatorName &&
            !hasRightOf(k.auditorColumn, 12, checker)) {
            prompt.inform(QStringLiteral("单据：") + number + QStringLiteral("，的审核人：") +
                          checker + QStringLiteral("\r\n\r\n") +
                          QStringLiteral("不允许其他人取消审核！"));
            return UnpostOutcome::Refused;
        }
    }

    if (k.effect == Effect::Stocktake) {
        if (!stocktakeMayBeUndone(number, prompt))
            return UnpostOutcome::Refused;
    } else {
        const QString verdict = canUnaudit(number);
        if (verdict != u"ok") {
            prompt.inform(verdict);
            return UnpostOutcome::Refused;
        }
    }

    const QString stockWarehouse = k.stockWarehouseColumn.isEmpty()
                                       ? QString()
                                       : header.value(k.stockWarehouseColumn).toString();
    if (k.stockCheck == StockCheck::Before)
        if (const auto stop =
                stockVerdict(negativeStockMessage(number, stockWarehouse, k.type), prompt))
            return *stop;

    if (question == UnpostQuestion::Ask) {
        const QString text = k.effect == Effect::Stocktake
                                 ? QStringLiteral("您的操作将取消当前的单据，确认吗？")
                                 : QStringLiteral("您的操作将取消当前选中的已审核单据：") + number +
                                       QStringLiteral("，确认吗？");
        if (!prompt.ask(text))
            return UnpostOutcome::Declined;
    }

    const auto removePendingCopies = [&] {
        if (k.logPlace == LogPlace::AfterConfirm)
            writeLog(k.logText + number);
        posting::deletePendingCopies(k.header, status, number, header.value(QStringLiteral("id")));
        if (k.logPlace == LogPlace::AfterPendingCopies)
            writeLog(k.logText + number);
    };

    // The checks after the pending copies are gone ask their question between the two steps;
    // when they have nothing to ask, the whole cancellation is one transaction.
    bool copiesRemoved = false;
    if (k.stockCheck == StockCheck::After) {
        const QString message = negativeStockMessage(number, stockWarehouse, k.type);
        if (!message.isEmpty()) {
            bool audited = false;
            {
                Transaction first;
                audited = stillAudited();
                if (audited)
                    removePendingCopies();
                first.commit();
            }
            if (!audited)
                return notAudited();
            copiesRemoved = true;
            if (const auto stop = stockVerdict(message, prompt))
                return *stop;
        }
    }

    // The cancellation in one transaction; false (nothing written) when the document is no
    // longer audited (committed empty, so that a caller's transaction it joins goes on).
    const auto cancel = [&] {
        Transaction tx;
        if (!stillAudited()) {
            tx.commit();
            return false;
        }
        if (!copiesRemoved)
            removePendingCopies();
        const QString headerWarehouse = header.contains(QStringLiteral("ck_sn"))
                                            ? header.value(QStringLiteral("ck_sn")).toString()
                                            : QString();
        posting::PreparedStatements st;
        for (const LedgerRow& row : ledgerRows(k, number))
            reverseRow(st, k, row, headerWarehouse);
        execSql(QStringLiteral("update %1 set %2_status=0,%2_chkrq='',%2_checker='' where gl_djh=?")
                    .arg(k.header, k.prefix),
                {number});
        execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
        // A count line is linked to its ledger row only while the count is posted.
        if (k.effect == Effect::Stocktake)
            execSql(QStringLiteral("update jxc_kcpdsp set id2=null where gl_djh=?"), {number});
        if (!k.partyKind.isEmpty()) {
            execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {number});
            rebalanceLedger(header.value(k.partyColumn).toString(), k.partyKind,
                            header.value(k.dateColumn).toString());
        }
        if (k.logPlace == LogPlace::AtEnd)
            writeLog(k.logText + number);
        tx.commit();
        return true;
    };
    if (!cancel())
        return notAudited();
    return UnpostOutcome::Unposted;
}

} // namespace

UnpostOutcome unpostPurchase(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(purchaseKind(), number, prompt, question);
}

UnpostOutcome unpostPurchaseReturn(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(purchaseReturnKind(), number, prompt, question);
}

UnpostOutcome unpostProduction(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(productionKind(false), number, prompt, question);
}

UnpostOutcome unpostRework(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(productionKind(true), number, prompt, question);
}

UnpostOutcome unpostSale(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(saleKind(), number, prompt, question);
}

UnpostOutcome unpostCustomerReturn(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(customerReturnKind(), number, prompt, question);
}

UnpostOutcome unpostRequisition(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(requisitionKind(false), number, prompt, question);
}

UnpostOutcome unpostDeptReturn(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(requisitionKind(true), number, prompt, question);
}

UnpostOutcome unpostStocktake(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(stocktakeKind(), number, prompt, question);
}

UnpostOutcome unpostTransfer(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(transferKind(), number, prompt, question);
}

UnpostOutcome unpostLoss(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(lossKind(false), number, prompt, question);
}

UnpostOutcome unpostOverflow(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(lossKind(true), number, prompt, question);
}

UnpostOutcome unpostDocument(const QString& number, Prompt& prompt, UnpostQuestion question) {
    using Routine = UnpostOutcome (*)(const QString&, Prompt&, UnpostQuestion);
    static const QHash<QString, Routine> byPrefix{
        {QStringLiteral("CJ"), unpostPurchase},    {QStringLiteral("CT"), unpostPurchaseReturn},
        {QStringLiteral("SC"), unpostProduction},  {QStringLiteral("ST"), unpostRework},
        {QStringLiteral("XS"), unpostSale},        {QStringLiteral("XT"), unpostCustomerReturn},
        {QStringLiteral("LY"), unpostRequisition}, {QStringLiteral("LT"), unpostDeptReturn},
        {QStringLiteral("PD"), unpostStocktake},   {QStringLiteral("DB"), unpostTransfer},
        {QStringLiteral("BS"), unpostLoss},        {QStringLiteral("BY"), unpostOverflow}};
    const Routine routine = byPrefix.value(number.left(2).toUpper());
    return routine ? routine(number, prompt, question) : UnpostOutcome::Refused;
}
