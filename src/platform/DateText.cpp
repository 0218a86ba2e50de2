#include "platform/DateText.h"

#include <QDate>

QString dateText(const QDate& date) {
    return date.toString(kDateFormat);
}

QString todayText() {
    return dateText(QDate::currentDate());
}
