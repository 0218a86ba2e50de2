#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The periods of the query tabs and the date menu beside them.
struct PeriodItem {
    QString caption; // "今天(&T)"
    QDate from;
    QDate to;
};

// The eight items of the date menu, for the given day.
QList<PeriodItem> periodMenu(const QDate& today);

// The period's ends as the statements compare them: "yyyy-MM-dd" and "yyyy-MM-dd 23:59:59".
QString periodFrom(const QDate& from);
QString periodTo(const QDate& to);

// A query tab's start: the first day of the month to today.
QDate firstOfMonth(const QDate& day);
