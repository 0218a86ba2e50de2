#include "engine/SettledPeriod.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "platform/DateText.h"

#include <QDate>
#include <QHash>

namespace {

// Where a document keeps its date: header table, date column, status column.
struct DatedHeader {
    QString table, date, status;
};

const QHash<QString, DatedHeader>& headersByPrefix() {
    static const DatedHeader registrations{"jxc_ysyfk_dj", "k_rq", "k_check"};
    static const QHash<QString, DatedHeader> map{
        {QStringLiteral("CJ"), {"jxc_jhd", "j_jhrq", "j_status"}},
        {QStringLiteral("CT"), {"jxc_thd", "th_thrq", "th_status"}},
        {QStringLiteral("XS"), {"jxc_lsxsd", "ls_xsrq", "ls_status"}},
        {QStringLiteral("XT"), {"jxc_xsthd", "th_xsrq", "th_status"}},
        {QStringLiteral("PD"), {"jxc_kcpd", "pd_rq", "pd_status"}},
        {QStringLiteral("DB"), {"jxc_kcdbd", "db_dbrq", "db_status"}},
        {QStringLiteral("BS"), {"jxc_bsd", "bs_bsrq", "bs_status"}},
        {QStringLiteral("BY"), {"jxc_byd", "by_byrq", "by_status"}},
        {QStringLiteral("LY"), {"jxc_bmlyd", "ly_rq", "ly_status"}},
        {QStringLiteral("LT"), {"jxc_bmlyd", "ly_rq", "ly_status"}},
        {QStringLiteral("SC"), {"jxc_scrkd", "sc_rq", "sc_status"}},
        {QStringLiteral("ST"), {"jxc_scrkd", "sc_rq", "sc_status"}},
        {QStringLiteral("YS"), registrations},
        {QStringLiteral("YF"), registrations},
        {QStringLiteral("SK"), registrations},
        {QStringLiteral("FK"), registrations},
    };
    return map;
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
    const auto it = headersByPrefix().constFind(docNo.left(2).toUpper());
    if (it == headersByPrefix().constEnd())
        return QString();
    return getScalar(QStringLiteral("select %1 from %2 where gl_djh=? order by %3 desc,id limit 1")
                         .arg(it->date, it->table, it->status),
                     {docNo});
}

QString documentDateColumn(const QString& headerTable) {
    for (const DatedHeader& h : headersByPrefix())
        if (h.table == headerTable)
            return h.date;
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
