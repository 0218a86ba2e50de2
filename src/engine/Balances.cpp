/*
 * Maintains the running balance k_ljje of jxc_ysyfk for each party and k_type, in order of k_rq
 * and then id. Two readers return the balance before a row or the latest one, with "0" when none
 * exists. rebalanceLedger recomputes every balance from a date in one transaction, writes only the
 * rows that differ, and copies the final balance into the party's record.
 */
#include "engine/Balances.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/PendingRowValues.h"
#include "dataaccess/Transaction.h"
#include "engine/LedgerNumbers.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

namespace {

QString orZero(const QString& text) {
    return text.isEmpty() ? QStringLiteral("0") : text;
}

} // namespace

QString balanceBefore(const QString& party, const QString& kind, const QString& rowId,
                      const QString& date) {
    // An empty row id counts as 0, meaning no row: the result is the latest balance dated on or
    // before the date.
    const QString id = rowId.isEmpty() ? QStringLiteral("0") : rowId;
    if (id == u"0")
        return orZero(getScalar(
            QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and "
                           "k_rq<=? order by k_rq desc,id desc limit 1"),
            {kind, party, date}));
    // With an id, only rows of lower id count. This excludes the row itself and, on an equal date,
    // rows entered after it.
    return orZero(
        getScalar(QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and "
                                 "k_rq<=? and id<? order by k_rq desc,id desc limit 1"),
                  {kind, party, date, id.toLongLong()}));
}

QString currentBalance(const QString& party, const QString& kind) {
    // Unlike balanceBefore, this is rounded to 2 places in SQL and ignores dates beyond the latest
    // row.
    return orZero(
        getScalar(QStringLiteral("select round(k_ljje+0.000,2) from jxc_ysyfk where k_type=? and "
                                 "k_ghskh=? order by k_rq desc,id desc limit 1"),
                  {kind, party}));
}

void rebalanceLedger(const QString& party, const QString& kind, const QString& fromDate) {
    Transaction tx;
    double balance = 0;
    // The starting balance is the last one stored strictly before fromDate, or 0 when there is
    // none.
    const QList<QSqlRecord> start = selectRecords(
        QStringLiteral("select k_ljje from jxc_ysyfk where k_type=? and k_ghskh=? and k_rq<? "
                       "order by k_rq desc,id desc limit 1"),
        {kind, party, fromDate});
    if (!start.isEmpty())
        balance = start.first().value(0).toDouble();

    const QString range = QStringLiteral("k_type=? and k_ghskh=? and k_rq>=?");
    const QVariantList binds{kind, party, fromDate};
    struct Row {
        qint64 id;
        double opening, due, paid;
        QVariant stored;
    };
    QVector<Row> rows;
    {
        // All rows in the range are read into memory before any balance is written.
        QSqlQuery q = prepareQuery(
            kWorkConnection,
            QStringLiteral("select id,k_qcje,k_yfje,k_sfje,k_ljje from jxc_ysyfk where %1 "
                           "order by k_rq,id")
                .arg(range),
            binds);
        q.setForwardOnly(true);
        execPrepared(q);
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble(),
                         q.value(3).toDouble(), q.value(4)});
    }

    PendingRowValues changed;
    for (const Row& r : rows) {
        // Each row carries on from the balance as stored, so a rebalance from any date gives
        // what one from the first row gives.
        balance = storedNumber(r.opening + balance + r.due - r.paid);
        // Only rows whose stored balance is null or differs are queued, so an unchanged ledger
        // writes nothing.
        if (r.stored.isNull() || r.stored.toDouble() != balance)
            changed.set(r.id, {balance});
    }
    // The queued values are applied in one update over the same party, kind and date range.
    changed.write(QStringLiteral("jxc_ysyfk"), QStringLiteral("k_ljje=pending_value(id,0)"), range,
                  binds);

    // When no rows lie at or after fromDate, the start balance is what gets copied. Kinds other
    // than "kh" and "ghs" update only the ledger.
    if (kind == u"kh")
        execSql(QStringLiteral("update jxc_khxx set kh_lwje=? where kh_sn=?"),
                {storedNumber(balance), party});
    else if (kind == u"ghs")
        execSql(QStringLiteral("update jxc_ghsxx set ghs_lwje=? where ghs_sn=?"),
                {storedNumber(balance), party});
    tx.commit();
}
