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

// The first and last values of a table's date column, each read from the end of its index;
// empty texts when the table is empty.
struct DateSpan {
    QString first;
    QString last;
};
DateSpan dateSpan(const QString& table, const QString& column);

// Whether a period covers most of the dates a table holds in its date column. A query over
// such a period reads the table in its own order faster than most of it through an index:
// it hides its terms from the indexes (withoutIndex), as all time over years of ledger rows.
bool periodIsWide(const QString& table, const QString& column, const QString& from,
                  const QString& to);
// The same over a span already read.
bool periodIsWide(const DateSpan& span, const QString& from, const QString& to);
// The stock ledger's dates (gl_kdrq), and whether a period covers most of them.
DateSpan ledgerDateSpan();
bool ledgerPeriodIsWide(const QString& from, const QString& to);
