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
    edit.displayFormat = pattern;
}

void applyColumn(ColumnFormat& column, const QString& pattern) {
    column.currencyEditor = true;
    column.displayFormat = pattern;
}

// The patterns in force: those last worked out from decimals within 0 to 6, and those of
// the seed parameters (two decimals, the currency sign) until then.
struct Patterns {
    QString amount = amountFormatFor(2, true);
    QString amountFooter = amountFooterFormatFor(2);
    QString qty = qtyFormatFor(2);
};

Patterns& inForce() {
    static Patterns patterns;
    return patterns;
}

// The pattern worked out, which comes into force, or the one in force when there is none.
const QString& kept(QString& held, const QString& pattern) {
    if (!pattern.isEmpty())
        held = pattern;
    return held;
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
    // A negative quantity keeps its leading zero, as a positive one does: -0.25, not -.25.
    const QString half = QStringLiteral("#0") + zeros(decimals);
    return half + QStringLiteral(";-") + half;
}

QString amountFormat() {
    return kept(inForce().amount, amountFormatFor(amountDecimals, !toBool(paraNoCurrencySign)));
}

QString amountFooterFormat() {
    return kept(inForce().amountFooter, amountFooterFormatFor(amountDecimals));
}

QString qtyFormat() {
    return kept(inForce().qty, qtyFormatFor(qtyDecimals));
}

QString formatAmount(double value) {
    return render(hasPattern(amountDecimals) ? amountFormat() : QString(), value, amountDecimals);
}

QString formatAmountFooter(double value) {
    return render(hasPattern(amountDecimals) ? amountFooterFormat() : QString(), value,
                  amountDecimals);
}

QString formatQty(double value) {
    return render(hasPattern(qtyDecimals) ? qtyFormat() : QString(), value, qtyDecimals);
}

void setAmountEditFormat(NumberEditFormat& edit) {
    applyEdit(edit, amountDecimals, amountFormat());
}

void setQtyEditFormat(NumberEditFormat& edit) {
    applyEdit(edit, qtyDecimals, qtyFormat());
}

void setAmountColumnFormat(ColumnFormat& column) {
    applyColumn(column, amountFormat());
}

void setQtyColumnFormat(ColumnFormat& column) {
    applyColumn(column, qtyFormat());
}

void setAmountSummaryFormat(ColumnFormat& column) {
    column.footerFormat = amountFooterFormat();
}

void setQtySummaryFormat(ColumnFormat& column) {
    column.footerFormat = qtyFormat();
}

void setAmountBandColumnFormat(ColumnFormat& column) {
    setAmountColumnFormat(column);
}

void setAmountBandSummaryFormat(ColumnFormat& column) {
    setAmountSummaryFormat(column);
}
