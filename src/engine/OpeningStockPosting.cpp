#include "engine/OpeningStockPosting.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/MonthBalances.h"
#include "engine/Globals.h"
#include "engine/Lookups.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"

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

} // namespace

void postOpeningBalance(PreparedStatements& st, const QString& goods, const QString& warehouse,
                        double qty, double cost) {
    st.run(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn) "
                          "values (?,?,0,?,?)"),
           {qty, cost, goods, warehouse});
    st.run(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?,g_jj=?,g_scjj=? "
                          "where g_sn=?"),
           {qty, cost, cost, goods});
    insertOpeningRow(st, goods, warehouse, qty, cost);
    recostAndAverage(st, goods, warehouse, todayText(), cost);
}

void repostOpeningBalance(PreparedStatements& st, const QString& goods, const QString& warehouse,
                          double oldQty, double qty, double cost) {
    const double amount = roundTo(qty * cost, amountDecimals);
    st.run(QStringLiteral("update jxc_kcsp set kc_cbj=?,kc_sl=? where g_sn=? and ck_sn=?"),
           {cost, qty, goods, warehouse});
    QString date = getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist where g_sn=? "
                                            "and ck_sn=? and gl_djh=''"),
                             {goods, warehouse});
    if (st.run(QStringLiteral("update jxc_goodslist set gl_dj=?,gl_sl=?,gl_zje=?,gl_pjjj=?,"
                              "gl_kc=?,gl_kczje=? where gl_djh='' and g_sn=? and ck_sn=?"),
               {cost, qty, amount, cost, qty, amount, goods, warehouse}) == 0) {
        // A stock row without its opening row gets one, so that the ledger holds the stock.
        insertOpeningRow(st, goods, warehouse, qty, cost);
        date = todayText();
    }
    st.run(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)+?,g_jj=?,g_scjj=? "
                          "where g_sn=?"),
           {roundTo(qty - oldQty, qtyDecimals), cost, cost, goods});
    recostAndAverage(st, goods, warehouse, date, cost);
}

void removeOpeningBalance(PreparedStatements& st, const QString& goods, const QString& warehouse,
                          const QVariant& qty, const QVariant& average) {
    st.run(QStringLiteral("delete from jxc_kcsp where g_sn=? and ck_sn=?"), {goods, warehouse});
    st.run(QStringLiteral("update jxc_goods set g_kc=coalesce(g_kc,0)-? where g_sn=?"),
           {qty, goods});
    // The pair's kept balances from its first opening row's month on are sought again.
    MonthBalances::noteWalk(
        goods, warehouse,
        getScalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist where g_sn=? and "
                                 "ck_sn=? and ghs_name=?"),
                  {goods, warehouse, kOpeningText}));
    st.run(QStringLiteral("delete from jxc_goodslist where g_sn=? and ck_sn=? and ghs_name=?"),
           {goods, warehouse, kOpeningText});
    st.run(QStringLiteral("update jxc_goods set g_pjjj=? where g_sn=?"),
           {averageOverWarehouses(st, goods, average), goods});
}
