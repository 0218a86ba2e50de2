#pragma once

#include <QString>

class QDate;

// Dates as the database keeps them: "yyyy-MM-dd".
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
// A date with its time, as a sale keeps it when its time is kept: "yyyy-MM-dd HH:mm:ss".
inline const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QString dateText(const QDate& date);
// Today as "yyyy-MM-dd".
QString todayText();
