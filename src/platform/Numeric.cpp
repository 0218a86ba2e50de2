#include "platform/Numeric.h"

#include <QVariant>

#include <cmath>

double roundTo(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, decimals);
    const double nudged = value + 1e-9;
    const double r = std::round(nudged * scale) / scale;
    return r == 0.0 ? 0.0 : r; // no negative zero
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
