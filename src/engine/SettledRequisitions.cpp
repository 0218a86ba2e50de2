/*
 * Keeps, in jxc_njly, the department requisition lines a period settlement removes, and answers
 * which of them a return's line belonged to. The settlement calls recordSettledRequisitions before
 * deleting the lines. settledRequisitionDate looks a line up by its id and requisition number.
 * recordRequisitionsSettledEarlier fills the record for sets settled before it was kept, using
 * only the date a requisition number carries.
 */
#include "engine/SettledRequisitions.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"
#include "engine/SettledPeriod.h"

#include <QSqlRecord>

// The settlement date is bound twice: as nj_year and as the text bound on ly_rq.
void recordSettledRequisitions(const QString& settlementDate) {
    // The quantities at the quantity decimals, as the lines keep them.
    execSql(QStringLiteral(
                "insert into jxc_njly (nj_year,gl_djh,ly_rq,id2,g_sn,ly_sl,ly_dj,ly_hhsl,"
                "ly_qxsl,ly_zje) select ?,b.gl_djh,h.ly_rq,b.id,b.g_sn,jround(b.ly_sl,?),b.ly_dj,"
                "jround(coalesce(b.ly_hhsl,0),?),jround(coalesce(b.ly_qxsl,0),?),b.ly_zje from "
                "jxc_bmlysp b join jxc_bmlyd h on h.gl_djh=b.gl_djh where h.ly_status=1 and "
                "h.ly_flag=1 and h.ly_rq<=? order by b.id"),
            {settlementDate, qtyDecimals, qtyDecimals, qtyDecimals, settlementDate});
}

std::optional<QString> settledRequisitionDate(qint64 line, const QString& requisition) {
    const auto rows = selectRecords(QStringLiteral("select coalesce(ly_rq,'') from jxc_njly where "
                                                   "id2=? and gl_djh=? limit 1"),
                                    {line, requisition});
    // No row means no settlement removed the line; a recorded line with a null ly_rq answers ''
    // through coalesce.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().value(0).toString();
}

void recordRequisitionsSettledEarlier() {
    const QString settled = settledThrough();
    if (settled.isEmpty())
        return;
    // Only lines not yet in jxc_njly are taken, so running this again adds nothing for lines
    // already recorded.
    const auto gone = selectRecords(QStringLiteral(
        "select distinct r.id2,r.gl_djh2,r.g_sn from jxc_bmlysp r join jxc_bmlyd h on "
        "h.gl_djh=r.gl_djh and h.ly_status=0 and h.ly_flag=-1 where r.id2 is not null and not "
        "exists (select 1 from jxc_bmlysp b where b.id=r.id2) and not exists (select 1 from "
        "jxc_njly n where n.id2=r.id2)"));
    for (const QSqlRecord& r : gone) {
        const QString requisition = r.value(1).toString();
        const QString entered = numberDate(requisition);
        // Example: a number whose characters from the third on are "240105" reads as "2024-01-05"
        // and is recorded when the settlement reached "2024-03-31".
        if (entered.isEmpty() || entered > settled)
            continue;
        // The line is written with an empty date and no quantities.
        execSql(QStringLiteral("insert into jxc_njly (nj_year,gl_djh,ly_rq,id2,g_sn) values "
                               "(?,?,'',?,?)"),
                {settled, requisition, r.value(0), r.value(2)});
    }
}
