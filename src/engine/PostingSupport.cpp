/*
 * Shared steps of posting purchase and sales documents: fetching and checking the header, refusing
 * documents whose master rows are gone, moving stock and writing the party ledger. The checks
 * raise DbError before anything is written. The stock helpers run through PreparedStatements,
 * which keeps one prepared QSqlQuery per SQL text on the work connection. lastLedgerId and
 * goodsRowsAfter bracket a posting: the id is taken first, and the stock-ledger rows written after
 * it are read back.
 */
#include "engine/PostingSupport.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "engine/AmountChecks.h"
#include "engine/Balances.h"
#include "engine/LedgerNumbers.h"
#include "engine/Parameters.h"
#include "engine/Recost.h"
#include "engine/SettledPeriod.h"
#include "platform/Numeric.h"

#include <QDate>

namespace posting {

QSqlRecord documentHeader(const QString& headerTable, const QString& statusColumn,
                          const QString& docNo) {
    // Ordering by status descending takes a header with a higher status before pending copies with
    // status 0, and the lowest id among equals.
    const auto rows = selectRecords(QStringLiteral("select * from %1 where gl_djh=? "
                                                   "order by %2 desc,id limit 1")
                                        .arg(headerTable, statusColumn),
                                    {docNo});
    if (rows.isEmpty())
        throw DbError(QStringLiteral("单据%1不存在，不能审核！").arg(docNo));
    // The header is returned only after this date check.
    requireOpenPeriod(rows.first().value(documentDateColumn(headerTable)).toString());
    return rows.first();
}

void deletePendingCopies(const QString& headerTable, const QString& statusColumn,
                         const QString& docNo, const QVariant& keptId) {
    // The subquery takes the operator of keptId, so only that operator's pending copies of the
    // number are deleted; if keptId matches no row the subquery is null and nothing is deleted.
    execSql(QStringLiteral("delete from %1 where %2=0 and gl_djh=? and id<>? and a_name=(select "
                           "a_name from %1 where id=?)")
                .arg(headerTable, statusColumn),
            {docNo, keptId, keptId});
}

void requireRefundFits(const QVariant& storedPaid) {
    // A return keeps its refund negated in the paid column, so it is negated back before the
    // check.
    const QString refused = refundRefusal(-storedPaid.toDouble());
    if (!refused.isEmpty())
        throw DbError(refused);
}

void requireMasterRows(const QString& docNo, const QString& lineTable, const QString& warehouse,
                       const QString& partyTable, const QString& partyColumn, const QString& party,
                       const QString& partyWord) {
    // coalesce turns a null goods number into '' for the message; only the first missing line by
    // id is reported.
    const auto missing = selectRecords(
        QStringLiteral("select coalesce(b.g_sn,'') from %1 b where b.gl_djh=? and not exists "
                       "(select 1 from jxc_goods d where d.g_sn=b.g_sn) order by b.id limit 1")
            .arg(lineTable),
        {docNo});
    if (!missing.isEmpty())
        throw DbError(QStringLiteral("单据%1中的商品“%2”已不存在，不能审核！")
                          .arg(docNo, missing.first().value(0).toString()));
    if (getScalar(QStringLiteral("select count(*) from jxc_ckxx where ck_sn=?"), {warehouse})
            .toInt() == 0)
        throw DbError(QStringLiteral("单据%1的仓库已不存在，不能审核！").arg(docNo));
    // Documents without a party skip the party check.
    if (partyTable.isEmpty())
        return;
    if (getScalar(QStringLiteral("select count(*) from %1 where %2=?").arg(partyTable, partyColumn),
                  {party})
            .toInt() == 0)
        throw DbError(QStringLiteral("单据%1的%2已不存在，不能审核！").arg(docNo, partyWord));
}

void addWarehouseStock(PreparedStatements& st, const QString& goods, const QString& warehouse,
                       const QVariant& qty, const QVariant& cost) {
    // An update that touches no rows means the warehouse has no stock row of the goods yet, so one
    // is inserted with kc_xssl 0 and the quantity rounded in C++ to the same decimals.
    if (st.run(QStringLiteral("update jxc_kcsp set kc_sl=jround(coalesce(kc_sl,0)+(?),?) "
                              "where ck_sn=? and g_sn=?"),
               {qty, qtyDecimals, warehouse, goods}) == 0)
        st.run(QStringLiteral("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn) "
                              "values (?,?,0,?,?)"),
               {roundTo(qty.toDouble(), qtyDecimals), cost, goods, warehouse});
}

void moveStock(PreparedStatements& st, const QString& goods, const QString& warehouse,
               const QVariant& delta, const QVariant& cost) {
    addWarehouseStock(st, goods, warehouse, delta, cost);
    // The warehouse row is moved first and the goods total second, both through the same statement
    // cache.
    addGoodsStock(st, goods, delta);
}

void addGoodsStock(PreparedStatements& st, const QString& goods, const QVariant& qty) {
    st.run(QStringLiteral("update jxc_goods set g_kc=jround(coalesce(g_kc,0)+(?),?) where g_sn=?"),
           {qty, qtyDecimals, goods});
}

void appendPartyEntry(const PartyEntry& e) {
    const double due = e.due.toDouble();
    const double paid = e.paid.toDouble();
    const bool payInFull = e.settleMode == QLatin1String("0");
    // The balance before this document on its date: pay in full leaves it unchanged, otherwise the
    // unpaid rest is added; for example balance 100, due 80 and paid 50 on credit gives 130.
    double balance = balanceBefore(e.party, e.kind, QStringLiteral("0"), e.date).toDouble();
    if (!payInFull)
        balance += due - paid;
    // In pay-in-full mode the row books paid as the amount due as well, so due and paid cancel out
    // in the ledger.
    execSql(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_type,k_ghskh,k_djlx,k_djtxt,"
                           "k_yfje,k_sfje,k_yhje,k_qcje,k_ljje,k_fkfs,k_note,k_flag,a_name,u_sn) "
                           "values (?,?,?,?,?,?,?,?,0,0,?,'',?,1,?,?)"),
            {e.docNo, e.date, e.kind, e.party, e.docType, e.docText, payInFull ? paid : due, paid,
             storedNumber(balance), e.note, e.operatorName, e.handler});
    // Party rows from this date on get their running balances worked out again after the new row.
    rebalanceLedger(e.party, e.kind, e.date);
}

QSqlQuery& PreparedStatements::execute(const QString& sql, const QVariantList& binds) {
    // Statements are keyed by their exact SQL text; the first use prepares the statement on
    // kWorkConnection, and later calls only bind new positional values.
    auto it = m_queries.find(sql);
    if (it == m_queries.end()) {
        it = m_queries.insert(sql, prepareQuery(kWorkConnection, sql));
        setForwardWalk(*it);
    }
    for (int i = 0; i < binds.size(); ++i)
        it->bindValue(i, binds.at(i));
    execPrepared(*it);
    return *it;
}

int PreparedStatements::run(const QString& sql, const QVariantList& binds) {
    QSqlQuery& q = execute(sql, binds);
    const int rows = q.numRowsAffected();
    // finish() releases the result so that the cached query can run again.
    q.finish();
    return rows;
}

QString PreparedStatements::scalar(const QString& sql, const QVariantList& binds) {
    QSqlQuery& q = execute(sql, binds);
    // No row gives ''; otherwise variantText turns the first field into text.
    const QString value = q.next() ? variantText(q.value(0)) : QString();
    q.finish();
    return value;
}

qint64 lastLedgerId() {
    // coalesce makes an empty ledger give 0 rather than null.
    return getScalar(QStringLiteral("select coalesce(max(id),0) from jxc_goodslist")).toLongLong();
}

QList<QSqlRecord> goodsRowsAfter(qint64 before) {
    // Only rows written after `before` are read, and the discount line kDiscountGoods is skipped.
    return selectRecords(QStringLiteral("select g_sn,gl_sl,gl_dj from jxc_goodslist where id>? "
                                        "and g_sn<>? order by id"),
                         {before, kDiscountGoods});
}

} // namespace posting
