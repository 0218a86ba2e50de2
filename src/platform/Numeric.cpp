#include "platform/Numeric.h"

#include <QVariant>

#include <array>
#include <cmath>

namespace {

// 10 to the power of the decimals: exact up to 22, where std::pow gives the same double; a
// table, since SQL's jround makes a rounding for every value it rounds (std::pow was most of
// the time of a statement rounding a million ledger rows).
double scaleOf(int decimals) {
    static constexpr std::array<double, 23> kPowers = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (decimals >= 0 && decimals < static_cast<int>(kPowers.size()))
        return kPowers[static_cast<std::size_t>(decimals)];
    return std::pow(10.0, decimals);
}

} // namespace

DecimalRounding::DecimalRounding(int decimals) : m_scale(scaleOf(decimals)) {}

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
