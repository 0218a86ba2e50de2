#include "stock/ModiDateLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/Transaction.h"
#include "documents/HeaderEditLogic.h"
#include "engine/SettledPeriod.h"
#include "platform/Prompt.h"
#include "stock/KcpdLogic.h"

#include <QHash>
#include <QSqlRecord>

namespace {

// The tables of a document kind the re-dating serves, by its number's prefix.
DocKind tablesOf(const char* prefix, const char* header, const char* lines, const char* date,
                 const char* status) {
    DocKind k;
    k.prefix = QString::fromLatin1(prefix);
    k.headerTable = QString::fromLatin1(header);
    k.lineTable = QString::fromLatin1(lines);
    k.dateColumn = QString::fromLatin1(date);
    k.statusColumn = QString::fromLatin1(status);
    return k;
}

const DocKind* redateKind(const QString& number) {
    static const QHash<QString, DocKind> kinds{
        {QStringLiteral("PD"), tablesOf("PD", "jxc_kcpd", "jxc_kcpdsp", "pd_rq", "pd_status")},
        {QStringLiteral("DB"), tablesOf("DB", "jxc_kcdbd", "jxc_dbsp", "db_dbrq", "db_status")},
        {QStringLiteral("BS"), tablesOf("BS", "jxc_bsd", "jxc_bssp", "bs_bsrq", "bs_status")},
        {QStringLiteral("BY"), tablesOf("BY", "jxc_byd", "jxc_bysp", "by_byrq", "by_status")},
    };
    const auto it = kinds.constFind(number.left(2).toUpper());
    return it == kinds.constEnd() ? nullptr : &*it;
}

} // namespace

bool isRedatable(const QString& number) {
    return redateKind(number) != nullptr;
}

QString proposeRedateNumber(const QString& number, const QString& originalDate,
                            const QString& date) {
    const DocKind* kind = redateKind(number);
    if (!kind)
        return number;
    return proposeHeaderEditNumber(*kind, number, originalDate, date);
}

QString redateDocument(const QString& number, const QString& date, Prompt& prompt, bool* refused) {
    if (refused)
        *refused = false;
    const DocKind* kind = redateKind(number);
    if (!kind)
        return QString();
    const QString closed = settledPeriodRefusal(date, SettledStep::Edit);
    if (!closed.isEmpty()) {
        prompt.inform(closed);
        if (refused)
            *refused = true;
        return QString();
    }
    Transaction tx;
    const auto headers =
        selectRecords(QStringLiteral("select %1 from %2 where gl_djh=? and %3=0 "
                                     "order by id limit 1")
                          .arg(kind->dateColumn, kind->headerTable, kind->statusColumn),
                      {number});
    if (headers.isEmpty()) {
        tx.commit();
        return QString();
    }
    const QString original = headers.first().value(0).toString();
    if (date == original.left(10)) {
        tx.commit();
        return number;
    }
    if (kind->prefix == u"PD") {
        const QString refusal = stocktakeDateRefusal(number, date);
        if (!refusal.isEmpty()) {
            tx.commit();
            prompt.inform(refusal);
            if (refused)
                *refused = true;
            return QString();
        }
    }
    const QString renumbered = proposeHeaderEditNumber(*kind, number, original, date);
    execSql(QStringLiteral("update %1 set gl_djh=?,%2=? where gl_djh=? and %3=0")
                .arg(kind->headerTable, kind->dateColumn, kind->statusColumn),
            {renumbered, date, number});
    execSql(QStringLiteral("update %1 set gl_djh=? where gl_djh=?").arg(kind->lineTable),
            {renumbered, number});
    tx.commit();
    return renumbered;
}
