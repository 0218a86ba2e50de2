#include "stock/QcjzLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <QSqlRecord>

using namespace posting;

namespace {

const QString kOpeningText = QStringLiteral("期初建账");

// The opening row of the goods in the warehouse, dated today, its running columns as the
// walk will find them.
void insertOpeningRow(PreparedStatements& st, const QString& goods, const QString& warehouse,
                      double qty, double cost) {
    const double amount = roundTo(qty * cost, amountDecimals);
    const QString today = todayText();
    st.run(QStringLiteral(
               "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
               "gl_sl,gl_zje,gl_lr,gl_dzl,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,"
               "color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,"
               "gl_sqsl,gl_sqje,gl_note) "
               "select 'qc','',?,a.g_sn,a.g_name,a.g_jm,a.dw_name,?,?,?,0,1,?,?,b.ck_sn,"
               "b.ck_name,'',?,a.gg_name,a.color_name,?,'',0,?,?,?,?,?,0,0,a.g_bz "
               "from jxc_goods a,jxc_ckxx b where a.g_sn=? and b.ck_sn=?"),
           {today, cost, qty, amount, defaultEmployeeName(), operatorName, kOpeningText, qty, qty,
            cost, amount, operatorName, today, goods, warehouse});
}

// After the stock rows changed: the ledger of the pair re-costed from `date`, then the
// goods' average over every warehouse (`fallback` when they hold none in total).
void recostAndAverage(PreparedStatements& st, const QString& goods, const QString& warehouse,
                      const QString& date, const QVariant& fallback) {
    recostGoodsLedger(goods, warehouse, date);
    st.run(QStringLiteral("update jxc_goods set g_pjjj=? where g_sn=?"),
           {averageOverWarehouses(st, goods, fallback), goods});
}

// qcjz: one goods set up in the warehouse (no stock row there yet).
void openOne(PreparedStatements& st, const QString& goods, const QString& warehouse, double qty,
             double cost) {
    st.run(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn) "
                          "values (?,?,0,?,?)"),
           {qty, cost, goods, warehouse});
    st.run(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?,g_jj=?,g_scjj=? "
                          "where g_sn=?"),
           {qty, cost, cost, goods});
    insertOpeningRow(st, goods, warehouse, qty, cost);
    recostAndAverage(st, goods, warehouse, todayText(), cost);
}

OpeningStock rounded(const OpeningStock& b) {
    return {b.goods, b.warehouse, roundTo(b.qty, qtyDecimals), roundTo(b.cost, amountDecimals)};
}

const QString kChanged = QStringLiteral("该商品发生过业务，不能修改建账信息！");
const QString kDeleteRefused = QStringLiteral("该商品发生过业务，不能删除建账信息！");

} // namespace

bool hasBusiness(const QString& goods, const QString& warehouse) {
    return !getScalar(QStringLiteral("select id from jxc_goodslist where g_sn=? and ck_sn=? and "
                                     "gl_djh<>'' limit 1"),
                      {goods, warehouse})
                .isEmpty();
}

bool hasStockRow(const QString& goods, const QString& warehouse) {
    return !getScalar(QStringLiteral("select g_sn from jxc_kcsp where g_sn=? and ck_sn=? limit 1"),
                      {goods, warehouse})
                .isEmpty();
}

bool addOpeningBalance(const OpeningStock& balance, Prompt& prompt) {
    const OpeningStock b = rounded(balance);
    if (b.goods == kDiscountGoods)
        return false;
    Transaction tx;
    if (hasStockRow(b.goods, b.warehouse)) {
        prompt.inform(QStringLiteral("当前仓库中已存在该商品，不能重复建账！"));
        return false;
    }
    PreparedStatements st;
    openOne(st, b.goods, b.warehouse, b.qty, b.cost);
    tx.commit();
    return true;
}

bool modifyOpeningBalance(const OpeningStock& balance, Prompt& prompt) {
    const OpeningStock b = rounded(balance);
    Transaction tx;
    const auto stock = selectRecords(
        QStringLiteral("select coalesce(kc_sl,0) from jxc_kcsp where g_sn=? and ck_sn=?"),
        {b.goods, b.warehouse});
    if (stock.isEmpty())
        return false;
    if (hasBusiness(b.goods, b.warehouse)) {
        prompt.inform(kChanged);
        return false;
    }
    const double oldQty = stock.first().value(0).toDouble();
    const double amount = roundTo(b.qty * b.cost, amountDecimals);
    PreparedStatements st;
    st.run(QStringLiteral("update jxc_kcsp set kc_cbj=?,kc_sl=? where g_sn=? and ck_sn=?"),
           {b.cost, b.qty, b.goods, b.warehouse});
    QString date = getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist where g_sn=? "
                                            "and ck_sn=? and gl_djh=''"),
                             {b.goods, b.warehouse});
    if (st.run(QStringLiteral("update jxc_goodslist set gl_dj=?,gl_sl=?,gl_zje=?,gl_pjjj=?,"
                              "gl_kc=?,gl_kczje=? where gl_djh='' and g_sn=? and ck_sn=?"),
               {b.cost, b.qty, amount, b.cost, b.qty, amount, b.goods, b.warehouse}) == 0) {
        // A stock row without its opening row gets one, so that the ledger holds the stock.
        insertOpeningRow(st, b.goods, b.warehouse, b.qty, b.cost);
        date = todayText();
    }
    st.run(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?,g_jj=?,g_scjj=? "
                          "where g_sn=?"),
           {roundTo(b.qty - oldQty, qtyDecimals), b.cost, b.cost, b.goods});
    recostAndAverage(st, b.goods, b.warehouse, date, b.cost);
    tx.commit();
    return true;
}

bool deleteOpeningBalance(const QString& goods, const QString& warehouse, Prompt& prompt) {
    if (!hasStockRow(goods, warehouse))
        return false;
    if (hasBusiness(goods, warehouse)) {
        prompt.inform(kDeleteRefused);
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
    const QVariant qty = stock.first().value(0);
    writeLog(QStringLiteral("删除期初建账商品数据商品编号：") + goods +
             QStringLiteral("，商品名称：") + stock.first().value(1).toString() +
             QStringLiteral("，操作员：") + operatorName + QStringLiteral("，仓库编号：") +
             warehouse + QStringLiteral("，库存数量：") + variantText(qty));
    PreparedStatements st;
    st.run(QStringLiteral("delete from jxc_kcsp where g_sn=? and ck_sn=?"), {goods, warehouse});
    st.run(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)-? where g_sn=?"),
           {qty, goods});
    MonthBalances::forgetFrom({});
    st.run(QStringLiteral("delete from jxc_goodslist where g_sn=? and ck_sn=? and ghs_name=?"),
           {goods, warehouse, kOpeningText});
    st.run(QStringLiteral("update jxc_goods set g_pjjj=? where g_sn=?"),
           {averageOverWarehouses(st, goods, stock.first().value(2)), goods});
    tx.commit();
    return true;
}

int batchOpeningBalances(const QString& warehouse, const QString& classSn, double qty) {
    const double q = roundTo(qty, qtyDecimals);
    QVariantList binds{kDiscountGoods, warehouse};
    QString inClass;
    if (!classSn.isEmpty()) {
        inClass = QStringLiteral(" and gc_sn=?");
        binds << classSn;
    }
    Transaction tx;
    const auto goods = selectRecords(
        QStringLiteral("select g_sn,coalesce(g_jj,0) from jxc_goods where g_sn<>? and g_sn not "
                       "in (select g_sn from jxc_kcsp where ck_sn=?)%1 order by g_sn")
            .arg(inClass),
        binds);
    PreparedStatements st;
    for (const QSqlRecord& r : goods)
        openOne(st, r.value(0).toString(), warehouse, q,
                roundTo(r.value(1).toDouble(), amountDecimals));
    tx.commit();
    return int(goods.size());
}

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
    binds << kDiscountGoods << warehouse << warehouse;
    return QStringLiteral(
        "select a.*,b.g_sn as ggsn from (select m.id,n.gc_sn,m.g_sn,m.g_name,n.gc_name,m.dw_name,"
        "m.gg_name,m.color_name,p.kc_sl,p.kc_cbj,m.g_jm,m.g_sptm from jxc_goods m join "
        "jxc_kcsp p on m.g_sn=p.g_sn left join jxc_goodsclass n on m.gc_sn=n.gc_sn where "
        "m.g_jy=0 and m.g_sn<>? and p.ck_sn=?) a left outer join (select distinct g_sn from "
        "jxc_goodslist where gl_djh<>'' and ck_sn=?) b on a.g_sn=b.g_sn order by a.gc_sn,a.id");
}
