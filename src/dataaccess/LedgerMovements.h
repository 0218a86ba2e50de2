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

// Every kind the movement figures count but sales.
inline const QStringList kOtherKinds = kInKinds + kOutKinds + kBothWays + kAsStored;

// Every kind the movement figures count, as an SQL list: ('xs','cj',...).
inline const QString kCountedKinds =
    QStringLiteral("('xs','%1')").arg(kOtherKinds.join(QStringLiteral("','")));

// 1 for a row of a counted kind, else 0.
inline const QString kCountedRow = QStringLiteral("case gl_flag when 'xs' then 1%1 else 0 end")
                                       .arg(detail::whenEach(kOtherKinds, QStringLiteral("1")));

// What a row counts as received (or issued) of its `column` (gl_sl or gl_zje): 0 where it is
// not. A sale is received below zero (taken back) and issued above; the kinds that move both
// ways the other way round.
inline QString movedOf(const QString& column, bool received) {
    const QString moved = QStringLiteral("abs(%1)").arg(column);
    const auto bySign = [&](bool below) {
        return QStringLiteral("case when gl_sl") + (below ? QLatin1Char('<') : QLatin1Char('>')) +
               QStringLiteral("0 then %1 else 0 end").arg(moved);
    };
    return QStringLiteral("case gl_flag when 'xs' then ") + bySign(received) +
           detail::whenEach(received ? kInKinds : kOutKinds, moved) +
           detail::whenEach(kBothWays, bySign(!received)) +
           (received ? detail::whenEach(kAsStored, column) : QString()) +
           QStringLiteral(" else 0 end");
}

// A row's received and issued quantity and amount.
inline const QString kReceivedQty = movedOf(QStringLiteral("gl_sl"), true);
inline const QString kReceivedAmount = movedOf(QStringLiteral("gl_zje"), true);
inline const QString kIssuedQty = movedOf(QStringLiteral("gl_sl"), false);
inline const QString kIssuedAmount = movedOf(QStringLiteral("gl_zje"), false);

} // namespace LedgerMovements
