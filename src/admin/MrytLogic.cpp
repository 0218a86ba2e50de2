#include "admin/MrytLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/KeptWrites.h"
#include "engine/TextUtils.h"

#include <QSqlRecord>

namespace {

Tip tipOf(const QList<QSqlRecord>& rows, int index = 0) {
    if (rows.size() <= index)
        return {};
    return {rows.at(index).value(QStringLiteral("id")).toLongLong(),
            variantText(rows.at(index).value(QStringLiteral("mr_ts")))};
}

// Marks the tip shown: while another program writes, once the write lock frees, so that the
// tip shows at once; a later mark replaces one still kept.
Tip mark(const Tip& tip, const QDate& today) {
    if (tip.id == 0)
        return tip;
    KeptWrites::write(QStringLiteral("jxc_mryt"),
                      {{QStringLiteral("update jxc_mryt set mr_state='0'"), {}},
                       {QStringLiteral("update jxc_mryt set mr_state='1',mr_rq=? where id=?"),
                        {today.toString(QStringLiteral("yyyy-MM-dd")), tip.id}}});
    return tip;
}

Tip firstTip(const char* order) {
    return tipOf(
        selectRecords(QStringLiteral("select id,mr_ts from jxc_mryt order by id %1 limit 1")
                          .arg(QLatin1String(order))));
}

// The tip after (forward) or before the current one, wrapping round at the end.
Tip stepTip(qint64 currentId, bool forward, const QDate& today) {
    Tip tip = tipOf(selectRecords(
        forward
            ? QStringLiteral("select id,mr_ts from jxc_mryt where id>? order by id limit 1")
            : QStringLiteral("select id,mr_ts from jxc_mryt where id<? order by id desc limit 1"),
        {currentId}));
    if (tip.id == 0)
        tip = firstTip(forward ? "asc" : "desc");
    return mark(tip, today);
}

} // namespace

Tip tipOfTheDay(const QDate& today) {
    const auto rows = selectRecords(
        QStringLiteral("select id,mr_ts,mr_rq from jxc_mryt order by mr_state,id limit 2"));
    if (rows.isEmpty())
        return {};
    const QString shownOn = variantText(rows.first().value(QStringLiteral("mr_rq")));
    Tip tip;
    if (shownOn.isEmpty() || shownOn == today.toString(QStringLiteral("yyyy-MM-dd")))
        tip = tipOf(rows);
    else if (rows.size() > 1)
        tip = tipOf(rows, 1);
    else
        tip = firstTip("asc");
    return mark(tip, today);
}

Tip nextTip(qint64 currentId, const QDate& today) {
    return stepTip(currentId, true, today);
}

Tip previousTip(qint64 currentId, const QDate& today) {
    return stepTip(currentId, false, today);
}

void storeShowTips(bool show) {
    // Closing the tip writes only a changed choice, changed from what is kept of it where a
    // choice made earlier waits for the lock, and never waits for another program's write to
    // do it.
    const QList<QSqlRecord> rows = selectRecords(QStringLiteral("select cs_mryt from jxc_xtcs"));
    QSqlRecord row = rows.isEmpty() ? QSqlRecord() : rows.first();
    KeptWrites::seeKept(row, QStringLiteral("jxc_xtcs"));
    if (toBool(variantText(row.value(QStringLiteral("cs_mryt")))) == show)
        return;
    KeptWrites::write(QStringLiteral("jxc_xtcs.cs_mryt"),
                      {{QStringLiteral("update jxc_xtcs set cs_mryt=?"), {show ? 1 : 0}}},
                      show ? 1 : 0);
}
