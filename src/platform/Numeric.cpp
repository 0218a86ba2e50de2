#include "platform/Numeric.h"

#include <QVariant>

#include <cmath>

DecimalRounding::DecimalRounding(int decimals) : m_scale(std::pow(10.0, decimals)) {}

double DecimalRounding::operator()(double value) const {
    if (!std::isfinite(value))
        return value;
    // Symmetric: the nudge goes away from zero, so -0.525 rounds as 0.525 does.
    const double nudged = std::fabs(value) + 1e-9;
    const double r = std::round(nudged * m_scale) / m_scale;
    if (r == 0.0)
        return 0.0; // no negative zero
    return value < 0 ? -r : r;
}

double roundTo(double value, int decimals) {
    return DecimalRounding(decimals)(value);
}

bool sameAt(double a, double b, int decimals) {
    return roundTo(a, decimals) == roundTo(b, decimals);
}

bool holdsNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
