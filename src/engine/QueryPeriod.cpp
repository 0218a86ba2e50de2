#include "engine/QueryPeriod.h"

QDate firstOfMonth(const QDate& day) {
    return QDate(day.year(), day.month(), 1);
}

QList<PeriodItem> periodMenu(const QDate& today) {
    const QDate thisMonth = firstOfMonth(today);
    const QDate lastMonth = thisMonth.addMonths(-1);
    return {
        {QStringLiteral("今天(&T)"), today, today},
        {QStringLiteral("昨天(&U)"), today.addDays(-1), today.addDays(-1)},
        {QStringLiteral("前天(&V)"), today.addDays(-2), today.addDays(-2)},
        {QStringLiteral("最近七天(&W)"), today.addDays(-7), today},
        {QStringLiteral("最近一月(&X)"), lastMonth, today},
        {QStringLiteral("本月(&Y)"), thisMonth, today},
        {QStringLiteral("上月(&Z)"), lastMonth, thisMonth.addDays(-1)},
        {QStringLiteral("所有时间(&A)"), QDate(2000, 1, 1), QDate(9999, 12, 31)},
    };
}

QString periodFrom(const QDate& from) {
    return from.toString(QStringLiteral("yyyy-MM-dd"));
}

QString periodTo(const QDate& to) {
    return to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}
