/*
 * Works out what each line of a department return list books from the requisition line it returns
 * to. Each line takes the requisition's unit price and the slice of that line's amount covering
 * its units, counted after what earlier returns brought back. requisitionLineTaken reads a
 * requisition line's price, quantity and amount. returnedBefore, returnedThrough and returnedAhead
 * count the units already returned: audited, settled, and, for a list still waiting, pending.
 * deptReturnBookings walks the list's lines in id order and carries that count for each
 * requisition line, so the returns of one line share its amount between them.
 */
#include "engine/ReturnCost.h"

#include "dataaccess/DataAccess.h"
#include "engine/LineAmounts.h"
#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"

#include <QHash>
#include <QSqlRecord>
#include <limits>

// Rounds quantities at qtyDecimals and amounts at amountDecimals, the set's current places.
double RequisitionLineCost::amountFor(double returned, double before) const {
    return amountFor(returned, before, DecimalRounding(qtyDecimals),
                     DecimalRounding(amountDecimals));
}

// The slice is the difference of the line's running value after and before the returned units, so
// slices of one line always add up to its whole amount. For example, with qty 3, amount 10.00 and
// perUnit 3.3333, two units give 6.67 and the third gives 10.00 - 6.67 = 3.33.
double RequisitionLineCost::amountFor(double returned, double before,
                                      const DecimalRounding& qtyRounding,
                                      const DecimalRounding& amountRounding) const {
    // The line's value through `units` returned units.
    const auto through = [&](double units) {
        // Once all the taken units are back, the line's stored amount stands in full, and any
        // units beyond it go on at perUnit.
        if (qty > 0 && units >= qty)
            return amount + amountRounding(perUnit * (units - qty));
        return amountRounding(perUnit * units);
    };
    return amountRounding(through(qtyRounding(before + returned)) - through(qtyRounding(before)));
}

std::optional<RequisitionLineCost> requisitionLineTaken(qint64 line, const QString& requisition) {
    auto rows = selectRecords(QStringLiteral("select ly_dj,ly_zje,ly_sl from jxc_bmlysp where "
                                             "id=? and ly_flag=1 and ly_dj is not null"),
                              {line});
    // When no active row of jxc_bmlysp matches the id, the first jxc_njly row for that line and
    // requisition number is read instead.
    if (rows.isEmpty())
        rows = selectRecords(QStringLiteral("select ly_dj,ly_zje,ly_sl from jxc_njly where id2=? "
                                            "and gl_djh=? and ly_dj is not null order by id "
                                            "limit 1"),
                             {line, requisition});
    if (rows.isEmpty())
        return std::nullopt;
    const QSqlRecord& r = rows.first();
    const double price = r.value(0).toDouble();
    const double taken = r.value(2).toDouble();
    const bool noAmount = r.value(1).isNull();
    // With no stored amount, the line is valued at its price times its quantity through
    // keptAmount, and its unit value is the price.
    const double amount = noAmount ? keptAmount(price * taken) : r.value(1).toDouble();
    // A quantity of 0 also falls back to the price, which keeps amount / taken from dividing by
    // zero.
    const double perUnit = noAmount || taken == 0 ? price : amount / taken;
    return RequisitionLineCost{price, perUnit, taken, amount};
}

double returnedBefore(qint64 line, const QString& date, qint64 beforeId, qint64 leavingOut) {
    QVariantList binds{line, leavingOut};
    QString before;
    // An empty date counts every audited return of the line; otherwise only returns that come
    // before (date, beforeId) in (gl_kdrq, id) order.
    if (!date.isEmpty()) {
        before = QStringLiteral(" and (r.gl_kdrq,r.id)<(?,?)");
        binds << date << beforeId;
    }
    // A return before its requisition's row keeps its own value: no share of the line.
    return roundTo(-getScalar(QStringLiteral("select coalesce(sum(r.gl_sl),0) from jxc_goodslist "
                                             "r where r.gl_flag='lt' and r.id2=? and r.id<>? and "
                                             "not exists (select 1 from jxc_goodslist l where "
                                             "l.gl_flag='ly' and l.id2=r.id2 and "
                                             "(l.gl_kdrq,l.id)>(r.gl_kdrq,r.id))%1")
                                  .arg(before),
                              binds)
                        .toDouble(),
                   qtyDecimals);
}

double returnedThrough(qint64 line, const QString& requisition, const QString& date) {
    // A settlement removed the returns it settled with the line and recorded what they
    // brought back.
    const QString settled = getScalar(QStringLiteral("select coalesce(ly_hhsl,0) from jxc_njly "
                                                     "where id2=? and gl_djh=? and not exists "
                                                     "(select 1 from jxc_bmlysp where id=?) "
                                                     "order by id limit 1"),
                                      {line, requisition, line});
    // The settled quantity is read only when the line is no longer in jxc_bmlysp. It is added to
    // every audited return up to the date, since the largest id takes in all rows of that date.
    return roundTo(settled.toDouble() +
                       returnedBefore(line, date, std::numeric_limits<qint64>::max()),
                   qtyDecimals);
}

double returnedAhead(qint64 line, const QString& requisition, const ReturnPlace& place) {
    const double audited = returnedThrough(line, requisition, place.date);
    if (!place.waits)
        return audited;
    // The lines of the pending returns the audit of the list books before it. A return whose
    // number is still to be taken has no line, and its number will follow those of its date.
    const qint64 header = place.headerId != 0 ? place.headerId : std::numeric_limits<qint64>::max();
    QVariantList binds{line};
    QString ahead = QStringLiteral("h.ly_rq<=?");
    // Without its own number, the list counts every pending return dated on or before its date.
    // With one, it leaves itself out and counts only the lists ordered before it.
    if (place.number.isEmpty()) {
        binds << place.date;
    } else {
        ahead = QStringLiteral("m.gl_djh<>? and (h.ly_rq,h.gl_djh,h.id)<(?,?,?)");
        binds << place.number << place.date << place.number << header;
    }
    const double pending =
        getScalar(QStringLiteral("select coalesce(sum(m.ly_sl),0) from jxc_bmlysp m where "
                                 "m.ly_flag=-1 and m.id2=? and exists (select 1 from jxc_bmlyd h "
                                 "where h.gl_djh=m.gl_djh and h.ly_flag=-1 and h.ly_status=0 and "
                                 "%1)")
                      .arg(ahead),
                  binds)
            .toDouble();
    return roundTo(audited + pending, qtyDecimals);
}

bool LineBooking::unchanged(int decimals) const {
    return sameAt(price, storedPrice, decimals) && sameAt(amount, storedAmount, decimals);
}

QList<ReturnLineBooking> deptReturnBookings(const QString& number, const ReturnPlace& place,
                                            const QString& owner) {
    QVariantList binds{number};
    const QString own = ownerCondition(owner, binds);
    const auto lines = selectRecords(QStringLiteral("select id,ly_sl,ly_dj,ly_zje,id2,gl_djh2 from "
                                                    "jxc_bmlysp where gl_djh=? and ly_flag=-1%1 "
                                                    "order by id")
                                         .arg(own),
                                     binds);
    QList<ReturnLineBooking> bookings;
    bookings.reserve(lines.size());
    // What came back of each requisition line before the line at hand.
    QHash<qint64, double> returned;
    // The lines are taken in id order, so each line's slice follows the slices of earlier lines of
    // this list on the same requisition line.
    for (const QSqlRecord& r : lines) {
        ReturnLineBooking b;
        b.line.id = r.value(0).toLongLong();
        b.line.storedPrice = r.value(2).toDouble();
        b.line.storedAmount = r.value(3).toDouble();
        b.line.price = b.line.storedPrice;
        b.line.amount = b.line.storedAmount;
        const qint64 source = r.value(4).toLongLong();
        const QString requisition = r.value(5).toString();
        if (const auto taken = requisitionLineTaken(source, requisition)) {
            const auto before = returned.find(source);
            // Only the first line of a requisition line asks the database for what came back
            // before it. Later lines continue from the running count.
            const double back =
                before != returned.end() ? *before : returnedAhead(source, requisition, place);
            const double qty = r.value(1).toDouble();
            b.known = true;
            b.line.price = taken->price;
            b.line.amount = taken->amountFor(qty, back);
            // Lines whose requisition line cannot be found keep their stored price and amount and
            // stay unknown. They add nothing to the count.
            returned[source] = back + qty;
        }
        bookings << b;
    }
    return bookings;
}
