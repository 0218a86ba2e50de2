#include "engine/SettledPeriod.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "engine/DocumentKinds.h"
#include "platform/DateText.h"

#include <QDate>

#include <algorithm>

namespace {

// Where a document keeps its date: header table, date column, status column.
struct DatedHeader {
    QString table, date, status;
};

// The header of a number's document kind, by the number's prefix; false for none.
bool datedHeader(const QString& docNo, DatedHeader& out) {
    if (const DocumentKind* k = findDocumentKind(docNo)) {
        out = {k->headerTable, k->dateColumn, k->statusColumn};
        return true;
    }
    if (const RegistrationKind* r = findRegistrationKind(docNo)) {
        out = {r->table, r->dateColumn, r->statusColumn};
        return true;
    }
    return false;
}

QString stepEnding(SettledStep step) {
    switch (step) {
    case SettledStep::Save:
        return QStringLiteral("不能保存！");
    case SettledStep::Edit:
        return QStringLiteral("不能修改！");
    case SettledStep::Import:
        return QStringLiteral("不能导入！");
    case SettledStep::Audit:
        return QStringLiteral("不能审核！");
    case SettledStep::Unaudit:
        return QStringLiteral("不能取消审核！");
    }
    return QString();
}

} // namespace

QString settledThrough() {
    return getScalar(QStringLiteral("select coalesce(max(nj_year),'') from jxc_nj"));
}

QString appendedRowDate(const QString& goods, const QString& warehouse) {
    QString date = todayText();
    const QString settled = settledThrough();
    if (!settled.isEmpty() && date <= settled)
        date = QDate::fromString(settled, kDateFormat).addDays(1).toString(kDateFormat);
    const QString last =
        getScalar(QStringLiteral("select gl_kdrq from jxc_goodslist where g_sn=? and ck_sn=? "
                                 "order by gl_kdrq desc,id desc limit 1"),
                  {goods, warehouse});
    return std::max(date, last);
}

bool inSettledPeriod(const QString& date) {
    if (date.isEmpty())
        return false;
    const QString settled = settledThrough();
    return !settled.isEmpty() && date <= settled;
}

QString numberDate(const QString& docNo) {
    const QString date = QStringLiteral("20") + docNo.mid(2, 2) + QLatin1Char('-') +
                         docNo.mid(4, 2) + QLatin1Char('-') + docNo.mid(6, 2);
    return QDate::fromString(date, kDateFormat).isValid() ? date : QString();
}

QString settledPeriodRefusal(const QString& date, SettledStep step) {
    if (date.isEmpty())
        return QString();
    const QString settled = settledThrough();
    if (settled.isEmpty() || date > settled)
        return QString();
    return QStringLiteral("单据日期【") + date + QStringLiteral("】在已结算期间内（已结算至") +
           settled + QStringLiteral("），") + stepEnding(step);
}

QString documentDate(const QString& docNo) {
    DatedHeader h;
    if (!datedHeader(docNo, h))
        return QString();
    return getScalar(QStringLiteral("select %1 from %2 where gl_djh=? order by %3 desc,id limit 1")
                         .arg(h.date, h.table, h.status),
                     {docNo});
}

QString documentDateColumn(const QString& headerTable) {
    for (const DocumentKind& k : documentKinds())
        if (k.headerTable == headerTable)
            return k.dateColumn;
    for (const RegistrationKind& r : registrationKinds())
        if (r.table == headerTable)
            return r.dateColumn;
    return QString();
}

QString documentSettledRefusal(const QString& docNo, SettledStep step) {
    return settledPeriodRefusal(documentDate(docNo), step);
}

void requireOpenPeriod(const QString& date) {
    const QString refusal = settledPeriodRefusal(date, SettledStep::Audit);
    if (!refusal.isEmpty())
        throw DbError(refusal);
}
