#pragma once

#include <QString>

// What a stock-ledger row counts as in the movement figures (the movement summary and the
// running totals kept with the month-end balances): received or issued, its quantity and its
// amount as stored. The expressions read gl_flag, gl_sl and gl_zje of a row (no alias). The
// discount item's rows follow rules of their own, which the movement summary applies.
namespace LedgerMovements {

// Kinds received and issued whatever the sign of their quantity, and those that move both
// ways by its sign.
inline const QString kInKinds = QStringLiteral("('cj','xt','lt','sc','jg','ws','by')");
inline const QString kOutKinds = QStringLiteral("('ct','ly','st','pl','wp','bs','wt','dh','bf')");
inline const QString kBothWays = QStringLiteral("('db','cf','kb')");

// Every kind the movement figures count.
inline const QString kCountedKinds = QStringLiteral(
    "('cj','xt','lt','sc','jg','ws','by','db','cf','kb','xs','ct','ly','st','pl','wp','bs','wt',"
    "'dh','bf','pd','qc')");

// Rows counted as received (absolute figures), issued (absolute figures), and received as
// stored (stocktakes and opening rows, which may lower the stock).
inline const QString kReceived =
    QStringLiteral("(gl_flag in %1 or gl_flag in %2 and gl_sl>0 or gl_flag='xs' and gl_sl<0)")
        .arg(kInKinds, kBothWays);
inline const QString kIssued =
    QStringLiteral("(gl_flag='xs' and gl_sl>0 or gl_flag in %1 or gl_flag in %2 and gl_sl<0)")
        .arg(kOutKinds, kBothWays);
inline const QString kAsStored = QStringLiteral("gl_flag in ('pd','qc')");

// What a row counts as received and issued of its `column` (gl_sl or gl_zje): 0 where it is
// neither.
inline QString receivedOf(const QString& column) {
    return QStringLiteral("case when %1 then abs(%3) when %2 then %3 else 0 end")
        .arg(kReceived, kAsStored, column);
}
inline QString issuedOf(const QString& column) {
    return QStringLiteral("case when %1 then abs(%2) else 0 end").arg(kIssued, column);
}

// A row's received and issued quantity and amount.
inline const QString kReceivedQty = receivedOf(QStringLiteral("gl_sl"));
inline const QString kReceivedAmount = receivedOf(QStringLiteral("gl_zje"));
inline const QString kIssuedQty = issuedOf(QStringLiteral("gl_sl"));
inline const QString kIssuedAmount = issuedOf(QStringLiteral("gl_zje"));

} // namespace LedgerMovements
