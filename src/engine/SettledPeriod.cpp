#include "engine/SettledPeriod.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DbError.h"
#include "dataaccess/ErrorLog.h"
#include "engine/DocumentKinds.h"
#include "engine/Recost.h"
#include "platform/DateText.h"

#include <QDate>
#include <QMap>
#include <QSqlRecord>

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

QString appendedRowDate() {
    const QString date = todayText();
    const QString settled = settledThrough();
    if (!settled.isEmpty() && date <= settled)
        return QDate::fromString(settled, kDateFormat).addDays(1).toString(kDateFormat);
    return date;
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

int carriedRowsFirst() {
    // Rows a version before this one wrote in front of a settlement's carried row of their pair
    // after the settlement (a higher id; dated before it, by a stock tool on a day inside a
    // period settled ahead of time): their quantity is in the stock row but not in the carried
    // row. Each moves to the carried row's date, after it, where the walk counts it again.
    const QList<QSqlRecord> rows = selectRecords(
        QStringLiteral("select r.id,r.g_sn,r.ck_sn,r.gl_kdrq,coalesce(r.gl_djh,''),"
                       "coalesce(r.ghs_name,''),c.gl_kdrq from jxc_goodslist c join jxc_goodslist "
                       "r on r.g_sn=c.g_sn and r.ck_sn=c.ck_sn and r.id>c.id and "
                       "r.gl_kdrq<c.gl_kdrq where c.gl_flag='qc' and c.ghs_name=? order by "
                       "r.g_sn,r.ck_sn,r.gl_kdrq,r.id"),
        {QString::fromUtf8(kCarriedForwardName)});
    QMap<QPair<QString, QString>, QString> walks; // pair -> the carried row's date
    for (const QSqlRecord& r : rows) {
        const QString carriedDate = r.value(6).toString();
        execSql(QStringLiteral("update jxc_goodslist set gl_kdrq=? where id=?"),
                {carriedDate, r.value(0)});
        writeErrorLog(
            QStringLiteral("库存明细第%1行（商品编号：%2，仓库编号：%3，单号：%4，%5）"
                           "的日期%6在数据结算结转行之前，已改为结转日期%7，排在结转行之后。")
                .arg(variantText(r.value(0)), r.value(1).toString(), r.value(2).toString(),
                     r.value(4).toString(), r.value(5).toString(), r.value(3).toString(),
                     carriedDate));
        walks.insert({r.value(1).toString(), r.value(2).toString()}, carriedDate);
    }
    WalkOptions options;
    options.ledgerChanged = true;
    for (auto it = walks.cbegin(); it != walks.cend(); ++it)
        walkGoodsLedger(it.key().first, it.key().second, it.value(), options);
    return int(rows.size());
}
