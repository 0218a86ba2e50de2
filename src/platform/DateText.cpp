/*
 * Formats dates with kDateFormat; today's text reads the program's Clock.
 */
#include "platform/DateText.h"

#include "platform/Clock.h"

#include <QDate>

QString dateText(const QDate& date) {
    return date.toString(kDateFormat);
}

QString todayText() {
    return dateText(Clock::today());
}
