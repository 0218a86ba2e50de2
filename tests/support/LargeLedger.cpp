/*
 * Fills the test account set with a long stock ledger and writes single ledger rows.
 * writeLargeLedger first replays the whole walk to find the closing stock, so every goods row and
 * stock row starts at the value the ledger ends on. It then replays the walk again and writes each
 * step for every goods item at once through one insert-select. All of these rows are committed
 * together by one Transaction. writeLedgerRow writes a single row and leaves the running stock to
 * the caller.
 */
#include "support/LargeLedger.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"

#include <cmath>

void writeLargeLedger(int goods, int rows, const QDate& first) {
    Transaction tx;
    const QString goodsClass =
        getScalar(QStringLiteral("select gc_sn from jxc_goodsclass order by id limit 1"));
    const QString warehouse = QStringLiteral("100001");
    double stock = 0;
    // Closing stock of the walk, bought 10 on even rows and sold 4 on odd ones: rows=3 gives
    // 10-4+10=16, which g_kc and kc_sl must hold to agree with the last gl_kc.
    for (int r = 0; r < rows; ++r)
        stock += r % 2 == 0 ? 10 : -4;
    for (int g = 1; g <= goods; ++g) {
        // Pads to at least four digits: g=7 gives "L0007", and g=12345 gives "L12345".
        const QString number = QStringLiteral("L%1").arg(g, 4, 10, QLatin1Char('0'));
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,dw_name,gg_name,"
                               "color_name,g_bz,g_kc,g_pjjj,g_zdkc,g_jy) values "
                               "(?,?,?,?,'个','','','',?,5,0,0)"),
                {number, QStringLiteral("长账商品%1").arg(g), number, goodsClass, stock});
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                               "(?,?,?,5,0)"),
                {number, warehouse, stock});
    }
    // Starts the walk again from zero, so each row can carry its stock before and after.
    stock = 0;
    for (int r = 0; r < rows; ++r) {
        const bool bought = r % 2 == 0;
        const double qty = bought ? 10 : 4;
        const double before = stock;
        stock += bought ? qty : -qty;
        // The select copies the row to every goods item whose number starts with L, not only the
        // ones made above. Row r=1 is sold: number XS000001, quantity 4, amount 20, stock before
        // 10, stock after 6.
        execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,"
                               "gl_dj,gl_sl,gl_zje,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,ck_sn,"
                               "ck_name) select ?,?,?,g_sn,g_name,5,?,?,?,?,?,5,?,?,'主仓库' "
                               "from jxc_goods where g_sn like 'L%'"),
                {bought ? QStringLiteral("cj") : QStringLiteral("xs"),
                 QStringLiteral("%1%2")
                     .arg(bought ? QStringLiteral("CJ") : QStringLiteral("XS"))
                     .arg(r, 6, 10, QLatin1Char('0')),
                 first.addDays(3 * r).toString(QStringLiteral("yyyy-MM-dd")), qty, qty * 5, before,
                 before * 5, stock, stock * 5, warehouse});
    }
    tx.commit();
}

void writeLedgerRow(const QString& number, const QDate& date, const QString& goods,
                    const QString& name, double moved, double stockAfter) {
    // gl_sl holds the size of the move, and the flag carries its direction. moved=-3 writes "xs"
    // with quantity 3 and amount 15. moved=0 is also written as "xs".
    const double qty = std::abs(moved);
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_dj,"
                           "gl_sl,gl_zje,gl_kc,gl_pjjj,gl_kczje,ck_sn,ck_name) "
                           "values (?,?,?,?,?,5,?,?,?,5,?,'100001','主仓库')"),
            {moved > 0 ? QStringLiteral("cj") : QStringLiteral("xs"), number,
             date.toString(QStringLiteral("yyyy-MM-dd")), goods, name, qty, qty * 5, stockAfter,
             stockAfter * 5});
}
