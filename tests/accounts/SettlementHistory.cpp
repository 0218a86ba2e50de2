/*
 * Builds a test account set whose documents span the settlement date, and takes string snapshots
 * of it for before-and-after comparisons. postTrade writes a trade's header and line and hands the
 * posting to the engine. postStockDoc writes the other stock documents by hand: header, line, then
 * ledgerRow for each ledger row, which adjusts the stock row and goods total and re-costs. Each of
 * the two opens its own Transaction and commits only after its last step, and ledgerRow runs
 * inside postStockDoc's transaction. SetUp calls them in date order, and books, everything and
 * ledgerIndexes read the results back.
 */
#include "SettlementHistory.h"

#include "accounts/RegistrationLogic.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/Schema.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/Transaction.h"
#include "engine/Balances.h"
#include "engine/OperationLog.h"
#include "engine/PurchasePosting.h"
#include "engine/Recost.h"
#include "engine/SalesPosting.h"

#include <QSqlRecord>

namespace {

// Flags whose ledger quantity counts against stock, so the stock change is the negated quantity;
// for example an LT row passed as -2 adds 2 to stock.
bool subtracts(const QString& flag) {
    return flag == u"xs" || flag == u"xt" || flag == u"ly" || flag == u"lt";
}

} // namespace

// Writes one ledger row, then moves the stock row and the goods total by the same change and
// re-costs, as a document window posts it; callers pass qty and amount already signed for the
// ledger.
void SettlementHistoryTest::ledgerRow(const QString& flag, const QString& number,
                                      const QString& date, const QString& goods,
                                      const QString& warehouse, double qty, double amount) {
    // The unit price is amount over qty, with 0 for a zero quantity so that a zero stocktake
    // difference divides by nothing; supplier, department and operator are fixed.
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,"
                           "gl_sl,gl_zje,gl_dj,ghs_sn,ghs_name,a_name) values (?,?,?,?,?,?,?,?,?,"
                           "'100001','默认部门','admin')"),
            {flag, number, date, goods, QStringLiteral("商品") + goods, warehouse, qty, amount,
             qty == 0 ? 0.0 : amount / qty});
    // Read straight after the insert, before the stock statements, so the re-costing is handed
    // this ledger row's id.
    const qint64 id = lastInsertId();
    // LY 6 is written to the ledger as 6 but lowers stock by 6; a loss passed as -3 is not in the
    // list and lowers stock by 3.
    const double change = subtracts(flag) ? -qty : qty;
    // An update that touches no row means this goods item has never been in this warehouse, so its
    // stock row is created at cost 0; the first transfer of G3 into 100002 takes this path.
    if (execSql(QStringLiteral("update jxc_kcsp set kc_sl=kc_sl+? where g_sn=? and ck_sn=?"),
                {change, goods, warehouse}) == 0)
        execSql(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl) values "
                               "(?,?,?,0,0)"),
                {goods, warehouse, change});
    // The goods total takes every warehouse's change, so a transfer's two rows of -qty and +qty
    // leave it unchanged.
    execSql(QStringLiteral("update jxc_goods set g_kc=g_kc+? where g_sn=?"), {change, goods});
    // Re-costing runs only after the ledger row, the stock row and the goods total all carry the
    // change.
    recostLedger(QString::number(id), QStringLiteral("0"));
}

// Expects one of CJ, CT, XS or XT; the engine posting that follows reads the header and line
// written here.
void SettlementHistoryTest::postTrade(const QString& type, const QString& number,
                                      const QString& date, const QString& goods, double qty,
                                      double price, const QString& party) {
    // header and lines are table names, columns and lineColumns the column lists that follow
    // gl_djh, and sign makes a return's header amounts negative.
    struct Tables {
        const char *header, *columns, *lines, *lineColumns;
        double sign;
    };
    static const QHash<QString, Tables> kTables{
        {QStringLiteral("CJ"),
         {"jxc_jhd", "ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,a_name,j_status,j_jsfs,j_yhje",
          "jxc_jhsp", "jh_dj,jh_sl,jh_zje", 1}},
        {QStringLiteral("CT"),
         {"jxc_thd", "ghs_sn,ck_sn,th_thrq,th_yfje,th_sfje,u_sn,a_name,th_status,th_jsfs,th_hkje",
          "jxc_thsp", "th_dj,th_sl,th_zje", -1}},
        {QStringLiteral("XS"),
         {"jxc_lsxsd", "kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,a_name,ls_status,ls_jsfs,ls_yhje",
          "jxc_lsxssp", "ls_dj,ls_sl,ls_zje", 1}},
        {QStringLiteral("XT"),
         {"jxc_xsthd", "kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,u_sn,a_name,th_status,th_jsfs,th_hkje",
          "jxc_xsthsp", "th_dj,th_sl,th_zje", -1}},
    };
    // The type selects the tables; the sign of CT and XT flips only the header amounts, while the
    // line keeps the positive quantity and amount.
    const Tables& t = kTables[type];
    const double amount = qty * price;
    // Commits only after the engine has posted, so the header, line and posting land together.
    Transaction tx;
    // On account: a fifth paid, the rest booked to the party.
    execSql(QStringLiteral("insert into %1 (gl_djh,%2) values (?,?,'100001',?,?,?,'100001',"
                           "'admin',1,1,0)")
                .arg(QString::fromLatin1(t.header), QString::fromLatin1(t.columns)),
            {number, party, date, t.sign * amount, t.sign * amount / 5});
    // Sale and customer-return lines also carry cost, total cost and a third column with the
    // prefix ls or th, written as 0, 0 and 1.
    const bool sale = type == u"XS" || type == u"XT";
    execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2,a_name,t_ph%3) values (?,?,?,?,?,"
                           "'admin',''%4)")
                .arg(QString::fromLatin1(t.lines), QString::fromLatin1(t.lineColumns),
                     sale ? QStringLiteral(",%1_cbj,%1_zcb,%1_dzl")
                                .arg(type == u"XS" ? QStringLiteral("ls") : QStringLiteral("th"))
                          : QString(),
                     sale ? QStringLiteral(",0,0,1") : QString()),
            {number, goods, price, qty, amount});
    // Any type other than CJ, CT or XS is posted as a customer return.
    if (type == u"CJ")
        postPurchase(number);
    else if (type == u"CT")
        postPurchaseReturn(number);
    else if (type == u"XS")
        postSale(number);
    else
        postCustomerReturn(number);
    tx.commit();
}

void SettlementHistoryTest::postStockDoc(const QString& type, const QString& number,
                                         const QString& date, const QString& goods, double qty,
                                         double price, const QString& warehouse) {
    // DB, PD, LY, LT, SC and ST headers and ledger rows always use warehouse 100001; only BS and
    // BY take the warehouse argument.
    const QString main = QStringLiteral("100001");
    const double amount = qty * price;
    Transaction tx;
    // A transfer always runs from 100001 to 100002: G1 15 at 10.2 writes -15/-153 at the source
    // and 15/153 at the target.
    if (type == u"DB") {
        execSql(QStringLiteral("insert into jxc_kcdbd (gl_djh,ck_out,ck_in,db_dbrq,db_status,u_sn,"
                               "a_name) values (?,'100001','100002',?,1,'100001','admin')"),
                {number, date});
        execSql(QStringLiteral("insert into jxc_dbsp (gl_djh,g_sn,db_sl,db_dj,db_zje,a_name) "
                               "values (?,?,?,?,?,'admin')"),
                {number, goods, qty, price, amount});
        ledgerRow(QStringLiteral("db"), number, date, goods, main, -qty, -amount);
        ledgerRow(QStringLiteral("db"), number, date, goods, QStringLiteral("100002"), qty, amount);
    } else if (type == u"BS" || type == u"BY") {
        // The lower-case type is both the column prefix and the ledger flag.
        const QString p = type.toLower();
        const QString header =
            type == u"BS" ? QStringLiteral("jxc_bsd") : QStringLiteral("jxc_byd");
        const QString lines =
            type == u"BS" ? QStringLiteral("jxc_bssp") : QStringLiteral("jxc_bysp");
        const QString dateColumn =
            type == u"BS" ? QStringLiteral("bs_bsrq") : QStringLiteral("by_byrq");
        execSql(QStringLiteral("insert into %1 (gl_djh,ck_sn,%2,%3_status,u_sn,a_name) values "
                               "(?,?,?,1,'100001','admin')")
                    .arg(header, dateColumn, p),
                {number, warehouse, date});
        execSql(QStringLiteral("insert into %1 (gl_djh,g_sn,%2_sl,%2_dj,%2_zje,a_name) values "
                               "(?,?,?,?,?,'admin')")
                    .arg(lines, p),
                {number, goods, qty, price, amount});
        // A loss takes stock away and an overflow adds it, so BS 3 at 7.3 posts -3 and -21.9.
        const double sign = type == u"BS" ? -1 : 1;
        ledgerRow(p, number, date, goods, warehouse, sign * qty, sign * amount);
    } else if (type == u"PD") {
        // The book quantity is read before any of this document's rows are written; if it is 38,
        // counting 36 at 7.3 posts -2 and -14.6.
        const double book =
            getScalar(QStringLiteral("select kc_sl from jxc_kcsp where g_sn=? and ck_sn=?"),
                      {goods, main})
                .toDouble();
        execSql(QStringLiteral("insert into jxc_kcpd (gl_djh,pd_sl,kc_sl,pd_rq,pd_status,ck_sn,"
                               "u_sn,a_name) values (?,?,?,?,1,'100001','100001','admin')"),
                {number, qty, book, date});
        execSql(QStringLiteral("insert into jxc_kcpdsp (gl_djh,g_sn,pd_sl,kc_sl,pd_dj,pd_zje,"
                               "a_name) values (?,?,?,?,?,?,'admin')"),
                {number, goods, qty, book, price, (qty - book) * price});
        ledgerRow(QStringLiteral("pd"), number, date, goods, main, qty - book,
                  (qty - book) * price);
    } else if (type == u"LY" || type == u"LT") {
        // The flag is stored on both header and line; with subtracts, LY lowers stock by qty and
        // LT raises it.
        const int flag = type == u"LY" ? 1 : -1;
        execSql(QStringLiteral("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,ly_rq,ly_sl,ly_zje,"
                               "ly_status,ly_flag,u_sn,a_name) values (?,'100001','100001',?,?,"
                               "?,1,?,'100001','admin')"),
                {number, date, qty, amount, flag});
        execSql(QStringLiteral("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_flag,"
                               "a_name) values (?,?,?,?,?,?,'admin')"),
                {number, goods, qty, price, amount, flag});
        ledgerRow(type.toLower(), number, date, goods, main, flag * qty, flag * amount);
    } else { // SC, ST
        // Every type not named above lands here; ST posts -qty, which subtracts leaves negative,
        // so ST 4 lowers G3 by 4.
        const int flag = type == u"SC" ? 1 : -1;
        execSql(QStringLiteral("insert into jxc_scrkd (gl_djh,ck_sn,de_sn,sc_rq,sc_yfje,sc_sfje,"
                               "sc_status,sc_flag,u_sn,a_name) values (?,'100001','100002',?,?,"
                               "0,1,?,'100001','admin')"),
                {number, date, flag * amount, flag});
        execSql(QStringLiteral("insert into jxc_scrksp (gl_djh,g_sn,sc_sl,sc_dj,sc_zje,sc_flag,"
                               "a_name) values (?,?,?,?,?,?,'admin')"),
                {number, goods, qty, price, amount, flag});
        ledgerRow(type.toLower(), number, date, goods, main, flag * qty, flag * amount);
    }
    tx.commit();
}

void SettlementHistoryTest::SetUp() {
    // The base fixture runs first so that the schema, the main warehouse and the seed parties
    // exist.
    AccountsTest::SetUp();
    execSql(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name,ck_jm,ck_default,ck_pos,ck_asn) "
                           "values ('100002','二号仓库','EHCK',0,0,'100001,')"));
    // Three goods items at zero stock and zero average cost, so every figure later comes from the
    // documents below.
    for (const char* g : {"G1", "G2", "G3"})
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,"
                               "color_name,g_kc,g_pjjj,g_cgpl,g_xspl,g_scjj,g_jy) values "
                               "(?,?,?,'个','','',0,0,0,0,0,0)"),
                {QString::fromLatin1(g), QStringLiteral("商品") + QString::fromLatin1(g),
                 QString::fromLatin1(g)});

    // Before the settlement date.
    postTrade(QStringLiteral("CJ"), QStringLiteral("CJ24010210001"), QStringLiteral("2024-01-02"),
              QStringLiteral("G1"), 100, 10);
    postTrade(QStringLiteral("CJ"), QStringLiteral("CJ24010310001"), QStringLiteral("2024-01-03"),
              QStringLiteral("G2"), 50, 7.3);
    // The second G1 receipt, at a different price, goes to the seed supplier so that both
    // suppliers carry history.
    postTrade(QStringLiteral("CJ"), QStringLiteral("CJ24010410001"), QStringLiteral("2024-01-04"),
              QStringLiteral("G1"), 30, 12.4, QStringLiteral("100001"));
    postTrade(QStringLiteral("CT"), QStringLiteral("CT24010510001"), QStringLiteral("2024-01-05"),
              QStringLiteral("G1"), 5, 12);
    postTrade(QStringLiteral("XS"), QStringLiteral("XS24011010001"), QStringLiteral("2024-01-10"),
              QStringLiteral("G1"), 20, 18);
    postTrade(QStringLiteral("XS"), QStringLiteral("XS24011110001"), QStringLiteral("2024-01-11"),
              QStringLiteral("G2"), 10, 11, QStringLiteral("100001"));
    postTrade(QStringLiteral("XT"), QStringLiteral("XT24011210001"), QStringLiteral("2024-01-12"),
              QStringLiteral("G1"), 2, 18);
    postStockDoc(QStringLiteral("DB"), QStringLiteral("DB24011510001"),
                 QStringLiteral("2024-01-15"), QStringLiteral("G1"), 15, 10.2);
    postStockDoc(QStringLiteral("BS"), QStringLiteral("BS24011610001"),
                 QStringLiteral("2024-01-16"), QStringLiteral("G2"), 3, 7.3);
    postStockDoc(QStringLiteral("BY"), QStringLiteral("BY24011710001"),
                 QStringLiteral("2024-01-17"), QStringLiteral("G2"), 1, 7.3);
    postStockDoc(QStringLiteral("PD"), QStringLiteral("PD24011810001"),
                 QStringLiteral("2024-01-18"), QStringLiteral("G2"), 36, 7.3);
    postStockDoc(QStringLiteral("LY"), QStringLiteral("LY24012010001"),
                 QStringLiteral("2024-01-20"), QStringLiteral("G1"), 6, 10.5);
    postStockDoc(QStringLiteral("LT"), QStringLiteral("LT24012110001"),
                 QStringLiteral("2024-01-21"), QStringLiteral("G1"), 2, 10.5);
    // G3 comes only from production, and its return lowers it by 4.
    postStockDoc(QStringLiteral("SC"), QStringLiteral("SC24012210001"),
                 QStringLiteral("2024-01-22"), QStringLiteral("G3"), 40, 5.55);
    postStockDoc(QStringLiteral("ST"), QStringLiteral("ST24012310001"),
                 QStringLiteral("2024-01-23"), QStringLiteral("G3"), 4, 5.55);
    // G3 is lost in warehouse 2 after a transfer: its stock there ends at 0.
    postStockDoc(QStringLiteral("DB"), QStringLiteral("DB24012410001"),
                 QStringLiteral("2024-01-24"), QStringLiteral("G3"), 6, 5.55);
    postStockDoc(QStringLiteral("BS"), QStringLiteral("BS24012410001"),
                 QStringLiteral("2024-01-24"), QStringLiteral("G3"), 6, 5.55,
                 QStringLiteral("100002"));
    // Processing and plan documents are written directly with no ledger row, so they affect only
    // the archive and the deletion, not stock.
    execSql(QStringLiteral("insert into jxc_scjgd (gl_djh,ck_sn,jg_scrq,jg_status,a_name) values "
                           "('JG24012510001','100001','2024-01-25',1,'admin')"));
    execSql(QStringLiteral("insert into jxc_scjgdlb (gl_djh,g_sn,jg_sl,jg_zcb,a_name) values "
                           "('JG24012510001','G3',8,44.4,'admin')"));
    execSql(QStringLiteral("insert into jxc_scjgdpl (gl_djh,g_sn,pl_gsn,pl_sl,a_name) values "
                           "('JG24012510001','G3','G1',2,'admin')"));
    execSql(QStringLiteral("insert into jxc_plan (gl_djh,jg_rq,jg_status,a_name) values "
                           "('JH24012610001','2024-01-26',1,'admin')"));
    execSql(QStringLiteral("insert into jxc_planlb (gl_djh,g_sn,jg_sl,jg_zcb,a_name) values "
                           "('JH24012610001','G3',12,66.6,'admin')"));
    execSql(QStringLiteral("insert into jxc_planpl (gl_djh,g_sn,pl_gsn,pl_sl,a_name) values "
                           "('JH24012610001','G3','G1',3,'admin')"));
    // Audited receivable, receipt, payable and payment registrations for party 100002, all before
    // the date.
    addAudited(receivableKind(), QStringLiteral("100002"), QStringLiteral("2024-01-28"), 88.8);
    addAudited(receiptKind(), QStringLiteral("100002"), QStringLiteral("2024-02-01"), 100);
    addAudited(payableKind(), QStringLiteral("100002"), QStringLiteral("2024-02-02"), 45.5);
    addAudited(paymentKind(), QStringLiteral("100002"), QStringLiteral("2024-02-03"), 300);
    // The seed customer's account is settled to 0 before the date.
    addAudited(
        receiptKind(), QStringLiteral("100001"), QStringLiteral("2024-02-04"),
        getScalar(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100001'")).toDouble());
    // Left unaudited, so it counts as a pending registration.
    addEntry(receivableKind(), QStringLiteral("100002"), QStringLiteral("2024-02-05"), 9);
    // A pending sale before the date and an operator's unsaved line.
    execSql(QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,"
                           "a_name,ls_status,ls_jsfs) values ('XS24020610001','100002','100001',"
                           "'2024-02-06',5,5,'100001','admin',0,0)"));
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,a_name) values "
                           "('XS24020610001','G1',5,1,5,'admin')"));
    // A line whose number has no header.
    execSql(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,a_name) values "
                           "('XS24020710001','G2',5,1,5,'admin')"));
    // A sale dated on the settlement day with no time, so it falls inside the settled period.
    postTrade(QStringLiteral("XS"), QStringLiteral("XS24021510001"), kDate, QStringLiteral("G2"), 2,
              11);
    writeLog(QStringLiteral("结算前"));
    // No where clause, so every log row written so far moves into the settled period.
    execSql(QStringLiteral("update jxc_log set log_time='2024-02-10 09:00:00'"));

    // The settlement day with a time, and after it.
    postTrade(QStringLiteral("XS"), QStringLiteral("XS24021510002"),
              QStringLiteral("2024-02-15 10:30:00"), QStringLiteral("G1"), 4, 18);
    postTrade(QStringLiteral("CJ"), QStringLiteral("CJ24021610001"), QStringLiteral("2024-02-16"),
              QStringLiteral("G3"), 10, 6);
    postTrade(QStringLiteral("XS"), QStringLiteral("XS24030110001"), QStringLiteral("2024-03-01"),
              QStringLiteral("G1"), 7, 19);
    postStockDoc(QStringLiteral("DB"), QStringLiteral("DB24030210001"),
                 QStringLiteral("2024-03-02"), QStringLiteral("G1"), 3, 10.2);
    postTrade(QStringLiteral("CJ"), QStringLiteral("CJ24030310001"), QStringLiteral("2024-03-03"),
              QStringLiteral("G1"), 12, 11.1);
    addAudited(receiptKind(), QStringLiteral("100002"), QStringLiteral("2024-03-04"), 20);
    addAudited(payableKind(), QStringLiteral("100001"), QStringLiteral("2024-03-05"), 15);
}

QStringList SettlementHistoryTest::books() {
    QStringList out;
    // The last row is taken by date and then by id, so rows sharing a date give the most recently
    // inserted one.
    out << joinRows(QStringLiteral(
        "select g_sn,ck_sn,gl_kc,gl_pjjj,gl_kczje from (select g_sn,ck_sn,gl_kc,gl_pjjj,gl_kczje,"
        "row_number() over (partition by g_sn,ck_sn order by gl_kdrq desc,id desc) as rn from "
        "jxc_goodslist) lastrows where rn=1 order by g_sn,ck_sn"));
    out << joinRows(QStringLiteral("select g_sn,ck_sn,kc_sl,kc_cbj,kc_xssl from jxc_kcsp order by "
                                   "g_sn,ck_sn"));
    out << joinRows(QStringLiteral("select g_sn,g_kc,g_pjjj from jxc_goods order by g_sn"));
    // Each party's balance as the ledger gives it, and as its master row keeps it.
    for (const QString& kh : columnTexts(QStringLiteral("select kh_sn from jxc_khxx order by id")))
        out << kh + QLatin1Char('/') + currentBalance(kh, QStringLiteral("kh"));
    for (const QString& ghs :
         columnTexts(QStringLiteral("select ghs_sn from jxc_ghsxx order by id")))
        out << ghs + QLatin1Char('/') + currentBalance(ghs, QStringLiteral("ghs"));
    // The master rows' own balances, kept separately from the ledger's, so a mismatch between the
    // two shows.
    out << joinRows(QStringLiteral("select kh_sn,kh_lwje from jxc_khxx order by kh_sn"));
    out << joinRows(QStringLiteral("select ghs_sn,ghs_lwje from jxc_ghsxx order by ghs_sn"));
    return out;
}

QStringList SettlementHistoryTest::everything() {
    QStringList out;
    // Each table's name goes before its rows, and each table is read in id order, so the
    // comparison also detects rows that change order.
    for (const TableDef& t : accountSetTables()) {
        out << t.name;
        out << joinRows(QStringLiteral("select * from %1 order by id").arg(t.name));
    }
    out << ledgerIndexes();
    return out;
}

QStringList SettlementHistoryTest::ledgerIndexes() {
    // On a server only the current schema is read; in a file, sqlite_master rows for the table
    // also include the table's own entry, so its definition is compared too.
    return joinRows(onServer(kWorkConnection)
                        ? QStringLiteral("select indexname,indexdef from pg_indexes where "
                                         "tablename='jxc_goodslist' and "
                                         "schemaname=current_schema() order by indexname")
                        : QStringLiteral("select name,sql from sqlite_master where "
                                         "tbl_name='jxc_goodslist' order by name"));
}
