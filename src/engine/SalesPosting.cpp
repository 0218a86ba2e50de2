/*
 * Posts an audited sale or customer return through one routine, postSalesDocument, driven by a
 * SalesKind that names the tables and columns in which the two differ. Inside one transaction it
 * reads the header, checks the master rows, and appends the customer's account entry. It then
 * inserts one ledger row per line and walks the new rows to move warehouse stock and goods totals,
 * re-cost each goods' history and, on sales, keep the customer's price. The ledger id read just
 * before the insert is what ties the inserted rows to that walk.
 */
#include "engine/SalesPosting.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerTypes.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/LedgerNumbers.h"
#include "engine/LineAmounts.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"

using namespace posting;

namespace {

// The columns in which sales and customer returns differ.
struct SalesKind {
    // When true, the ledger holds negated quantity, amount and cost, and profit is reversed. The
    // refund check also runs, while the discount-profit update and the price quotes are skipped.
    bool isReturn;
    QString header, lines;   // jxc_lsxsd, jxc_lsxssp
    QString status, date;    // ls_status, ls_xsrq
    QString due, paid, note; // ls_yfje, ls_sfje, ls_note
    QString settleMode;      // ls_jsfs
    QString linePrefix;      // ls_ (ls_dj, ls_sl, ls_zje, ls_cbj, ls_zcb)
    // flag goes through LedgerTypes::ledgerFlagToWrite into gl_flag. docType and docText go to the
    // party entry. logText takes the number as %1 and the count of ledger rows walked as %2.
    QString flag, docType, docText, logText;
};

// Built once, on the first call. The initializer follows SalesKind's field order, so a new field
// needs its value at the same place in both kinds.
const SalesKind& saleKind() {
    static const SalesKind k{false,
                             QStringLiteral("jxc_lsxsd"),
                             QStringLiteral("jxc_lsxssp"),
                             QStringLiteral("ls_status"),
                             QStringLiteral("ls_xsrq"),
                             QStringLiteral("ls_yfje"),
                             QStringLiteral("ls_sfje"),
                             QStringLiteral("ls_note"),
                             QStringLiteral("ls_jsfs"),
                             QStringLiteral("ls_"),
                             QStringLiteral("xs"),
                             QStringLiteral("XS"),
                             QStringLiteral("商品销售单"),
                             QStringLiteral("审核销售单%1，共%2种商品")};
    return k;
}

const SalesKind& returnKind() {
    static const SalesKind k{true,
                             QStringLiteral("jxc_xsthd"),
                             QStringLiteral("jxc_xsthsp"),
                             QStringLiteral("th_status"),
                             QStringLiteral("th_xsrq"),
                             QStringLiteral("th_yfje"),
                             QStringLiteral("th_sfje"),
                             QStringLiteral("th_note"),
                             QStringLiteral("th_jsfs"),
                             QStringLiteral("th_"),
                             QStringLiteral("xt"),
                             QStringLiteral("XT"),
                             QStringLiteral("顾客退货单"),
                             QStringLiteral("顾客退货单%1通过审核，共%2种商品")};
    return k;
}

// One stock-ledger row per line, in line order, for the header row `headerId`. On the
// ledger the customer takes the supplier columns and its address goes into gl_fdmc.
void insertLedgerRows(const SalesKind& k, const QString& docNo, qint64 headerId) {
    const QString p = QStringLiteral("b.") + k.linePrefix;
    // Sales show the gift mark after the name; returns hold the negated quantities.
    const QString name =
        k.isReturn ? QStringLiteral("d.g_name") : QStringLiteral("d.g_name||coalesce(b.t_zp,'')");
    // A return of 3 units is stored as -3 in gl_sl, while gl_sysl takes the line's positive 3
    // unnegated.
    const QString qty = k.isReturn ? QStringLiteral("-1*%1sl").arg(p) : p + QStringLiteral("sl");
    const QString amount =
        k.isReturn ? QStringLiteral("-1*%1zje").arg(p) : p + QStringLiteral("zje");
    // A cost the line was entered with (fixed cost prices) is kept as an amount, rounded: the
    // walk replaces both otherwise.
    const QString keptCost = keptAmountSql(QStringLiteral("coalesce(%1zcb,0)").arg(p));
    // On a sale profit is amount less kept cost. On a return it is kept cost less amount, so a
    // return of 50 costing 30 gives -20.
    const QString profit = k.isReturn ? keptCost + QStringLiteral("-coalesce(%1zje,0)").arg(p)
                                      : QStringLiteral("coalesce(%1zje,0)-").arg(p) + keptCost;
    const QString cost = (k.isReturn ? QStringLiteral("-1*") : QString()) +
                         keptAmountSql(QStringLiteral("%1zcb").arg(p));
    // The first arg call fills %1 to %9, and the second fills %10 with the header table. The inner
    // joins drop a line whose goods, warehouse or customer row is missing. Ordering by b.id keeps
    // the ledger ids in line order. The bound values are the flag, checker, check date, number and
    // header row.
    execSql(
        QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,"
                       "dw_name,gg_name,color_name,gl_dj,gl_sl,gl_zje,gl_lr,gl_cbj,gl_zcb,"
                       "a_name,ghs_sn,ghs_name,gl_sysl,gl_fdmc,gl_dqkc,g_xlh,t_ph,gl_note,"
                       "gl_kc,gl_kczje,gl_sqsl,gl_sqje,gl_pjjj,gl_checker,gl_chkrq,ck_sn,"
                       "ck_name,u_name) "
                       "select ?,b.gl_djh,c.%1,b.g_sn,%2,d.g_jm,d.dw_name,d.gg_name,"
                       "d.color_name,%3dj,%4,%5,%6,%3cbj,%7,b.a_name,c.kh_sn,g.kh_name,%3sl,"
                       "g.kh_address,0,b.g_xlh,b.t_ph,c.%8,0,0,0,0,d.g_pjjj,?,?,c.ck_sn,"
                       "e.ck_name,f.u_name "
                       "from %9 b join %10 c on c.gl_djh=b.gl_djh "
                       "join jxc_goods d on d.g_sn=b.g_sn join jxc_ckxx e on e.ck_sn=c.ck_sn "
                       "join jxc_khxx g on g.kh_sn=c.kh_sn left join jxc_user f on f.u_sn=c.u_sn "
                       "where b.gl_djh=? and c.id=? order by b.id")
            .arg(k.date, name, p, qty, amount, profit, cost, k.note, k.lines)
            .arg(k.header),
        {LedgerTypes::ledgerFlagToWrite(k.flag), operatorName, todayText(), docNo, headerId});
}

// The customer's latest price of the goods, kept as a quote.
void rememberCustomerPrice(PreparedStatements& st, const QString& customer, const QString& goods,
                           const QVariant& price) {
    const QString today = todayText();
    const QString quoted = st.scalar(QStringLiteral("select kb_dj from jxc_khbj where kh_sn=? "
                                                    "and g_sn=?"),
                                     {customer, goods});
    // An empty read means there is no quote for this customer and goods, so one is inserted.
    // Otherwise the existing quote takes the new price and today's date.
    if (quoted.isEmpty())
        st.run(QStringLiteral("insert into jxc_khbj (g_sn,kh_sn,kb_dj,kb_note,kb_date,a_name) "
                              "values (?,?,?,'最近交易价',?,?)"),
               {goods, customer, price, today, operatorName});
    else
        st.run(QStringLiteral("update jxc_khbj set kb_dj=?,kb_date=?,kb_note='最近交易价' "
                              "where kh_sn=? and g_sn=?"),
               {price, today, customer, goods});
}

void postSalesDocument(const SalesKind& k, const QString& docNo) {
    // Opened first, so the checks and every write below either commit together at the end or are
    // undone when a DbError escapes.
    Transaction tx;
    const QSqlRecord header = documentHeader(k.header, k.status, docNo);
    const qint64 headerId = header.value(QStringLiteral("id")).toLongLong();
    const QString customer = header.value(QStringLiteral("kh_sn")).toString();
    const QString warehouse = header.value(QStringLiteral("ck_sn")).toString();
    const QString date = header.value(k.date).toString();
    requireMasterRows(docNo, k.lines, warehouse, QStringLiteral("jxc_khxx"),
                      QStringLiteral("kh_sn"), customer, QStringLiteral("客户"));
    if (k.isReturn)
        requireRefundFits(header.value(k.paid));

    appendPartyEntry(
        {docNo, date, QStringLiteral("kh"), customer, k.docType, k.docText, header.value(k.due),
         header.value(k.paid), variantText(header.value(k.settleMode)), header.value(k.note),
         header.value(QStringLiteral("a_name")), header.value(QStringLiteral("u_sn"))});

    // Rows inserted next get ids above this one, so "id>before" picks out exactly this document's
    // ledger rows, both for the discount update and for the walk.
    const qint64 before = lastLedgerId();
    insertLedgerRows(k, docNo, headerId);
    // The discount line's whole amount is profit on a sale.
    if (!k.isReturn)
        execSql(QStringLiteral("update jxc_goodslist set gl_lr=gl_zje where id>? and g_sn=?"),
                {before, kDiscountGoods});

    // A gift's row carries the gift mark after the goods name (see insertLedgerRows).
    const auto rows = selectRecords(
        QStringLiteral("select a.g_sn,a.gl_sl,a.gl_dj,a.gl_cbj,case when a.g_name=d.g_name||? "
                       "then 1 else 0 end from jxc_goodslist a join jxc_goods d on "
                       "d.g_sn=a.g_sn where a.id>? and a.g_sn<>? order by a.id"),
        {QStringLiteral("(赠品)"), before, kDiscountGoods});
    PreparedStatements st;
    for (const QSqlRecord& row : rows) {
        const QString goods = row.value(0).toString();
        const double qty = row.value(1).toDouble();

        // The update returns the number of rows changed, and zero means the warehouse has no stock
        // row for this goods. Return quantities are negative, so a return of 3 gives kc_sl-(-3),
        // raising stock by 3 and lowering the quantity sold.
        if (st.run(QStringLiteral("update jxc_kcsp set kc_sl=jround(coalesce(kc_sl,0)-(?),?),"
                                  "kc_xssl=jround(coalesce(kc_xssl,0)+(?),?) where ck_sn=? and "
                                  "g_sn=?"),
                   {qty, qtyDecimals, qty, qtyDecimals, warehouse, goods}) == 0) {
            // Rounded as jround would, so a new row holds what the update would have stored. A
            // sale of 2 with no row gives kc_sl -2, kc_xssl 2, and the line's cost price.
            const double moved = roundTo(qty, qtyDecimals);
            st.run(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn) "
                                  "values (?,?,?,?,?)"),
                   {-moved, row.value(3), moved, goods, warehouse});
        }
        // g_xspl grows by one per ledger row, on returns as well.
        st.run(QStringLiteral("update jxc_goods set g_kc=jround(coalesce(g_kc,0)-(?),?),"
                              "g_xspl=coalesce(g_xspl,0)+1 where g_sn=?"),
               {qty, qtyDecimals, goods});
        // Runs after the stock update, from the document's date. A goods on two lines is re-costed
        // twice.
        recostGoodsLedger(goods, warehouse, date);
        // A gift's price 0 never becomes the customer's last price.
        if (!k.isReturn && row.value(4).toInt() == 0)
            rememberCustomerPrice(st, customer, goods, row.value(2));
    }

    // rows excludes the discount line, so it is not counted.
    writeLog(k.logText.arg(docNo).arg(rows.size()));
    tx.commit();
}

} // namespace

void postSale(const QString& docNo) {
    postSalesDocument(saleKind(), docNo);
}

void postCustomerReturn(const QString& docNo) {
    postSalesDocument(returnKind(), docNo);
}
