/*
 * Implements the opening-stock rules used by the window and its two dialogs: checks that read
 * jxc_kcsp and jxc_goodslist, the add, modify, delete and batch writes, and the SQL text for the
 * window's lists. Each write opens a Transaction, re-reads inside it what it depends on, passes
 * the writing to the posting engine through one PreparedStatements, and calls commit() only as its
 * last step, so any early return happens before commit. Quantities and costs are rounded to
 * qtyDecimals and amountDecimals before posting. Everywhere, "business" means a ledger row of the
 * goods and warehouse that does not match openingRowCondition().
 */
#include "stock/QcjzLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/OpeningStockPosting.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

using namespace posting;

namespace {

// Rounding happens before any check or posting, so the stock row, the ledger row and the goods
// total are all given the same rounded figures.
OpeningStock rounded(const OpeningStock& b) {
    return {b.goods, b.warehouse, roundTo(b.qty, qtyDecimals), roundTo(b.cost, amountDecimals)};
}

// A ledger row of the pair besides its opening balance's own.
QString otherThanOpening() {
    // The engine's condition is negated and spliced into the SQL text, so it has to be a complete
    // boolean expression on jxc_goodslist columns.
    return QStringLiteral("not ") + openingRowCondition();
}

// What a row without a number is called: its partner name, which a stock sync's row keeps short.
QString rowName(const QString& partnerName) {
    // A sync row stores only 同步 as its partner name and is named 库存同步 in the message; any other
    // name is used as it stands.
    return partnerName == u"同步" ? QStringLiteral("库存同步") : partnerName;
}

} // namespace

// One row is enough, hence limit 1; an empty result means no business.
bool hasBusiness(const QString& goods, const QString& warehouse) {
    return !getScalar(QStringLiteral("select id from jxc_goodslist where g_sn=? and ck_sn=? and ") +
                          otherThanOpening() + QStringLiteral(" limit 1"),
                      {goods, warehouse})
                .isEmpty();
}

// Works in two steps. A row with a document number (gl_djh not empty) gives the generic business
// message. Otherwise the earliest other non-opening row, ordered by gl_kdrq then id, is read and
// its partner name is put into the message. When neither query finds a row, the change is allowed
// and an empty string is returned.
QString openingChangeRefusal(const QString& goods, const QString& warehouse, OpeningChange change) {
    const QString refused = change == OpeningChange::Modify ? QStringLiteral("不能修改建账信息！")
                                                            : QStringLiteral("不能删除建账信息！");
    const QString business = QStringLiteral("该商品发生过业务，") + refused;
    if (!getScalar(QStringLiteral("select id from jxc_goodslist where g_sn=? and ck_sn=? and "
                                  "gl_djh<>'' limit 1"),
                   {goods, warehouse})
             .isEmpty())
        return business;
    const QList<QSqlRecord> other =
        selectRecords(QStringLiteral("select coalesce(ghs_name,'') from jxc_goodslist where "
                                     "g_sn=? and ck_sn=? and ") +
                          otherThanOpening() + QStringLiteral(" order by gl_kdrq,id limit 1"),
                      {goods, warehouse});
    if (other.isEmpty())
        return QString();
    const QString name = rowName(other.first().value(0).toString());
    // A numberless row with an empty partner name gets the generic message rather than an empty
    // 【】.
    if (name.isEmpty())
        return business;
    return QStringLiteral("该商品已有【") + name + QStringLiteral("】记录，") + refused;
}

// Only jxc_kcsp is read, so ledger rows without a stock row do not count here.
bool hasStockRow(const QString& goods, const QString& warehouse) {
    return !getScalar(QStringLiteral("select g_sn from jxc_kcsp where g_sn=? and ck_sn=? limit 1"),
                      {goods, warehouse})
                .isEmpty();
}

bool addOpeningBalance(const OpeningStock& balance, Prompt& prompt) {
    const OpeningStock b = rounded(balance);
    // The discount goods is turned away silently, with no prompt.
    if (b.goods == kDiscountGoods)
        return false;
    Transaction tx;
    // The duplicate check runs inside the transaction, so the test and the posting see the same
    // state.
    if (hasStockRow(b.goods, b.warehouse)) {
        prompt.inform(QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
        return false;
    }
    PreparedStatements st;
    postOpeningBalance(st, b.goods, b.warehouse, b.qty, b.cost);
    tx.commit();
    return true;
}

bool modifyOpeningBalance(const OpeningStock& balance, Prompt& prompt) {
    const OpeningStock b = rounded(balance);
    Transaction tx;
    const auto stock = selectRecords(
        QStringLiteral("select coalesce(kc_sl,0) from jxc_kcsp where g_sn=? and ck_sn=?"),
        {b.goods, b.warehouse});
    // With no stock row this returns false without a prompt.
    if (stock.isEmpty())
        return false;
    if (const QString refusal = openingChangeRefusal(b.goods, b.warehouse, OpeningChange::Modify);
        !refusal.isEmpty()) {
        prompt.inform(refusal);
        return false;
    }
    // The stored kc_sl is passed to repostOpeningBalance as the old quantity alongside the new
    // one. For example, changing 10 to 12 hands it both 10 and 12.
    const double oldQty = stock.first().value(0).toDouble();
    PreparedStatements st;
    repostOpeningBalance(st, b.goods, b.warehouse, oldQty, b.qty, b.cost);
    tx.commit();
    return true;
}

bool deleteOpeningBalance(const QString& goods, const QString& warehouse, Prompt& prompt) {
    // The checks and the warning question come before the transaction, so no transaction is held
    // open while the question waits; the reads are then repeated inside it.
    if (!hasStockRow(goods, warehouse))
        return false;
    if (const QString refusal = openingChangeRefusal(goods, warehouse, OpeningChange::Delete);
        !refusal.isEmpty()) {
        prompt.inform(refusal);
        return false;
    }
    if (!prompt.ask(QStringLiteral("您在删除之前请确认该商品没有发生过：\r\n\r\n"
                                   "进货、销售、拆分捆绑、报损报溢、调拨、等任何业务，\r\n\r\n"
                                   "否则将会导致数据不准确！\r\n\r\n请您慎重使用！")))
        return false;

    Transaction tx;
    const auto stock = selectRecords(
        QStringLiteral("select coalesce(a.kc_sl,0),b.g_name,b.g_pjjj from jxc_kcsp a,jxc_goods b "
                       "where a.g_sn=b.g_sn and a.g_sn=? and a.ck_sn=?"),
        {goods, warehouse});
    // Gone, or business posted while the question was open.
    if (stock.isEmpty() || hasBusiness(goods, warehouse))
        return false;
    // The quantity stays a QVariant, so the logged figure and the one given to
    // removeOpeningBalance are the same value.
    const QVariant qty = stock.first().value(0);
    // The log entry is written inside the transaction and before the removal.
    writeLog(QStringLiteral("删除期初建账商品数据商品编号：") + goods +
             QStringLiteral("，商品名称：") + stock.first().value(1).toString() +
             QStringLiteral("，操作员：") + operatorName + QStringLiteral("，仓库编号：") +
             warehouse + QStringLiteral("，库存数量：") + variantText(qty));
    PreparedStatements st;
    removeOpeningBalance(st, goods, warehouse, qty);
    tx.commit();
    return true;
}

int batchOpeningBalances(const QString& warehouse, const QString& classSn, double qty) {
    // The quantity is rounded once and used for every goods item in the batch.
    const double q = roundTo(qty, qtyDecimals);
    QVariantList binds{kDiscountGoods, warehouse};
    QString inClass;
    // The optional class filter is appended after the subquery, so its bind goes last and the
    // binds match the placeholders in order: discount goods, warehouse, class.
    if (!classSn.isEmpty()) {
        inClass = QStringLiteral(" and gc_sn=?");
        binds << classSn;
    }
    Transaction tx;
    // Candidates are chosen inside the transaction, and goods already stocked in the warehouse are
    // excluded in SQL, so they are skipped rather than refused. For example, a class of five
    // goods, two of them already in the warehouse, posts three and returns 3.
    const auto goods = selectRecords(
        QStringLiteral("select g_sn,coalesce(g_jj,0) from jxc_goods where g_sn<>? and g_sn not "
                       "in (select g_sn from jxc_kcsp where ck_sn=?)%1 order by g_sn")
            .arg(inClass),
        binds);
    PreparedStatements st;
    for (const QSqlRecord& r : goods)
        postOpeningBalance(st, r.value(0).toString(), warehouse, q,
                           roundTo(r.value(1).toDouble(), amountDecimals));
    tx.commit();
    return int(goods.size());
}

// Binds are appended in placeholder order: discount goods, optional class, then the warehouse for
// the joined subquery. The caller must run the returned SQL with the same list. The left outer
// join keeps every goods row, and gsn is null where the warehouse has no stock row.
QString openingGoodsSql(const QString& warehouse, const QString& classSn, QVariantList& binds) {
    QString goods = QStringLiteral("select * from jxc_goods where g_jy=0 and g_sn<>?");
    binds << kDiscountGoods;
    if (!classSn.isEmpty()) {
        goods += QStringLiteral(" and gc_sn=?");
        binds << classSn;
    }
    binds << warehouse;
    return QStringLiteral("select a.*,b.g_sn as gsn from (") + goods +
           QStringLiteral(") a left outer join (select g_sn from jxc_kcsp where ck_sn=?) b on "
                          "a.g_sn=b.g_sn order by a.g_sn");
}

QString openingStockSql(const QString& warehouse, QVariantList& binds) {
    // Three binds are used in order: the excluded discount goods and the warehouse for the stock
    // join, then the warehouse again for the business subquery. The distinct keeps a goods with
    // several ledger rows from repeating its stock row.
    binds << kDiscountGoods << warehouse << warehouse;
    return QStringLiteral(
               "select a.*,b.g_sn as ggsn from (select "
               "m.id,n.gc_sn,m.g_sn,m.g_name,n.gc_name,m.dw_name,"
               "m.gg_name,m.color_name,p.kc_sl,p.kc_cbj,m.g_jm,m.g_sptm from jxc_goods m join "
               "jxc_kcsp p on m.g_sn=p.g_sn left join jxc_goodsclass n on m.gc_sn=n.gc_sn where "
               "m.g_jy=0 and m.g_sn<>? and p.ck_sn=?) a left outer join (select distinct g_sn from "
               "jxc_goodslist where ck_sn=? and ") +
           otherThanOpening() + QStringLiteral(") b on a.g_sn=b.g_sn order by a.gc_sn,a.id");
}
