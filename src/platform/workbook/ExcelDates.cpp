#include "platform/workbook/ExcelDates.h"

#include <QDateTime>

#include <cmath>

bool isDateFormat(int numFmtId, const QString& formatCode) {
    if ((numFmtId >= 14 && numFmtId <= 22) || (numFmtId >= 27 && numFmtId <= 36) ||
        (numFmtId >= 45 && numFmtId <= 47) || (numFmtId >= 50 && numFmtId <= 58))
        return true;
    if (numFmtId < 164 && formatCode.isEmpty())
        return false;
    // Only the first section decides; skip quoted text, escapes, fills, paddings, brackets.
    bool inQuotes = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar ch = formatCode.at(i);
        if (inQuotes) {
            inQuotes = ch != QLatin1Char('"');
            continue;
        }
        switch (ch.unicode()) {
        case '"':
            inQuotes = true;
            break;
        case '\\':
        case '_':
        case '*':
            ++i;
            break;
        case '[': {
            const qsizetype close = formatCode.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                return false;
            i = close;
            break;
        }
        case ';':
            return false;
        case 'd':
        case 'D':
        case 'm':
        case 'M':
        case 'y':
        case 'Y':
        case 'h':
        case 'H':
        case 's':
        case 'S':
            return true;
        default:
            break;
        }
    }
    return false;
}

QString excelDateText(double serial, bool date1904) {
    // 2958465 is 9999-12-31, the last day Excel shows.
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return {};
    double days = std::floor(serial);
    qint64 seconds = std::llround((serial - days) * 86400.0);
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (days == 0)
        return time.toString(QStringLiteral("HH:mm:ss"));
    // The 1900 system counts a 29 February 1900 that never was: serials from 61 on are one
    // day ahead of those below.
    const QDate base =
        date1904 ? QDate(1904, 1, 1) : (days < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    const QDate date = base.addDays(qint64(days));
    const QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
    return seconds == 0 ? text
                        : text + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}
