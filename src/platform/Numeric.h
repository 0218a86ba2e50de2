#pragma once

class QVariant;

// The rounding of every amount and quantity: half away from zero at the given decimals after
// a nudge of 1e-9 away from zero, so that values stored as 2.675 (really 2.67499...) round as
// a person expects, and negative values round as their positive counterparts do
// (-0.525 -> -0.53).
double roundTo(double value, int decimals);

// roundTo with the decimals fixed once, for loops that round many numbers alike.
class DecimalRounding {
public:
    explicit DecimalRounding(int decimals);
    double operator()(double value) const;

private:
    double m_scale;
};

// The decimals a money or quantity column keeps (numeric(28,6)): a difference of two stored
// amounts is rounded to them before it is stored, so that 140.82 - 130 keeps 10.82.
inline constexpr int kStoredDecimals = 6;

// True when the value holds a number (not text that reads as one).
bool holdsNumber(const QVariant& value);

// True when two amounts or quantities agree at the given decimals.
bool sameAt(double a, double b, int decimals);
