/*
 * Decides whether a cell number format shows a number, a date, a time of day or a duration, and
 * turns a date serial into text for each kind. numberFormatKind scans a format code given in the
 * workbook, and uses a table of built-in format numbers when the code is empty. The three text
 * functions share the range check against lastSerial, and all of them build their "HH:mm:ss" part
 * with clockText.
 */
#include "platform/workbook/ExcelDates.h"

#include <QDateTime>

#include <cmath>

namespace {

// 2958465 is 9999-12-31, the last day Excel shows.
constexpr double lastSerial = 2958466;

// Used only when no format code is given; any number outside these ranges reads as a plain number.
NumberFormatKind builtInKind(int id) {
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 ||
        (id >= 50 && id <= 54) || id == 57 || id == 58)
        return NumberFormatKind::Date;
    if ((id >= 18 && id <= 21) || id == 45 || id == 47 || (id >= 32 && id <= 35) || id == 55 ||
        id == 56)
        return NumberFormatKind::Time;
    if (id == 46)
        return NumberFormatKind::Duration;
    return NumberFormatKind::Number;
}

bool startsWith(const QString& code, qsizetype at, QLatin1StringView word) {
    return code.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Whether a bracketed part ("h", "mm", "ss" between the brackets) counts elapsed time.
bool isElapsed(QStringView inside) {
    if (inside.isEmpty())
        return false;
    // Every character must be the same letter, so "hh" or "ss" counts, while "h:mm" or "Red" does
    // not.
    const QChar first = inside.at(0).toLower();
    if (first != QLatin1Char('h') && first != QLatin1Char('m') && first != QLatin1Char('s'))
        return false;
    for (QChar ch : inside)
        if (ch.toLower() != first)
            return false;
    return true;
}

// Splits a number of seconds of a day into "HH:mm:ss" with the hours not wrapped.
QString clockText(qint64 seconds) {
    // Hours are not taken modulo 24, so 90061 seconds give "25:01:01"; a width of 2 is only a
    // minimum, so 100 hours read "100:00:00".
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

NumberFormatKind numberFormatKind(int numFmtId, const QString& formatCode) {
    if (formatCode.isEmpty())
        return builtInKind(numFmtId);
    bool date = false;
    bool clock = false;
    bool month = false;
    bool elapsed = false;
    // Only the first section decides; skip quoted text, escapes, fills, paddings and the
    // AM/PM markers, and look into brackets for elapsed time only.
    bool inQuotes = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar ch = formatCode.at(i);
        if (inQuotes) {
            inQuotes = ch != QLatin1Char('"');
            continue;
        }
        switch (ch.toLower().unicode()) {
        case '"':
            inQuotes = true;
            break;
        case '\\':
        case '_':
        case '*':
            // Skips the character after a backslash, underscore or asterisk, so the "m" in "\m" or
            // "_m" marks no month.
            ++i;
            break;
        case '[': {
            // Colours, locales and conditions in brackets are skipped whole, and only an
            // elapsed-time part changes the result; an unclosed bracket makes the whole code a
            // plain number.
            const qsizetype close = formatCode.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                return NumberFormatKind::Number;
            elapsed = elapsed || isElapsed(QStringView(formatCode).mid(i + 1, close - i - 1));
            i = close;
            break;
        }
        case 'a':
            // Jumping past "AM/PM" or "A/P" keeps its "m" from counting as a month; any other "a"
            // is ignored.
            if (startsWith(formatCode, i, QLatin1StringView("am/pm")))
                i += 4;
            else if (startsWith(formatCode, i, QLatin1StringView("a/p")))
                i += 2;
            break;
        case ';':
            i = formatCode.size();
            break;
        case 'd':
        case 'y':
            date = true;
            break;
        case 'h':
        case 's':
            clock = true;
            break;
        case 'm':
            month = true;
            break;
        default:
            break;
        }
    }
    // A day or year letter makes a date even with hours. "[h]:mm" has no clock letter outside its
    // brackets, so it reaches Duration. "h:mm" is a time, because its "m" counts minutes. "mmm"
    // alone is a month, hence a date.
    if (date)
        return NumberFormatKind::Date;
    if (elapsed)
        return NumberFormatKind::Duration;
    if (clock) // m beside h or s counts minutes
        return NumberFormatKind::Time;
    return month ? NumberFormatKind::Date : NumberFormatKind::Number;
}

QString excelDateText(double serial, bool date1904) {
    if (!std::isfinite(serial) || serial < 0 || serial >= lastSerial)
        return {};
    double days = std::floor(serial);
    // Rounding can reach a full day: 0.9999999 gives 86400 seconds, which carries into the next
    // day at 00:00:00.
    qint64 seconds = std::llround((serial - days) * 86400.0);
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    if (days == 0)
        return clockText(seconds);
    // The 1900 system counts a 29 February 1900 that never was: serials from 61 on are one
    // day ahead of those below.
    const QDate base =
        date1904 ? QDate(1904, 1, 1) : (days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    // In the 1900 system, serial 1 is 1899-12-31 plus one day, 1900-01-01; serial 61 is 1899-12-30
    // plus 61 days, 1900-03-01.
    const QString text = base.addDays(qint64(days)).toString(QStringLiteral("yyyy-MM-dd"));
    return seconds == 0 ? text : text + QLatin1Char(' ') + clockText(seconds);
}

QString excelTimeText(double serial) {
    if (!std::isfinite(serial) || serial < 0 || serial >= lastSerial)
        return {};
    // The remainder folds a time that rounds up to midnight back to "00:00:00" instead of carrying
    // a day.
    return clockText(std::llround((serial - std::floor(serial)) * 86400.0) % 86400);
}

QString excelDurationText(double serial) {
    if (!std::isfinite(serial) || serial < 0 || serial >= lastSerial)
        return {};
    // Whole days count as hours: 2.25 gives 194400 seconds, "54:00:00".
    return clockText(std::llround(serial * 86400.0));
}
