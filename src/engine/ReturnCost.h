#pragma once

#include <QList>
#include <QString>
#include <optional>

// What a department return books for the goods it brings back: what the requisition line it
// returns took out of the stock. Only reads; the audit (postDeptReturn) writes it, and every
// window shows a return line so before its audit.

// What a requisition line took out: its unit cost and its value per unit.
struct RequisitionLineCost {
    double price = 0;   // the unit cost the line shows (the average before it)
    double perUnit = 0; // the value it took out, a unit
    // What `qty` of it brings back: its share of the line's value, kept as a line amount.
    double amountFor(double qty) const;
};

// The cost of requisition line `line` (its id) of requisition `requisition`: as the line stands
// or, once a settlement removed it, as the settlement recorded it; none where neither knows a
// cost. A value recorded by an older version without its amount counts the unit cost a unit.
std::optional<RequisitionLineCost> requisitionLineTaken(qint64 line, const QString& requisition);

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

// Every line of department return `number` (only `owner`'s when given), in id order: its
// price and amount as its requisition line's cost gives them (a line whose requisition line
// knows no cost keeps its own), with `known` false for such a line.
struct ReturnLineBooking {
    LineBooking line;
    bool known = false;
};
QList<ReturnLineBooking> deptReturnBookings(const QString& number, const QString& owner = {});
