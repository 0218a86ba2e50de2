#pragma once

#include <QList>
#include <QString>
#include <optional>

class DecimalRounding;

// What a department return books for the goods it brings back: what the requisition line it
// returns took out of the stock. Only reads; the audit (postDeptReturn) writes it, and every
// window shows a return line so before its audit.

// What a requisition line took out: its unit cost, its quantity and its value.
struct RequisitionLineCost {
    double price = 0;   // the unit cost the line shows (the average before it)
    double perUnit = 0; // the value it took out, a unit
    double qty = 0;     // the quantity it took out
    double amount = 0;  // the value it took out
    // What `qty` of it brings back after `before` of it came back: the line's value through
    // the units returned with them less its value through those before, each its share of the
    // value rounded as an amount, and all of the value once the whole quantity is back (units
    // beyond it at the value per unit). Returns in parts so add up to what the line took out,
    // and the one that brings back the last units takes what remains of it.
    double amountFor(double qty, double before) const;
    double amountFor(double qty, double before, const DecimalRounding& qtyRounding,
                     const DecimalRounding& amountRounding) const;
};

// The cost of requisition line `line` (its id) of requisition `requisition`: as the line stands
// or, once a settlement removed it, as the settlement recorded it; none where neither knows a
// cost. A value recorded by an older version without its amount counts the unit cost a unit.
std::optional<RequisitionLineCost> requisitionLineTaken(qint64 line, const QString& requisition);

// The quantity of requisition line `line` that the audited returns before the place (`date`,
// `beforeId`) in the ledger's order brought back (every audited return when `date` is empty),
// leaving out the row `leavingOut` (one about to be deleted). A return whose row comes before
// the requisition's keeps its own value and is no part of the line.
double returnedBefore(qint64 line, const QString& date, qint64 beforeId, qint64 leavingOut = 0);

// The quantity of requisition line `line` of `requisition` that audited returns dated on or
// before `date` brought back (any date when empty): what came back before a return of that
// date still to be audited. For a line a settlement removed, with what the settlement recorded
// as returned.
double returnedThrough(qint64 line, const QString& requisition, const QString& date);

// Where a return not yet audited stands among the returns of a requisition line, for what came
// back of the line before it. Its audit books it after the audited returns dated on or before
// its date. While it waits, the audit of the pending list (审核数据) takes the pending returns in
// the list's order, by number, and the ledger puts each after those of earlier dates: so a
// return that waits comes after the pending returns dated before it and after those of its date
// listed before it (by number, then header row).
struct ReturnPlace {
    QString date;
    QString number;      // the return's own: its lines are no part of what came before it;
                         // '' while it is to be taken (no line yet, after those of its date)
    qint64 headerId = 0; // its pending header; 0 for one not saved yet (after every header)
    bool waits = false;  // false: booked now, after the audited returns alone (its audit, or a
                         // save that audits)
};

// The quantity of requisition line `line` of `requisition` that came back ahead of a return at
// `place`: returnedThrough its date, and while it waits the pending returns ahead of it.
double returnedAhead(qint64 line, const QString& requisition, const ReturnPlace& place);

// A line of a stock document, and what its audit books for it.
struct LineBooking {
    qint64 id = 0;
    double price = 0;  // the unit cost booked
    double amount = 0; // the amount booked, positive
    double storedPrice = 0;
    double storedAmount = 0;
    // The line keeps what it holds: nothing it books differs from it.
    bool unchanged(int amountDecimals) const;
};

// Every line of department return `number` at `place` (only `owner`'s when given), in id
// order: its price and amount as its requisition line's cost gives them after what came back
// of that line ahead of the return (returnedAhead) and in the return's lines before it (a line
// whose requisition line knows no cost keeps its own), with `known` false for such a line.
struct ReturnLineBooking {
    LineBooking line;
    bool known = false;
};
QList<ReturnLineBooking> deptReturnBookings(const QString& number, const ReturnPlace& place,
                                            const QString& owner = {});
