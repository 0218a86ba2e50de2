#include "engine/LineAmounts.h"

#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"

int totalDecimals() {
    bool ok = false;
    const int d = paraTotalDecimals.trimmed().toInt(&ok);
    return ok ? d : 2;
}

double storedTotal(double amount) {
    return toBool(paraRoundTotals) ? roundTo(amount, totalDecimals()) : amount;
}

double lineAmount(double price, double qty) {
    return storedTotal(price * qty);
}
