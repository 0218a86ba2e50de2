#include "engine/QueryPeriod.h"

#include "dataaccess/DataAccess.h"

#include <QSqlRecord>

#include <algorithm>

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

DateSpan dateSpan(const QString& table, const QString& column) {
    // Each bound alone, so that each is read from the end of the column's index.
    const QList<QSqlRecord> span =
        selectRecords(QStringLiteral("select (select min(%1) from %2),(select max(%1) from %2)")
                          .arg(column, table));
    if (span.isEmpty())
        return {};
    return {span.first().value(0).toString(), span.first().value(1).toString()};
}

bool periodIsWide(const DateSpan& span, const QString& from, const QString& to) {
    const auto day = [](const QString& text) {
        return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    };
    const QDate first = day(span.first);
    const QDate last = day(span.last);
    const QDate start = day(from);
    const QDate end = day(to);
    if (!first.isValid() || !last.isValid() || !start.isValid() || !end.isValid())
        return false;
    const qint64 covered =
        std::min(end, last).toJulianDay() - std::max(start, first).toJulianDay() + 1;
    const qint64 held = last.toJulianDay() - first.toJulianDay() + 1;
    return covered * 2 > held;
}

bool periodIsWide(const QString& table, const QString& column, const QString& from,
                  const QString& to) {
    return periodIsWide(dateSpan(table, column), from, to);
}

DateSpan ledgerDateSpan() {
    return dateSpan(QStringLiteral("jxc_goodslist"), QStringLiteral("gl_kdrq"));
}

bool ledgerPeriodIsWide(const QString& from, const QString& to) {
    return periodIsWide(ledgerDateSpan(), from, to);
}
