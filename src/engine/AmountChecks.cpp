/*
 * Decides whether a typed amount may be booked and, if not, builds the refusal text. The checks
 * run in a fixed order: not a number, then out of range at amountDecimals, then negative. The
 * refund path first rounds the typed refund through paidAmount, applies the same checks, and tells
 * the operator through the Prompt.
 */
#include "engine/AmountChecks.h"

#include "engine/LineAmounts.h"
#include "engine/Parameters.h"
#include "platform/Numeric.h"
#include "platform/Prompt.h"

#include <cmath>

bool amountInRange(double amount, int decimals) {
    // The finiteness test comes first so NaN and infinity never reach the comparison. The amount
    // is then scaled to units of the last decimal place: 1.5 at 2 decimals is 150 units, compared
    // against kMaxAmountUnits.
    return std::isfinite(amount) &&
           std::fabs(amount) * std::pow(10.0, decimals) <= double(kMaxAmountUnits);
}

QString maxAmountText(int decimals) {
    QString digits = QString::number(kMaxAmountUnits);
    if (decimals <= 0)
        return digits;
    // Padding to decimals + 1 digits keeps at least one digit before the point. At 2 decimals the
    // point goes before the last two digits, giving "90071992547409.92".
    digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
    return digits.insert(digits.size() - decimals, QLatin1Char('.'));
}

QString typedAmountRefusal(const QString& caption, double amount) {
    if (!std::isfinite(amount))
        return QStringLiteral("%1不是有效的金额，请修改%1！").arg(caption);
    if (!amountInRange(amount, amountDecimals))
        return QStringLiteral("%1超出范围（不能超过 %2），请修改%1！")
            .arg(caption, maxAmountText(amountDecimals));
    // The sign is judged on the amount as roundTo leaves it at amountDecimals, not on the raw
    // double.
    if (roundTo(amount, amountDecimals) < 0)
        return QStringLiteral("%1不能为负数，请修改%1！").arg(caption);
    return QString();
}

QString refundCaption() {
    return QStringLiteral("实收金额");
}

QString refundRefusal(double refund, const QString& caption) {
    return typedAmountRefusal(caption, refund);
}

bool refundFits(double typedRefund, Prompt& prompt, const QString& caption) {
    const QString refused = refundRefusal(paidAmount(typedRefund), caption);
    if (refused.isEmpty())
        return true;
    prompt.inform(refused);
    return false;
}
