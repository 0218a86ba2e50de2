#pragma once

#include <QString>
#include <QStringList>

// What a stock-ledger row counts as in the movement figures (the movement summary and the
// running totals kept with the month-end balances): received or issued, its quantity and its
// amount as stored. The expressions read gl_flag, gl_sl and gl_zje of a row (no alias). The
// discount item's rows follow rules of their own, which the movement summary applies. They run
// on a database file and on a server alike.
//
// Each expression is one "case gl_flag when ..." with sales first, then purchases: most rows are
// one or the other, and a row over millions is told by a comparison or two rather than by
// looking its kind up in lists.
namespace LedgerMovements {

namespace detail {

inline QStringList kinds(const char* names) {
    return QString::fromLatin1(names).split(QLatin1Char(' '));
}

// " when 'k' then <then>" for each kind.
inline QString whenEach(const QStringList& kinds, const QString& then) {
    QString sql;
    for (const QString& k : kinds)
        sql += QStringLiteral(" when '%1' then %2").arg(k, then);
    return sql;
}

} // namespace detail

// Kinds received and issued whatever the sign of their quantity, those that move both ways by
// its sign (a sale: issued above zero, taken back below), and those counted as received as
// stored (stocktakes and opening rows, which may lower the stock).
inline const QStringList kInKinds = detail::kinds("cj xt lt sc jg ws by");
inline const QStringList kOutKinds = detail::kinds("ct ly st pl wp bs wt dh bf");
inline const QStringList kBothWays = detail::kinds("db cf kb");
inline const QStringList kAsStored = detail::kinds("pd qc");

// Every kind the movement figures count, as an SQL list: ('xs','cj',...).
inline const QString kCountedKinds =
    QStringLiteral("('xs','%1')")
        .arg((kInKinds + kOutKinds + kBothWays + kAsStored).join(QStringLiteral("','")));

// 1 for a row of a counted kind, else 0.
inline const QString kCountedRow =
    QStringLiteral("case gl_flag when 'xs' then 1%1 else 0 end")
        .arg(detail::whenEach(kInKinds + kOutKinds + kBothWays + kAsStored, QStringLiteral("1")));

// What a row counts as received and issued of its `column` (gl_sl or gl_zje): 0 where it is
// neither.
inline QString receivedOf(const QString& column) {
    return (QStringLiteral(
                "case gl_flag when 'xs' then case when gl_sl<0 then abs(%1) else 0 end") +
            detail::whenEach(kInKinds, QStringLiteral("abs(%1)")) +
            detail::whenEach(kBothWays,
                             QStringLiteral("case when gl_sl>0 then abs(%1) else 0 end")) +
            detail::whenEach(kAsStored, QStringLiteral("%1")) + QStringLiteral(" else 0 end"))
        .arg(column);
}
inline QString issuedOf(const QString& column) {
    return (QStringLiteral(
                "case gl_flag when 'xs' then case when gl_sl>0 then abs(%1) else 0 end") +
            detail::whenEach(kOutKinds, QStringLiteral("abs(%1)")) +
            detail::whenEach(kBothWays,
                             QStringLiteral("case when gl_sl<0 then abs(%1) else 0 end")) +
            QStringLiteral(" else 0 end"))
        .arg(column);
}

// A row's received and issued quantity and amount.
inline const QString kReceivedQty = receivedOf(QStringLiteral("gl_sl"));
inline const QString kReceivedAmount = receivedOf(QStringLiteral("gl_zje"));
inline const QString kIssuedQty = issuedOf(QStringLiteral("gl_sl"));
inline const QString kIssuedAmount = issuedOf(QStringLiteral("gl_zje"));

} // namespace LedgerMovements
