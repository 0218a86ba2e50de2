/*
 * Posts loss (报损) and overflow (报溢) documents to the stock ledger, and checks a document against
 * warehouse stock. Both kinds share one routine driven by LossTables, which names each kind's
 * header and line tables, column prefix, date column and the sign the ledger applies to
 * quantities. Posting runs in one transaction, in order: read the header, require the master rows,
 * reprice every line at the warehouse's average cost, insert one ledger row per line, move stock
 * per inserted row, re-walk the ledger once per goods item, log, commit.
 */
#include "engine/LossPosting.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerTypes.h"
#include "dataaccess/Transaction.h"
#include "engine/AuditGuards.h"
#include "engine/Globals.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Prices.h"
#include "engine/Recost.h"
#include "engine/TextUtils.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"

#include <QSet>
#include <QSqlRecord>

using namespace posting;

namespace {

// The tables and columns of one of the two kinds.
struct LossTables {
    QString header, lines, p; // p: column prefix "bs" or "by"
    QString date;             // bs_bsrq, by_byrq
    QString flag, name, logText;
    // -1 for a loss, so the ledger books negative quantity and amount; +1 for an overflow.
    int sign; // the ledger's quantity is sign × the line's
};

LossTables lossTables(bool overflow) {
    if (overflow)
        return {QStringLiteral("jxc_byd"),
                QStringLiteral("jxc_bysp"),
                QStringLiteral("by"),
                QStringLiteral("by_byrq"),
                QStringLiteral("by"),
                QStringLiteral("商品报溢"),
                QStringLiteral("增加已审核商品报溢单"),
                1};
    return {QStringLiteral("jxc_bsd"),
            QStringLiteral("jxc_bssp"),
            QStringLiteral("bs"),
            QStringLiteral("bs_bsrq"),
            QStringLiteral("bs"),
            QStringLiteral("商品报损"),
            QStringLiteral("增加已审核商品报损单"),
            -1};
}

// Every line takes the warehouse's average cost at the document's date, and its amount
// follows (two decimals, as the lines are written).
void valueLines(PreparedStatements& st, const LossTables& t, const QString& number,
                const QString& warehouse, const QString& date) {
    // Each line's id, goods, quantity, price and amount, in id order.
    const auto lines = selectRecords(QStringLiteral("select id,g_sn,%1_sl,%1_dj,%1_zje from %2 "
                                                    "where gl_djh=? order by id")
                                         .arg(t.p, t.lines),
                                     {number});
    for (const QSqlRecord& line : lines) {
        const QString goods = line.value(1).toString();
        const double qty = line.value(2).toDouble();
        double cost = costPriceAt(goods, warehouse, date);
        // A zero cost keeps the price already on the line.
        if (cost == 0)
            cost = line.value(3).toDouble();
        // For example, a cost of 3.333 and a quantity of 3 give 9.999, which rounds to 10.00.
        const double amount = roundTo(cost * qty, 2);
        // A line whose price matches at amountDecimals and whose amount matches at two places is
        // not rewritten.
        if (sameAt(cost, line.value(3).toDouble(), amountDecimals) &&
            sameAt(amount, line.value(4).toDouble(), 2))
            continue;
        st.run(QStringLiteral("update %1 set %2_dj=?,%2_zje=? where id=?").arg(t.lines, t.p),
               {cost, amount, line.value(0)});
    }
}

void insertLedgerRows(const LossTables& t, const QString& number, qint64 headerId) {
    // The sign is text placed before the line's quantity and amount columns in the select, as in
    // -b.bs_sl.
    const QString s = t.sign < 0 ? QStringLiteral("-") : QString();
    // One insert-select writes a ledger row for every line, joined to its header, goods, warehouse
    // and optional user. The inner joins drop lines whose goods or warehouse row is missing.
    // gl_sysl keeps the unsigned quantity, ghs_name holds the kind's name, and gl_pjjj starts at
    // the goods' stored average, while gl_dqkc, gl_kc and gl_kczje start at 0.
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
                "gl_sl,gl_zje,gl_lr,gl_dzl,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,"
                "color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,"
                "gl_sqsl,gl_sqje,gl_note) "
                "select ?,b.gl_djh,c.%3,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.%2_dj,%4b.%2_sl,"
                "%4b.%2_zje,0,1,coalesce(f.u_name,''),b.a_name,c.ck_sn,e.ck_name,'',?,d.gg_name,"
                "d.color_name,b.%2_sl,'',0,0,d.g_pjjj,0,?,?,0,0,c.%2_note "
                "from %1 b join %5 c on c.gl_djh=b.gl_djh join jxc_goods d on d.g_sn=b.g_sn "
                "join jxc_ckxx e on e.ck_sn=c.ck_sn left join jxc_user f on f.u_sn=c.u_sn "
                "where b.gl_djh=? and c.id=? order by b.id")
                .arg(t.lines, t.p, t.date, s, t.header),
            {LedgerTypes::ledgerFlagToWrite(t.flag), t.name, operatorName, todayText(), number,
             headerId});
}

void postLossOrOverflow(const QString& docNo, bool overflow) {
    const LossTables t = lossTables(overflow);
    Transaction tx;
    // The status column is passed in with the header; the header's id, warehouse and date drive
    // every later step.
    const QSqlRecord header = documentHeader(t.header, t.p + QStringLiteral("_status"), docNo);
    const qint64 headerId = header.value(QStringLiteral("id")).toLongLong();
    const QString warehouse = header.value(QStringLiteral("ck_sn")).toString();
    const QString date = header.value(t.date).toString();
    // Lines of goods gone from the catalogue, or a warehouse gone, would be marked audited
    // without moving any stock.
    requireMasterRows(docNo, t.lines, warehouse);

    PreparedStatements st;
    // Repricing runs before the insert so that the ledger rows copy the updated prices and
    // amounts. Only the first ten characters of the date are used.
    valueLines(st, t, docNo, warehouse, date.left(10));
    // The last ledger id before the insert marks where this posting's rows begin, so the read-back
    // below sees only the new rows.
    const qint64 before = lastLedgerId();
    insertLedgerRows(t, docNo, headerId);

    const auto rows = selectRecords(QStringLiteral("select g_sn,gl_sl,gl_dj from jxc_goodslist "
                                                   "where id>? and gl_djh=? order by id"),
                                    {before, docNo});
    QStringList goodsInOrder;
    for (const QSqlRecord& row : rows) {
        const QString goods = row.value(0).toString();
        // Each new row moves stock by its signed quantity at its price, in ledger id order.
        moveStock(st, goods, warehouse, row.value(1), row.value(2));
        if (!goodsInOrder.contains(goods))
            goodsInOrder << goods;
    }
    // One walk per goods item covers every row of it on the document.
    for (const QString& goods : goodsInOrder)
        recostGoodsLedger(goods, warehouse, date);

    // rows.size() is the number of ledger rows just inserted, one per line.
    writeLog(t.logText + docNo + QStringLiteral("，共") + QString::number(rows.size()) +
             QStringLiteral("种商品"));
    tx.commit();
}

} // namespace

void postLoss(const QString& docNo) {
    postLossOrOverflow(docNo, false);
}

void postOverflow(const QString& docNo) {
    postLossOrOverflow(docNo, true);
}

// Returns the goods whose rounded net quantity taken out exceeds the warehouse's rounded stock.
// For an overflow the line quantity is negated, so only a net removal counts.
QString lossStockMessage(const QString& docNo, const QString& warehouse, bool overflow) {
    const LossTables t = lossTables(overflow);
    // What the document takes out of the warehouse per goods item, against its stock there
    // (0 without a stock row), both rounded to the quantity decimals.
    const auto rows = selectRecords(
        QStringLiteral("select a.g_sn from (select g_sn,sum(%1(%2_sl)) as sl from %3 where "
                       "gl_djh=? group by g_sn) a left join jxc_kcsp b on b.g_sn=a.g_sn and "
                       "b.ck_sn=? where jround(a.sl,?)>0 and "
                       "jround(a.sl,?)>jround(coalesce(b.kc_sl,0),?) order by a.g_sn")
            .arg(overflow ? QStringLiteral("-") : QString(), t.p, t.lines),
        {docNo, warehouse, qtyDecimals, qtyDecimals, qtyDecimals});
    // The message follows paraAllowNegativeStock: a question asking whether to continue when
    // negative stock is allowed, a refusal otherwise.
    const QString word = overflow ? QStringLiteral("出库") : QStringLiteral("报损");
    return shortStockText(rows, toBool(paraAllowNegativeStock)
                                    ? QStringLiteral("”：") + word +
                                          QStringLiteral("将会出现负库存，是否继续？")
                                    : QStringLiteral("”：不能") + word + QStringLiteral("！"));
}
