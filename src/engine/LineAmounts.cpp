#include "engine/LineAmounts.h"

#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"

int totalDecimals() {
    bool ok = false;
    const int d = paraTotalDecimals.trimmed().toInt(&ok);
    return ok ? d : 2;
}

double lineAmount(double price, double qty) {
    const double amount = price * qty;
    return toBool(paraRoundTotals) ? roundTo(amount, totalDecimals()) : amount;
}
