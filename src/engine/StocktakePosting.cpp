/*
 * Posts an audited stocktake in one transaction. postStocktake reads the header, refuses lines
 * whose goods or warehouse are gone, and stamps each line's id into id2. takeBookQuantities then
 * rewrites each line's book quantity and amount against the current stock, and insertLedgerRows
 * copies the lines into the ledger. The ledger rows written after the last id noted beforehand are
 * joined back to their lines through id2. From them the stock row is set to the count, the goods
 * total moves by the difference and the goods item is re-costed from the count date, before the
 * log and the commit.
 */
#include "engine/StocktakePosting.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerTypes.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/LineAmounts.h"
#include "engine/OperationLog.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Recost.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"

#include <QHash>
#include <QSqlRecord>

using namespace posting;

namespace {

// Each line's book quantity becomes the warehouse's stock now: the stock row's kc_sl (0
// without a row), or for a further line of the same goods the count of the line before it.
// A line whose book quantity changes takes the amount that follows from it.
void takeBookQuantities(PreparedStatements& st, const QString& number, const QString& warehouse) {
    // Lines are read in id order: the chain of book quantities follows this order, as do the
    // ledger rows inserted later.
    const auto lines = selectRecords(QStringLiteral("select id,g_sn,pd_sl,kc_sl,pd_dj from "
                                                    "jxc_kcpdsp where gl_djh=? order by id"),
                                     {number});
    // Maps a goods number to the count of its latest line so far; a goods item not yet seen takes
    // its book quantity from its stock row. Example: stock 10 and two lines of one goods item
    // counting 8 then 12 take book 10 (difference -2) and book 8 (difference +4), so the stock
    // ends at 12.
    QHash<QString, double> counted;
    bool changed = false;
    for (const QSqlRecord& line : lines) {
        const QString goods = line.value(1).toString();
        const double count = line.value(2).toDouble();
        double book = 0;
        if (const auto it = counted.constFind(goods); it != counted.constEnd())
            book = *it;
        else
            book = roundTo(st.scalar(QStringLiteral("select coalesce(kc_sl,0) from jxc_kcsp "
                                                    "where g_sn=? and ck_sn=? limit 1"),
                                     {goods, warehouse})
                               .toDouble(),
                           qtyDecimals);
        // Recorded before the skip below, so a line left unchanged still passes its count on to
        // the next line of the same goods.
        counted.insert(goods, count);
        // A null kc_sl always takes the book quantity; a stored one equal to it at qtyDecimals
        // keeps its amount too.
        if (!line.value(3).isNull() && sameAt(line.value(3).toDouble(), book, qtyDecimals))
            continue;
        const double cost = line.value(4).toDouble();
        // pd_zje becomes the ledger row's gl_zje, so it is recomputed from the same difference the
        // ledger row will carry.
        st.run(QStringLiteral("update jxc_kcpdsp set kc_sl=?,pd_zje=? where id=?"),
               {book, lineAmount(cost, count - book), line.value(0)});
        changed = true;
    }
    // The header totals are re-summed only when some line moved, and only on a header already at
    // status 1.
    if (changed)
        execSql(QStringLiteral("update jxc_kcpd set pd_sl=(select jround(coalesce(sum(pd_sl),0),?) "
                               "from jxc_kcpdsp where gl_djh=?),kc_sl=(select "
                               "jround(coalesce(sum(kc_sl),0),?) from jxc_kcpdsp where "
                               "gl_djh=?) where gl_djh=? and pd_status=1"),
                {qtyDecimals, number, qtyDecimals, number, number});
}

// One 'pd' ledger row per line, in line order, for the header row `headerId`.
void insertLedgerRows(const QString& number, qint64 headerId) {
    // gl_sl is the difference (count minus book), gl_sysl the count and gl_dj the line cost. The
    // join on c.id limits the rows to the given header row, and id2 carries the line id for the
    // join back in postStocktake.
    execSql(QStringLiteral(
                "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,gl_dj,"
                "gl_sl,gl_zje,gl_lr,gl_dzl,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,"
                "color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_kc,gl_pjjj,gl_kczje,gl_checker,gl_chkrq,"
                "gl_sqsl,gl_sqje,gl_note,id2) "
                "select ?,b.gl_djh,c.pd_rq,b.g_sn,d.g_name,d.g_jm,d.dw_name,b.pd_dj,"
                "jround(b.pd_sl-b.kc_sl,?),b.pd_zje,0,1,coalesce(f.u_name,''),b.a_name,c.ck_sn,"
                "e.ck_name,'','库存盘点',d.gg_name,d.color_name,b.pd_sl,'',0,0,b.pd_dj,0,?,?,0,0,"
                "c.pd_note,b.id2 "
                "from jxc_kcpdsp b join jxc_kcpd c on c.gl_djh=b.gl_djh "
                "join jxc_goods d on d.g_sn=b.g_sn join jxc_ckxx e on e.ck_sn=c.ck_sn "
                "left join jxc_user f on f.u_sn=c.u_sn "
                "where b.gl_djh=? and c.id=? order by b.id"),
            {LedgerTypes::ledgerFlagToWrite(QStringLiteral("pd")), qtyDecimals, operatorName,
             todayText(), number, headerId});
}

} // namespace

void postStocktake(const QString& docNo) {
    Transaction tx;
    const QSqlRecord header =
        documentHeader(QStringLiteral("jxc_kcpd"), QStringLiteral("pd_status"), docNo);
    const qint64 headerId = header.value(QStringLiteral("id")).toLongLong();
    const QString warehouse = header.value(QStringLiteral("ck_sn")).toString();
    const QString date = header.value(QStringLiteral("pd_rq")).toString();
    // A line of goods gone from the catalogue, or a warehouse gone, would be marked audited
    // without moving any stock.
    requireMasterRows(docNo, QStringLiteral("jxc_kcpdsp"), warehouse);
    execSql(QStringLiteral("update jxc_kcpdsp set id2=id where gl_djh=?"), {docNo});

    PreparedStatements st;
    takeBookQuantities(st, docNo, warehouse);
    // The rows written by this posting are then those with a higher id and this number.
    const qint64 before = lastLedgerId();
    insertLedgerRows(docNo, headerId);

    const auto rows = selectRecords(QStringLiteral("select a.g_sn,a.gl_sl,b.pd_sl,b.pd_dj from "
                                                   "jxc_goodslist a join jxc_kcpdsp b on "
                                                   "b.id=a.id2 where a.id>? and a.gl_djh=? "
                                                   "order by a.id"),
                                    {before, docNo});
    for (const QSqlRecord& row : rows) {
        const QString goods = row.value(0).toString();
        const double counted = roundTo(row.value(2).toDouble(), qtyDecimals);
        // A missing stock row is made at the line's cost, with no sales quantity.
        if (st.run(QStringLiteral("update jxc_kcsp set kc_sl=? where g_sn=? and ck_sn=?"),
                   {counted, goods, warehouse}) == 0)
            st.run(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn) "
                                  "values (?,?,0,?,?)"),
                   {counted, row.value(3), goods, warehouse});
        // The goods total moves by the ledger difference rather than being set to the count, since
        // it also covers other warehouses.
        addGoodsStock(st, goods, row.value(1));
        recostGoodsLedger(goods, warehouse, date);
    }

    writeLog(QStringLiteral("库存盘点单通过") + docNo + QStringLiteral("审核，共") +
             QString::number(rows.size()) + QStringLiteral("个商品"));
    tx.commit();
}
