#include "engine/PurchasePosting.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerTypes.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/LedgerNumbers.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"

using namespace posting;

namespace {

// The columns in which receipts and returns differ.
struct PurchaseKind {
    bool isReturn;
    QString header, lines;      // jxc_jhd, jxc_jhsp
    QString status, date;       // j_status, j_jhrq
    QString due, paid, note;    // j_yfje, j_sfje, j_note
    QString settleMode;         // j_jsfs
    QString price, qty, amount; // jh_dj, jh_sl, jh_zje
    QString flag, docType, docText, logText;
};

const PurchaseKind& receiptKind() {
    static const PurchaseKind k{false,
                                QStringLiteral("jxc_jhd"),
                                QStringLiteral("jxc_jhsp"),
                                QStringLiteral("j_status"),
                                QStringLiteral("j_jhrq"),
                                QStringLiteral("j_yfje"),
                                QStringLiteral("j_sfje"),
                                QStringLiteral("j_note"),
                                QStringLiteral("j_jsfs"),
                                QStringLiteral("jh_dj"),
                                QStringLiteral("jh_sl"),
                                QStringLiteral("jh_zje"),
                                QStringLiteral("cj"),
                                QStringLiteral("CJ"),
                                QStringLiteral("采购进货单"),
                                QStringLiteral("进货单%1通过审核，共%2种商品")};
    return k;
}

const PurchaseKind& returnKind() {
    static const PurchaseKind k{true,
                                QStringLiteral("jxc_thd"),
                                QStringLiteral("jxc_thsp"),
                                QStringLiteral("th_status"),
                                QStringLiteral("th_thrq"),
                                QStringLiteral("th_yfje"),
                                QStringLiteral("th_sfje"),
                                QStringLiteral("th_note"),
                                QStringLiteral("th_jsfs"),
                                QStringLiteral("th_dj"),
                                QStringLiteral("th_sl"),
                                QStringLiteral("th_zje"),
                                QStringLiteral("ct"),
                                QStringLiteral("CT"),
                                QStringLiteral("采购退货单"),
                                QStringLiteral("采购退货单%1通过审核，共%2种商品")};
    return k;
}

// One stock-ledger row per line, in line order, for the header row `headerId`.
void insertLedgerRows(const PurchaseKind& k, const QString& docNo, qint64 headerId) {
    const QString sign = k.isReturn ? QStringLiteral("-1*") : QString();
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
                "gl_sl,gl_zje,gl_lr,a_name,ghs_sn,ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,"
                "gl_dqkc,gl_note,gl_kc,gl_kczje,gl_pjjj,gl_checker,gl_chkrq,gl_sqsl,gl_sqje,t_ph,"
                "ck_sn,ck_name,u_name) "
                "select ?,b.gl_djh,c.%1,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.%2,%3b.%4,%3b.%5,0,"
                "b.a_name,c.ghs_sn,g.ghs_name,d.gg_name,d.color_name,b.%4,'',0,c.%6,0,0,d.g_pjjj,"
                "?,?,0,0,b.t_ph,c.ck_sn,e.ck_name,f.u_name "
                "from %7 b join %8 c on c.gl_djh=b.gl_djh join jxc_goods d on d.g_sn=b.g_sn "
                "join jxc_ckxx e on e.ck_sn=c.ck_sn join jxc_ghsxx g on g.ghs_sn=c.ghs_sn "
                "left join jxc_user f on f.u_sn=c.u_sn "
                "where b.gl_djh=? and c.id=? order by b.id")
                .arg(k.date, k.price, sign, k.qty, k.amount, k.note, k.lines, k.header),
            {LedgerTypes::ledgerFlagToWrite(k.flag), operatorName, todayText(), docNo, headerId});
}

void postPurchaseDocument(const PurchaseKind& k, const QString& docNo) {
    Transaction tx;
    const QSqlRecord header = documentHeader(k.header, k.status, docNo);
    const qint64 headerId = header.value(QStringLiteral("id")).toLongLong();
    const QString supplier = header.value(QStringLiteral("ghs_sn")).toString();
    const QString warehouse = header.value(QStringLiteral("ck_sn")).toString();
    const QString date = header.value(k.date).toString();
    requireMasterRows(docNo, k.lines, warehouse, QStringLiteral("jxc_ghsxx"),
                      QStringLiteral("ghs_sn"), supplier, QStringLiteral("供货商"));
    if (k.isReturn)
        requireRefundFits(header.value(k.paid));

    appendPartyEntry(
        {docNo, date, QStringLiteral("ghs"), supplier, k.docType, k.docText, header.value(k.due),
         header.value(k.paid), variantText(header.value(k.settleMode)), header.value(k.note),
         header.value(QStringLiteral("a_name")), header.value(QStringLiteral("u_sn"))});

    const qint64 before = lastLedgerId();
    insertLedgerRows(k, docNo, headerId);

    const auto rows = goodsRowsAfter(before);
    PreparedStatements st;
    for (const QSqlRecord& row : rows) {
        const QString goods = row.value(0).toString();
        const double qty = row.value(1).toDouble();
        const QVariant price = row.value(2).isNull() ? QVariant(0.0) : row.value(2);

        addWarehouseStock(st, goods, warehouse, qty, price);
        // The walk keeps the goods' average too.
        recostGoodsLedger(goods, warehouse, date);
        if (k.isReturn)
            st.run(QStringLiteral("update jxc_goods set g_kc=jround(coalesce(g_kc,0)+?,?),"
                                  "g_cgpl=coalesce(g_cgpl,0)-1 where g_sn=?"),
                   {qty, qtyDecimals, goods});
        else
            st.run(QStringLiteral("update jxc_goods set g_kc=jround(coalesce(g_kc,0)+?,?),"
                                  "g_cgpl=coalesce(g_cgpl,0)+1,g_scjj=?,ghs_sn=? where g_sn=?"),
                   {qty, qtyDecimals, price, supplier, goods});
    }

    writeLog(k.logText.arg(docNo).arg(rows.size()));
    tx.commit();
}

} // namespace

void postPurchase(const QString& docNo) {
    postPurchaseDocument(receiptKind(), docNo);
}

void postPurchaseReturn(const QString& docNo) {
    postPurchaseDocument(returnKind(), docNo);
}
