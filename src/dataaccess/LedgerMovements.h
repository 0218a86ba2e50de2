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
// stored (stocktakes and opening rows, which may lower the stock, and the average-cost edit,
// which moves value alone).
inline const QStringList kInKinds = detail::kinds("cj xt lt sc jg ws by");
inline const QStringList kOutKinds = detail::kinds("ct ly st pl wp bs wt dh bf");
inline const QStringList kBothWays = detail::kinds("db cf kb");
inline const QStringList kAsStored = detail::kinds("pd qc tj");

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

// The same amounts at cost (按成本价统计): a customer's return (xt, or a sale below zero) comes in,
// and a sale above zero goes out, at the absolute value of its cost gl_zcb.
inline const QString kReceivedAmountAtCost =
    QStringLiteral(
        "case when gl_flag='xt' or gl_flag='xs' and gl_sl<0 then abs(gl_zcb) else %1 end")
        .arg(kReceivedAmount);
inline const QString kIssuedAmountAtCost =
    QStringLiteral("case when gl_flag='xs' and gl_sl>0 then abs(gl_zcb) else %1 end")
        .arg(kIssuedAmount);

// 1 for a row the movement detail (进销存明细表) counts otherwise than these figures do, else 0:
// where its count, received or issued quantity or amount, or either amount at cost, as the
// detail takes them from the row, differ from the row's figures above (a null figure counting
// as nothing on both sides). The detail leaves out a row without a goods name, a kind it does
// not name (ws wp wt dh bf cf kb), an opening row of no quantity and a transfer of none; it
// shows the others with their quantity and amount as stored or negated by kind, where these
// figures take their absolute values. So the detail's count and totals over rows whose
// figures sum this to 0 are the figures' own.
inline QString detailDiffers() {
    const auto flag = [](const char* condition) {
        return QStringLiteral("case when %1 then 1 else 0 end").arg(QLatin1String(condition));
    };
    // Shown at the amounts stored (not their absolute values): differs below zero.
    const QString asStored = flag("coalesce(gl_sl,0)<0 or coalesce(gl_zje,0)<0");
    // Shown negated: differs above zero.
    const QString negated = flag("coalesce(gl_sl,0)>0 or coalesce(gl_zje,0)>0");
    QString sql =
        QStringLiteral("case when g_name is null then %1 else case gl_flag ").arg(kCountedRow);
    sql += QStringLiteral("when 'xs' then case when gl_sl>0 then ") +
           flag("coalesce(gl_zje,0)<0 or coalesce(gl_zcb,0)<0") +
           QStringLiteral(" when gl_sl=0 then ") +
           flag("coalesce(gl_zje,0)<>0 or coalesce(gl_zcb,0)<>0") +
           QStringLiteral(" when gl_sl<0 then ") + flag("coalesce(gl_zje,0)>0") +
           QStringLiteral(" else 1 end");
    for (const char* kind : {"cj", "by", "sc", "jg", "ly"})
        sql += QStringLiteral(" when '%1' then ").arg(QLatin1String(kind)) + asStored;
    for (const char* kind : {"xt", "lt", "ct", "bs", "st", "pl"})
        sql += QStringLiteral(" when '%1' then ").arg(QLatin1String(kind)) + negated;
    sql += QStringLiteral(" when 'db' then case when gl_sl>0 then ") +
           flag("coalesce(gl_zje,0)<0") + QStringLiteral(" when gl_sl<0 then ") +
           flag("coalesce(gl_zje,0)>0") + QStringLiteral(" else 1 end");
    sql += QStringLiteral(" when 'pd' then 0 when 'tj' then 0 when 'qc' then case when gl_sl<>0 "
                          "then 0 else 1 end");
    // The kinds the detail does not list, counted by these figures or not.
    return sql + QStringLiteral(" else %1 end end").arg(kCountedRow);
}
inline const QString kDetailDiffers = detailDiffers();

} // namespace LedgerMovements
