#include "engine/ReturnCost.h"

#include "dataaccess/DataAccess.h"
#include "engine/LineAmounts.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"

#include <QSqlRecord>

double RequisitionLineCost::amountFor(double qty) const {
    return keptAmount(qty * perUnit);
}

std::optional<RequisitionLineCost> requisitionLineTaken(qint64 line, const QString& requisition) {
    auto rows = selectRecords(QStringLiteral("select ly_dj,ly_zje,ly_sl from jxc_bmlysp where "
                                             "id=? and ly_flag=1 and ly_dj is not null"),
                              {line});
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
    const double perUnit =
        r.value(1).isNull() || taken == 0 ? price : r.value(1).toDouble() / taken;
    return RequisitionLineCost{price, perUnit};
}

bool LineBooking::unchanged(int amountDecimals) const {
    return sameAt(price, storedPrice, amountDecimals) &&
           sameAt(amount, storedAmount, amountDecimals);
}

QList<ReturnLineBooking> deptReturnBookings(const QString& number, const QString& owner) {
    QVariantList binds{number};
    const QString own = ownerCondition(owner, binds);
    const auto lines = selectRecords(QStringLiteral("select id,ly_sl,ly_dj,ly_zje,id2,gl_djh2 from "
                                                    "jxc_bmlysp where gl_djh=? and ly_flag=-1%1 "
                                                    "order by id")
                                         .arg(own),
                                     binds);
    QList<ReturnLineBooking> bookings;
    bookings.reserve(lines.size());
    for (const QSqlRecord& r : lines) {
        ReturnLineBooking b;
        b.line.id = r.value(0).toLongLong();
        b.line.storedPrice = r.value(2).toDouble();
        b.line.storedAmount = r.value(3).toDouble();
        b.line.price = b.line.storedPrice;
        b.line.amount = b.line.storedAmount;
        if (const auto taken =
                requisitionLineTaken(r.value(4).toLongLong(), r.value(5).toString())) {
            b.known = true;
            b.line.price = taken->price;
            b.line.amount = taken->amountFor(r.value(1).toDouble());
        }
        bookings << b;
    }
    return bookings;
}
