/*
 * Rounds document amounts in two stages: first to the configured total decimals when that
 * parameter is on, then always to amountDecimals. A line amount is price × quantity passed through
 * both stages.
 */
#include "engine/LineAmounts.h"

#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/Numeric.h"

int totalDecimals() {
    bool ok = false;
    const int d = paraTotalDecimals.trimmed().toInt(&ok);
    // An empty or non-numeric parameter falls back to 2 places.
    return ok ? d : 2;
}

double storedTotal(double amount) {
    return toBool(paraRoundTotals) ? roundTo(amount, totalDecimals()) : amount;
}

double paidAmount(double typed) {
    return keptAmount(storedTotal(typed));
}

double keptAmount(double amount) {
    return roundTo(amount, amountDecimals);
}

QString keptAmountSql(const QString& amount) {
    return QStringLiteral("jround(%1,%2)").arg(amount).arg(amountDecimals);
}

double lineAmount(double price, double qty) {
    return keptAmount(storedTotal(price * qty));
}

double dueOfLines(double sum) {
    return roundTo(sum, amountDecimals);
}
