#include "engine/Unposting.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/AuditGuards.h"
#include "engine/Balances.h"
#include "engine/CostEdits.h"
#include "engine/DocumentKinds.h"
#include "engine/Globals.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "engine/Rights.h"
#include "engine/SettledPeriod.h"
#include "engine/TextUtils.h"

#include <QSqlRecord>
#include <QVector>

#include <optional>

namespace {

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

QVector<LedgerRow> ledgerRows(const DocumentKind& k, const QString& number) {
    QString sql;
    if (k.unaudit.skipsDiscountLine)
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

// Stock moved back, rounded to the quantity decimals as posting writes it.
void addStock(posting::PreparedStatements& st, const QString& goods, const QString& warehouse,
              double qty) {
    st.run(QStringLiteral("update jxc_kcsp set kc_sl=jround(kc_sl+(?),?) where ck_sn=? and "
                          "g_sn=?"),
           {qty, qtyDecimals, warehouse, goods});
}

// A sale's stock and quantity sold moved back by qty in the warehouse.
void addSoldStock(posting::PreparedStatements& st, const QString& goods, const QString& warehouse,
                  double qty) {
    st.run(QStringLiteral("update jxc_kcsp set kc_sl=jround(kc_sl+(?),?),"
                          "kc_xssl=jround(kc_xssl-(?),?) where ck_sn=? and g_sn=?"),
           {qty, qtyDecimals, qty, qtyDecimals, warehouse, goods});
}

// After the re-costing of an inbound row (which keeps the goods' average): the goods total and
// the receipt counter (by counterStep).
void refreshGoodsCost(posting::PreparedStatements& st, const LedgerRow& row, int counterStep) {
    st.run(QStringLiteral("update jxc_goods set g_kc=jround(g_kc-(?),?),g_cgpl=g_cgpl+(?) where "
                          "g_sn=?"),
           {row.qty, qtyDecimals, counterStep, row.goods});
}

void reverseRow(posting::PreparedStatements& st, const DocumentKind& k, const LedgerRow& row,
                const QString& headerWarehouse) {
    const double s = row.qty;
    const StockEffect effect = k.unaudit.effect;
    switch (effect) {
    case StockEffect::Purchase:
    case StockEffect::Production:
        addStock(st, row.goods, headerWarehouse, -s);
        break;
    case StockEffect::PurchaseReturn:
    case StockEffect::Transfer:
    case StockEffect::LossOverflow:
        addStock(st, row.goods, row.warehouse, -s);
        if (effect == StockEffect::LossOverflow)
            posting::addGoodsStock(st, row.goods, -s);
        break;
    case StockEffect::Sale:
        st.run(QStringLiteral("update jxc_goods set g_kc=jround(g_kc+(?),?),g_xspl=g_xspl-1 "
                              "where g_sn=?"),
               {s, qtyDecimals, row.goods});
        addSoldStock(st, row.goods, row.warehouse, s);
        break;
    case StockEffect::CustomerReturn:
        posting::addGoodsStock(st, row.goods, s);
        addSoldStock(st, row.goods, headerWarehouse, s);
        break;
    case StockEffect::Requisition:
    case StockEffect::DeptReturn:
        addStock(st, row.goods, headerWarehouse, s);
        posting::addGoodsStock(st, row.goods, s);
        if (effect == StockEffect::DeptReturn)
            st.run(QStringLiteral("update jxc_bmlysp set ly_hhsl=jround(ly_hhsl+(?),?) where "
                                  "id=?"),
                   {s, qtyDecimals, row.id2});
        break;
    case StockEffect::Stocktake:
        // The count's difference comes out again, so that stock moved on the count day after
        // the audit stays moved.
        addStock(st, row.goods, row.warehouse, -s);
        posting::addGoodsStock(st, row.goods, -s);
        break;
    }

    // The walk of the later rows without this one; the row goes at once, so that the walk
    // of a later row of the same goods and warehouse in this document no longer counts it.
    // An average-cost edit after it on its date keeps its place should it be audited again.
    costEdits::noteUnposted(row.id.toLongLong());
    recostGoodsLedger(row.goods, row.warehouse, row.date, row.id);
    st.run(QStringLiteral("delete from jxc_goodslist where id=?"), {row.id.toLongLong()});

    switch (effect) {
    case StockEffect::Purchase:
        refreshGoodsCost(st, row, -1);
        break;
    case StockEffect::PurchaseReturn:
        refreshGoodsCost(st, row, 1);
        break;
    case StockEffect::Production:
        refreshGoodsCost(st, row, 0);
        break;
    default:
        break;
    }
}

// The stocktake's own guard: no business of a counted goods item dated after the count day
// may have been posted after the count. Rows without a number (an average-cost edit, an
// opening row) are no business: the first numbered row is looked for past them.
bool stocktakeMayBeUndone(const QString& number, Prompt& prompt) {
    QString last = getScalar(
        QStringLiteral("select id from jxc_goodslist where gl_djh=? order by id desc limit 1"),
        {number});
    if (last.isEmpty())
        last = QStringLiteral("0");
    const QString date =
        getScalar(QStringLiteral("select pd_rq from jxc_kcpd where gl_djh=?"), {number});
    const QString other = getScalar(
        QStringLiteral("select gl_djh from jxc_goodslist where gl_djh<>'' and gl_kdrq>=? and "
                       "id>? and g_sn in (select distinct g_sn from jxc_kcpdsp where gl_djh=?) "
                       "order by id limit 1"),
        {date + QStringLiteral(" 23:59:59"), last.toLongLong(), number});
    if (other.isEmpty())
        return true;
    prompt.inform(QStringLiteral("在【") + date + QStringLiteral("】日期之后盘点商品已发生业务，") +
                  QStringLiteral("\r\n\r\n") + QStringLiteral("单号为：【") + other +
                  QStringLiteral("】，") + QStringLiteral("\r\n\r\n") +
                  QStringLiteral("该盘点单 ") + number + QStringLiteral(" 不能撤销！"));
    return false;
}

// The first audited department return that brought goods back on a line of the requisition,
// '' when none: the requisition stays audited under it, or its goods would come back from
// nothing.
QString returnOnRequisition(const QString& number) {
    return getScalar(
        QStringLiteral("select h.gl_djh from jxc_bmlysp r join jxc_bmlyd h on h.gl_djh=r.gl_djh "
                       "where h.ly_status=1 and h.ly_flag=-1 and r.ly_flag=-1 and r.id2 in "
                       "(select id from jxc_bmlysp where gl_djh=? and ly_flag=1) order by "
                       "h.gl_djh limit 1"),
        {number});
}

void informReturnOnRequisition(const QString& number, const QString& deptReturn, Prompt& prompt) {
    prompt.inform(QStringLiteral("单号为：【") + deptReturn +
                  QStringLiteral("】的部门退回单已退回该领用单的商品，") +
                  QStringLiteral("\r\n\r\n") + QStringLiteral("请先取消审核该退回单，领用单：") +
                  number + QStringLiteral("，不能取消审核！"));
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

UnpostOutcome unpost(const DocumentKind& k, const QString& number, Prompt& prompt,
                     UnpostQuestion question) {
    if (!hasRight(k.rightColumn, k.unauditRight)) {
        prompt.inform(k.noUnauditRightText());
        return UnpostOutcome::Refused;
    }

    const QString& status = k.statusColumn;
    const QList<QSqlRecord> headers = selectRecords(
        QStringLiteral("select * from %1 where %2=1 and gl_djh=?").arg(k.headerTable, status),
        {number});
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
                             .arg(k.headerTable, status),
                         {number})
                   .toInt() > 0;
    };
    const QSqlRecord& header = headers.first();

    // A document of a settled period was merged into the carried rows: taking it out again
    // would leave them wrong.
    const QString closed =
        settledPeriodRefusal(header.value(k.dateColumn).toString(), SettledStep::Unaudit);
    if (!closed.isEmpty()) {
        prompt.inform(closed);
        return UnpostOutcome::Refused;
    }

    if (k.unaudit.auditorOnly) {
        const QString checker = header.value(k.checkerColumn).toString();
        if (roleSn != kAdministratorsRole && checker != operatorName &&
            !hasRightOf(k.rightColumn, 12, checker)) {
            prompt.inform(QStringLiteral("单据：") + number + QStringLiteral("，的审核人：") +
                          checker + QStringLiteral("\r\n\r\n") +
                          QStringLiteral("不允许其他人取消审核！"));
            return UnpostOutcome::Refused;
        }
    }

    const bool stocktake = k.unaudit.effect == StockEffect::Stocktake;
    if (stocktake) {
        if (!stocktakeMayBeUndone(number, prompt))
            return UnpostOutcome::Refused;
    } else {
        const QString verdict = canUnaudit(number);
        if (verdict != u"ok") {
            prompt.inform(verdict);
            return UnpostOutcome::Refused;
        }
    }

    const bool requisition = k.unaudit.effect == StockEffect::Requisition;
    if (requisition)
        if (const QString standing = returnOnRequisition(number); !standing.isEmpty()) {
            informReturnOnRequisition(number, standing, prompt);
            return UnpostOutcome::Refused;
        }

    // The stock checks read the warehouse the goods went into.
    const UnauditStockCheck stockCheck = k.unaudit.stockCheck;
    const QString stockWarehouse = stockCheck == UnauditStockCheck::None
                                       ? QString()
                                       : header.value(k.inboundWarehouseColumn()).toString();
    if (stockCheck == UnauditStockCheck::BeforeQuestion)
        if (const auto stop =
                stockVerdict(negativeStockMessage(number, stockWarehouse, k.prefix), prompt))
            return *stop;

    if (question == UnpostQuestion::Ask) {
        const QString text = stocktake ? QStringLiteral("您的操作将取消当前的单据，确认吗？")
                                       : QStringLiteral("您的操作将取消当前选中的已审核单据：") +
                                             number + QStringLiteral("，确认吗？");
        if (!prompt.ask(text))
            return UnpostOutcome::Declined;
    }

    const auto removePendingCopies = [&] {
        if (k.unaudit.logPlace == UnauditLog::AfterQuestion)
            writeLog(k.unaudit.log + number);
        posting::deletePendingCopies(k.headerTable, status, number,
                                     header.value(QStringLiteral("id")));
        if (k.unaudit.logPlace == UnauditLog::AfterPendingCopies)
            writeLog(k.unaudit.log + number);
    };

    // The checks after the pending copies are gone ask their question between the two steps;
    // when they have nothing to ask, the whole cancellation is one transaction.
    bool copiesRemoved = false;
    if (stockCheck == UnauditStockCheck::AfterPendingCopies) {
        const QString message = negativeStockMessage(number, stockWarehouse, k.prefix);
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
    // longer audited, or a return was audited on the requisition meanwhile (committed empty,
    // so that a caller's transaction it joins goes on).
    QString returnedMeanwhile;
    const auto cancel = [&] {
        Transaction tx;
        if (requisition)
            returnedMeanwhile = returnOnRequisition(number);
        if (!stillAudited() || !returnedMeanwhile.isEmpty()) {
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
        execSql(QStringLiteral("update %1 set %2=0,%3='',%4='' where gl_djh=?")
                    .arg(k.headerTable, status, k.checkDateColumn, k.checkerColumn),
                {number});
        execSql(QStringLiteral("delete from jxc_goodslist where gl_djh=?"), {number});
        // A count line is linked to its ledger row only while the count is posted.
        if (stocktake)
            execSql(QStringLiteral("update jxc_kcpdsp set id2=null where gl_djh=?"), {number});
        if (const QString side = k.ledgerSide(); !side.isEmpty()) {
            execSql(QStringLiteral("delete from jxc_ysyfk where gl_djh=?"), {number});
            rebalanceLedger(header.value(k.partyColumn).toString(), side,
                            header.value(k.dateColumn).toString());
        }
        if (k.unaudit.logPlace == UnauditLog::AtEnd)
            writeLog(k.unaudit.log + number);
        tx.commit();
        return true;
    };
    if (!cancel()) {
        if (returnedMeanwhile.isEmpty())
            return notAudited();
        informReturnOnRequisition(number, returnedMeanwhile, prompt);
        return UnpostOutcome::Refused;
    }
    return UnpostOutcome::Unposted;
}

} // namespace

UnpostOutcome unpostPurchase(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(documentKind(QStringLiteral("CJ")), number, prompt, question);
}

UnpostOutcome unpostPurchaseReturn(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(documentKind(QStringLiteral("CT")), number, prompt, question);
}

UnpostOutcome unpostProduction(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(documentKind(QStringLiteral("SC")), number, prompt, question);
}

UnpostOutcome unpostRework(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(documentKind(QStringLiteral("ST")), number, prompt, question);
}

UnpostOutcome unpostSale(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(documentKind(QStringLiteral("XS")), number, prompt, question);
}

UnpostOutcome unpostCustomerReturn(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(documentKind(QStringLiteral("XT")), number, prompt, question);
}

UnpostOutcome unpostRequisition(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(documentKind(QStringLiteral("LY")), number, prompt, question);
}

UnpostOutcome unpostDeptReturn(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(documentKind(QStringLiteral("LT")), number, prompt, question);
}

UnpostOutcome unpostStocktake(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(documentKind(QStringLiteral("PD")), number, prompt, question);
}

UnpostOutcome unpostTransfer(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(documentKind(QStringLiteral("DB")), number, prompt, question);
}

UnpostOutcome unpostLoss(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(documentKind(QStringLiteral("BS")), number, prompt, question);
}

UnpostOutcome unpostOverflow(const QString& number, Prompt& prompt, UnpostQuestion question) {
    return unpost(documentKind(QStringLiteral("BY")), number, prompt, question);
}

UnpostOutcome unpostDocument(const QString& number, Prompt& prompt, UnpostQuestion question) {
    const DocumentKind* kind = findDocumentKind(number);
    return kind ? unpost(*kind, number, prompt, question) : UnpostOutcome::Refused;
}
