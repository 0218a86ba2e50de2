#pragma once

#include "dataaccess/LedgerTypes.h"

#include <QString>
#include <QStringList>

// What a stock-ledger row counts as in the movement figures (the movement summary and the
// running totals kept with the month-end balances): received or issued, its quantity and its
// amount as stored, each by its type's side in dataaccess/LedgerTypes.h. The expressions read
// gl_flag, gl_sl and gl_zje of a row (no alias). The discount item's rows follow rules of their
// own, which the movement summary applies. They run on a database file and on a server alike.
// The expressions are made once, before the program starts any thread; they and the functions
// here may run on a thread aside (a report's reading, the background build).
//
// Each expression is one "case gl_flag when ..." in the table's order, sales first, then
// purchases: most rows are one or the other, and a row over millions is told by a comparison or
// two rather than by looking its type up in lists.
namespace LedgerMovements {

namespace detail {

using LedgerTypes::Face;
using LedgerTypes::Side;

inline QString zero() {
    return QStringLiteral("0");
}

// What a row of the face counts as received (or issued) of its `column` (gl_sl or gl_zje).
inline QString figureOf(const Face& f, const QString& column, bool received) {
    const QString moved = QStringLiteral("abs(%1)").arg(column);
    switch (f.side) {
    case Side::In:
        return received ? moved : zero();
    case Side::Out:
        return received ? zero() : moved;
    case Side::AsStored:
        return received ? column : zero();
    case Side::Neither:
        break;
    }
    return zero();
}

// "gl_flag='f' [and <sign>] or ..." over the faces `keep` keeps.
template <typename Keep> QString facesWhere(Keep keep) {
    QStringList terms;
    for (const Face& f : LedgerTypes::faces()) {
        if (!keep(f))
            continue;
        const QString sign = LedgerTypes::signCondition(f.signs);
        terms << QStringLiteral("gl_flag='%1'").arg(QLatin1String(f.flag)) +
                     (sign.isEmpty() ? QString() : QStringLiteral(" and ") + sign);
    }
    return terms.join(QStringLiteral(" or "));
}

// Where the detail's figure of `column` of a row of the face differs from the movement
// figure's (a null figure counting as nothing on both sides); '' never.
// A quantity the face's signs rule out is left out.
inline QString columnDiffers(const Face& f, const char* column) {
    const bool quantity = qstrcmp(column, "gl_sl") == 0;
    const auto possible = [&](std::uint8_t signs) { return !quantity || (f.signs & signs) != 0; };
    const QString c = QStringLiteral("coalesce(%1,0)").arg(QLatin1String(column));
    // Counted on neither side and shown on neither.
    if (f.side == Side::Neither && f.detail.side == Side::Neither)
        return {};
    const bool asShown = f.side == f.detail.side || f.side == Side::AsStored;
    if (f.side == Side::Neither || !asShown || (f.side == Side::AsStored && f.detail.negated))
        return possible(LedgerTypes::Above | LedgerTypes::Below) ? c + QStringLiteral("<>0")
                                                                 : QString();
    if (f.side == Side::AsStored)
        return {};
    // Shown negated (stored negative): differs above zero; as stored: below.
    if (f.detail.negated)
        return possible(LedgerTypes::Above) ? c + QStringLiteral(">0") : QString();
    return possible(LedgerTypes::Below) ? c + QStringLiteral("<0") : QString();
}

// 1 where a row of the face is counted otherwise by the detail than by the figures, else 0,
// as an SQL term.
inline QString faceDiffers(const Face& f) {
    using LedgerTypes::DetailCost;
    if (f.detail.label == nullptr)
        return QStringLiteral("1"); // counted, not shown
    QStringList conditions;
    for (const char* column : {"gl_sl", "gl_zje"})
        if (const QString d = columnDiffers(f, column); !d.isEmpty())
            conditions << d;
    // The amounts at cost: the figures take abs(gl_zcb) where f.atCost, else the amount.
    const QString cost = QStringLiteral("coalesce(gl_zcb,0)");
    const bool sameSide = f.side == f.detail.side;
    if (f.detail.atCost == DetailCost::Amount && !f.atCost) {
    } else if (f.side == Side::Neither && !f.atCost) {
        conditions << cost + QStringLiteral("<>0");
    } else if (f.atCost && sameSide && f.detail.atCost == DetailCost::Cost) {
        conditions << cost + QStringLiteral("<0");
    } else if (!(f.atCost && sameSide && f.detail.atCost == DetailCost::AbsCost)) {
        return QStringLiteral("1"); // no rule tells: the rows are counted
    }
    if (conditions.isEmpty())
        return zero();
    return QStringLiteral("case when %1 then 1 else 0 end")
        .arg(conditions.join(QStringLiteral(" or ")));
}

} // namespace detail

// Every type the movement figures count, as an SQL list: ('xs','cj',...).
inline const QString kCountedKinds =
    QStringLiteral("('%1')").arg(LedgerTypes::flags().join(QStringLiteral("','")));

// 1 for a row of a counted type, else 0.
inline const QString kCountedRow = LedgerTypes::perType(
    [](const LedgerTypes::Face&) { return QStringLiteral("1"); }, detail::zero(), detail::zero());

// What a row counts as received (or issued) of its `column` (gl_sl or gl_zje): 0 where it is
// not. A sale is received below zero (taken back) and issued above; a transfer the other way
// round.
inline QString movedOf(const QString& column, bool received) {
    return LedgerTypes::perType(
        [&](const LedgerTypes::Face& f) { return detail::figureOf(f, column, received); },
        detail::zero(), detail::zero());
}

// A row's received and issued quantity and amount.
inline const QString kReceivedQty = movedOf(QStringLiteral("gl_sl"), true);
inline const QString kReceivedAmount = movedOf(QStringLiteral("gl_zje"), true);
inline const QString kIssuedQty = movedOf(QStringLiteral("gl_sl"), false);
inline const QString kIssuedAmount = movedOf(QStringLiteral("gl_zje"), false);

// The same amounts at cost (按成本价统计): a row whose type says so (a customer's return, or a
// sale below zero, coming in; a sale above zero going out) at the absolute value of its cost
// gl_zcb.
inline QString movedAtCost(bool received) {
    using LedgerTypes::Face;
    using LedgerTypes::Side;
    const Side side = received ? Side::In : Side::Out;
    return QStringLiteral("case when %1 then abs(gl_zcb) else %2 end")
        .arg(detail::facesWhere([side](const Face& f) { return f.atCost && f.side == side; }),
             received ? kReceivedAmount : kIssuedAmount);
}
inline const QString kReceivedAmountAtCost = movedAtCost(true);
inline const QString kIssuedAmountAtCost = movedAtCost(false);

// 1 for a row the movement detail (进销存明细表) counts otherwise than these figures do, else 0:
// where its count, received or issued quantity or amount, or either amount at cost, as the
// detail takes them from the row, differ from the row's figures above (a null figure counting
// as nothing on both sides). The detail leaves out a row without a goods name and a row whose
// type's face it does not show; it shows the others with their quantity and amount as stored
// or negated, where these figures take their absolute values. So the detail's count and totals
// over rows whose figures sum this to 0 are the figures' own.
inline QString detailDiffers() {
    return QStringLiteral("case when g_name is null then %1 else %2 end")
        .arg(kCountedRow,
             LedgerTypes::perType(&detail::faceDiffers, detail::zero(), QStringLiteral("1")));
}
inline const QString kDetailDiffers = detailDiffers();

} // namespace LedgerMovements
