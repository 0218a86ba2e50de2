/*
 * Builds a stocktake fixture on top of the account-set fixture. SetUp stores stock parameters and
 * reloads them, then adds warehouse 100002 and goods G1 to G3 with zero stock. The document
 * helpers write audited purchase, return and sale rows straight into their tables and then hand
 * each number to the engine's posting. Count lines copy the warehouse's current book stock, so
 * they must be added after the documents they should reflect and before saveCount saves the header
 * under the same number. The remaining helpers only render stock, goods, ledger and database state
 * as text for comparison.
 */
#include "StocktakeTestSupport.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "engine/PurchasePosting.h"
#include "engine/SalesPosting.h"
#include "stock/KcpdLogic.h"
#include "support/LedgerPictures.h"
#include "support/documents/StockDocumentSave.h"

#include <QSqlRecord>

void StocktakeTest::SetUp() {
    AccountSetTest::SetUp();
    // The parameters are reloaded right after the update because the engine takes them from
    // loadParameters, not from the table; a failed load ends SetUp at that point.
    execSql(QStringLiteral("update jxc_xtcs set cs_shdj=0,cs_kc=0,cs_xsws=2,cs_cbjs=2,"
                           "cs_zjews=0,cs_cs009=0"));
    ASSERT_TRUE(loadParameters(prompt));
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values (?,'二号仓')"), {kSecond});
    // Each goods row starts with zero stock and zero average cost; its name is 商品 plus the code
    // (G2 gives 商品G2), and its jm is the code itself.
    for (const char* sn : {"G1", "G2", "G3"})
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,color_name,"
                               "g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,g_jy) values "
                               "(?,?,?,'个','','',0,0,0,0,0,0)"),
                {QString::fromLatin1(sn), QStringLiteral("商品") + QString::fromLatin1(sn),
                 QString::fromLatin1(sn)});
}

void StocktakeTest::setParameter(const QString& column, const QVariant& value) {
    // The column name is spliced into the SQL text while the value is bound. The ASSERT returns
    // only from this helper, so a failed reload does not stop the calling test.
    execSql(QStringLiteral("update jxc_xtcs set %1=?").arg(column), {value});
    ASSERT_TRUE(loadParameters(prompt));
}

void StocktakeTest::receive(const QString& number, const QString& date, const QString& goods,
                            double qty, double price, const QString& warehouse) {
    // The payable and the paid amount are both qty times price, so 10 at 5 gives a fully paid 50.
    // Status 1 with a checker and check date makes the receipt audited before postPurchase sees
    // it.
    const double amount = qty * price;
    execSql(QStringLiteral("insert into jxc_jhd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,"
                           "j_note,a_name,j_status,j_jsfs,j_yhje,j_checker,j_chkrq) values "
                           "(?,'100001',?,?,?,?,'100001','','admin',1,0,0,'admin',?)"),
            {number, warehouse, date, amount, amount, date});
    execSql(QStringLiteral("insert into jxc_jhsp (gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,t_ph) "
                           "values (?,?,?,?,?,'admin','')"),
            {number, price, qty, amount, goods});
    postPurchase(number);
}

void StocktakeTest::receiveG1G2(double g1Price) {
    receive(QStringLiteral("CJ24030110001"), QStringLiteral("2024-03-01"), QStringLiteral("G1"), 10,
            g1Price);
    receive(QStringLiteral("CJ24030110002"), QStringLiteral("2024-03-01"), QStringLiteral("G2"), 10,
            8);
}

void StocktakeTest::returnToSupplier(const QString& number, const QString& date,
                                     const QString& goods, double qty, double price,
                                     const QString& warehouse) {
    // The header amounts are stored negated while the line total stays positive: 2 at 5 gives -10
    // on the header and 10 on the line.
    const double amount = qty * price;
    execSql(QStringLiteral("insert into jxc_thd (gl_djh,ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,"
                           "th_note,a_name,th_status,th_jsfs,th_checker,th_chkrq) values "
                           "(?,'100001',?,?,?,?,'100001','','admin',1,0,'admin',?)"),
            {number, warehouse, date, -amount, -amount, date});
    execSql(QStringLiteral("insert into jxc_thsp (gl_djh,th_dj,th_sl,th_zje,g_sn,a_name,t_ph) "
                           "values (?,?,?,?,?,'admin','')"),
            {number, price, qty, amount, goods});
    postPurchaseReturn(number);
}

void StocktakeTest::pendingSale(const QString& number, const QString& date, const QString& goods,
                                double qty, const QString& warehouse) {
    // The sale is left at status 0 with no checker. The line sells at a fixed 10 with zero cost
    // fields, so qty 3 gives 30 on both the header and the line.
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,"
                           "u_sn,ls_note,a_name,ls_status,ls_jsfs,ls_yhje) values "
                           "(?,'100001',?,?,?,?,'100001','','admin',0,0,0)"),
            {number, warehouse, date, qty * 10, qty * 10});
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,ls_dj,ls_sl,ls_zje,ls_cbj,ls_zcb,ls_dzl,"
                           "g_sn,a_name,t_ph,t_zp) values (?,10,?,?,0,0,1,?,'admin','','')"),
            {number, qty, qty * 10, goods});
}

void StocktakeTest::sell(const QString& number, const QString& date, const QString& goods,
                         double qty, const QString& warehouse) {
    pendingSale(number, date, goods, qty, warehouse);
    // The sale must be audited before postSale, so the pending rows are written first and only
    // then flagged with a checker and a check date.
    execSql(QStringLiteral("update jxc_lsxsd set ls_status=1,ls_checker='admin',ls_chkrq=? "
                           "where gl_djh=?"),
            {date, number});
    postSale(number);
}

void StocktakeTest::countLine(const QString& number, const QString& goods, double counted,
                              const QString& warehouse) {
    // Book quantity and unit cost are read before the line is written, so they include every
    // document posted so far in that warehouse.
    const BookStock book = bookStock(goods, warehouse);
    execSql(
        QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,a_name) "
                       "values (?,?,?,?,?,?,'admin')"),
        {number, goods, counted, book.qty, book.cost, countAmount(book.cost, counted, book.qty)});
}

QString StocktakeTest::saveCount(const QString& number, const QString& date,
                                 const QString& warehouse) {
    // The single Yes is queued before the save so that the save's confirmation finds it waiting;
    // the note is always 月末盘点.
    prompt.script({Prompt::Answer::Yes});
    return saveStockDocument(kcpdKind(), {number, date, warehouse, QStringLiteral("月末盘点")},
                             prompt);
}

QString StocktakeTest::stockOf(const QString& goods, const QString& warehouse) {
    return stockPicture(goods, warehouse);
}

QString StocktakeTest::goodsOf(const QString& goods) {
    // value(0) gives an empty string when the goods code has no row.
    return rowTexts(QStringLiteral("select g_kc,g_pjjj from jxc_goods where g_sn=?"), {goods})
        .value(0);
}

QStringList StocktakeTest::ledgerOf(const QString& goods, const QString& warehouse) {
    return ledgerPicture(goods, warehouse);
}

QStringList StocktakeTest::snapshot() {
    return databasePicture();
}
