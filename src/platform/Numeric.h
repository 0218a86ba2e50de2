#pragma once

class QVariant;

// The rounding of every amount and quantity: add 1e-9, then round half away from zero to
// the given decimals, as SQL's round(x+0.000000001, d) does. The nudge makes values stored
// as 2.675 (really 2.67499...) round as a person expects.
double roundTo(double value, int decimals);

// True when the value holds a number (not text that reads as one).
bool holdsNumber(const QVariant& value);

// True when two amounts or quantities agree at the given decimals.
bool sameAt(double a, double b, int decimals);
