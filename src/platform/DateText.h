#pragma once

#include <QString>

class QDate;

// Dates as the database keeps them: "yyyy-MM-dd".
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QString dateText(const QDate& date);
// Today as "yyyy-MM-dd".
QString todayText();
