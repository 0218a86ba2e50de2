/*
 * formatFloat picks one section of a pattern split at ';' outside quotes, and formatSection turns
 * that section and a non-negative value into text. The choice is made on the value rounded to the
 * decimals of the positive section. A value that rounds to zero takes the zero section when there
 * is one, and one that shows as negative takes the negative section when there is one.
 * formatSection reads minimum integer digits, minimum and maximum decimals and grouping from its
 * run of placeholders. It rounds with roundTo and puts the section's literal text before and after
 * the digits.
 */
#include "platform/NumberFormat.h"

#include "platform/Numeric.h"

#include <QStringList>
#include <cmath>

namespace {

// Splits at ';' outside quotes.
QStringList sections(const QString& format) {
    QStringList out;
    QString cur;
    QChar quote;
    for (const QChar c : format) {
        // Quote characters stay in the section so that formatSection can still tell quoted text
        // from placeholders.
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last section is appended even when empty, so "0;" gives two sections and a pattern
    // without ';' gives one, which is why parts.at(0) always exists.
    out.append(cur);
    return out;
}

bool isPlaceholder(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') ||
           c == QLatin1Char('.');
}

// The quote marks are dropped and what lies between them is kept; a quote left open keeps the rest
// of the text as it stands.
QString unquote(const QString& s) {
    QString out;
    QChar quote;
    for (const QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

QString formatSection(const QString& section, double absValue) {
    // Locate the run of placeholders (outside quotes).
    int first = -1;
    int last = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (isPlaceholder(c)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A section without placeholders shows no digits at all: a zero section "-" gives "-" for any
    // value that rounds to zero.
    if (first < 0)
        return unquote(section);

    const QString prefix = unquote(section.left(first));
    const QString suffix = unquote(section.mid(last + 1));
    const QString digits = section.mid(first, last - first + 1);

    const int point = digits.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? digits : digits.left(point);
    const QString fracPart = point < 0 ? QString() : digits.mid(point + 1);
    const bool thousands = intPart.contains(QLatin1Char(','));
    // Counts '0' and '#' from the first '0' onward, so "#,##0" needs 1 digit and "00#" needs 3.
    const int minInt = [&] {
        const int z = intPart.indexOf(QLatin1Char('0'));
        if (z < 0)
            return 0;
        int count = 0;
        for (int i = z; i < intPart.size(); ++i)
            if (intPart.at(i) == QLatin1Char('0') || intPart.at(i) == QLatin1Char('#'))
                ++count;
        return count;
    }();
    const int maxFrac = int(fracPart.count(QLatin1Char('0')) + fracPart.count(QLatin1Char('#')));
    // The position of the last '0' among the decimal placeholders, so "0.00##" keeps at least 2
    // decimals and "0.#0" keeps 2.
    const int minFrac = [&] {
        int lastZero = -1;
        int pos = 0;
        for (const QChar c : fracPart) {
            if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                ++pos;
                if (c == QLatin1Char('0'))
                    lastZero = pos;
            }
        }
        return lastZero < 0 ? 0 : lastZero;
    }();

    // "#,##0.0#" with 1234.5: maxFrac 2 gives "1234.50", trimming to minFrac 1 gives "5", grouping
    // gives "1,234", and the result is "1,234.5".
    const double rounded = roundTo(absValue, maxFrac);
    QString text = QString::number(rounded, 'f', maxFrac);
    QString whole = text;
    QString frac;
    if (const int dot = text.indexOf(QLatin1Char('.')); dot >= 0) {
        whole = text.left(dot);
        frac = text.mid(dot + 1);
    }
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // A lone zero is dropped so that "#.00" shows 0.5 as ".50"; the padding below restores it when
    // the integer part has a '0'.
    if (whole == QLatin1String("0"))
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    // Walks from the right and puts a comma after every third digit except at the front: "1234567"
    // becomes "1,234,567".
    if (thousands && whole.size() > 3) {
        QString grouped;
        int n = 0;
        for (int i = whole.size() - 1; i >= 0; --i) {
            grouped.prepend(whole.at(i));
            if (++n % 3 == 0 && i > 0)
                grouped.prepend(QLatin1Char(','));
        }
        whole = grouped;
    }
    QString body = whole;
    if (!frac.isEmpty())
        body += QLatin1Char('.') + frac;
    return prefix + body + suffix;
}

} // namespace

QString formatFloat(const QString& format, double value) {
    // Six decimals with the trailing zeros and the point trimmed: 2.5 gives "2.5", and -1e-7 gives
    // "-0", which becomes "0".
    if (format.isEmpty()) {
        QString s = QString::number(value, 'f', 6);
        while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0'))))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    const QStringList parts = sections(format);
    const QString& positive = parts.at(0);
    // Decide the section on the value as it will be shown.
    int shownDecimals = 0;
    {
        const int dot = positive.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            for (int i = dot + 1; i < positive.size(); ++i)
                if (positive.at(i) == QLatin1Char('0') || positive.at(i) == QLatin1Char('#'))
                    ++shownDecimals;
    }
    // With "0.00;(0.00);-", -0.004 rounds to 0 and shows "-", while -0.006 rounds to -0.01 and
    // shows "(0.01)".
    const double shown = roundTo(value, shownDecimals);
    if (shown == 0.0 && parts.size() > 2 && !parts.at(2).isEmpty())
        return formatSection(parts.at(2), 0.0);
    if (shown < 0) {
        if (parts.size() > 1 && !parts.at(1).isEmpty())
            return formatSection(parts.at(1), -value);
        // Without a negative section the sign is added in front of the positive formatting.
        return QLatin1Char('-') + formatSection(positive, -value);
    }
    // fabs also covers a small negative value that rounded to zero and found no zero section:
    // -0.004 with "0.00" shows "0.00".
    return formatSection(positive, std::fabs(value));
}
