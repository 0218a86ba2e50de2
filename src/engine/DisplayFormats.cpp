#include "engine/DisplayFormats.h"

#include "engine/Parameters.h"
#include "engine/TextUtils.h"
#include "platform/NumberFormat.h"

namespace {

bool hasPattern(int decimals) {
    return decimals >= 0 && decimals <= 6;
}

// ".00" for 2 decimals, empty for 0.
QString zeros(int decimals) {
    return decimals > 0 ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString();
}

// A value by a pattern; without one, the plain number at the decimals.
QString render(const QString& pattern, double value, int decimals) {
    if (pattern.isEmpty())
        return decimals >= 0 ? roundedText(value, decimals) : numberText(value);
    return formatFloat(pattern, value);
}

void applyEdit(NumberEditFormat& edit, int decimals, const QString& pattern) {
    edit.decimals = decimals;
    edit.maxLength = decimals + 13;
    if (hasPattern(decimals))
        edit.displayFormat = pattern;
}

void applyColumn(ColumnFormat& column, int decimals, const QString& pattern) {
    if (!hasPattern(decimals))
        return;
    column.currencyEditor = true;
    column.displayFormat = pattern;
}

void applyFooter(ColumnFormat& column, int decimals, const QString& pattern) {
    if (hasPattern(decimals))
        column.footerFormat = pattern;
}

} // namespace

QString amountFormatFor(int decimals, bool currencySign) {
    if (!hasPattern(decimals))
        return QString();
    const QString sign = currencySign ? QStringLiteral("￥") : QStringLiteral("#");
    const QString half = sign + QStringLiteral(",0") + zeros(decimals);
    return half + QStringLiteral(";-") + half;
}

QString amountFooterFormatFor(int decimals) {
    if (!hasPattern(decimals))
        return QString();
    const QString half = QStringLiteral("#,0") + zeros(decimals);
    return half + QStringLiteral(";-") + half;
}

QString qtyFormatFor(int decimals) {
    if (!hasPattern(decimals))
        return QString();
    if (decimals == 0)
        return QStringLiteral("#;-#");
    return QStringLiteral("#0") + zeros(decimals) + QStringLiteral(";-#") + zeros(decimals);
}

QString amountFormat() {
    return amountFormatFor(amountDecimals, !toBool(paraNoCurrencySign));
}

QString amountFooterFormat() {
    return amountFooterFormatFor(amountDecimals);
}

QString qtyFormat() {
    return qtyFormatFor(qtyDecimals);
}

QString formatAmount(double value) {
    return render(amountFormat(), value, amountDecimals);
}

QString formatAmountFooter(double value) {
    return render(amountFooterFormat(), value, amountDecimals);
}

QString formatQty(double value) {
    return render(qtyFormat(), value, qtyDecimals);
}

void setAmountEditFormat(NumberEditFormat& edit) {
    applyEdit(edit, amountDecimals, amountFormat());
}

void setQtyEditFormat(NumberEditFormat& edit) {
    applyEdit(edit, qtyDecimals, qtyFormat());
}

void setAmountColumnFormat(ColumnFormat& column) {
    applyColumn(column, amountDecimals, amountFormat());
}

void setQtyColumnFormat(ColumnFormat& column) {
    applyColumn(column, qtyDecimals, qtyFormat());
}

void setAmountSummaryFormat(ColumnFormat& column) {
    applyFooter(column, amountDecimals, amountFooterFormat());
}

void setQtySummaryFormat(ColumnFormat& column) {
    applyFooter(column, qtyDecimals, qtyFormat());
}

void setAmountBandColumnFormat(ColumnFormat& column) {
    setAmountColumnFormat(column);
}

void setAmountBandSummaryFormat(ColumnFormat& column) {
    setAmountSummaryFormat(column);
}
