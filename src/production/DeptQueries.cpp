/*
 * Builds the SQL text and bind lists for the pending, query and return-picker lists of the
 * department windows; no statement is run here. Each builder appends its binds to the caller's
 * list in the order their placeholders appear in the text. Pieces are therefore concatenated
 * strictly left to right, and shared pieces such as periodAndDepartment and anyLike add both text
 * and binds. The kind is chosen by ly_flag spliced in as "1" or "-1", and warehouse e is
 * restricted through warehouseBinding. Pending documents' totals and line prices can be replaced
 * by what their audit would book, joined from values tables.
 */
#include "production/DeptQueries.h"

#include "documents/PendingDocs.h"
#include "engine/Parameters.h"
#include "engine/StockQuantities.h"

namespace {

// The flag is spliced into the text rather than bound, which works because only these two
// constants can come out.
QString flagOf(bool deptReturn) {
    return deptReturn ? QStringLiteral("-1") : QStringLiteral("1");
}

// The period on the header's date, the department and the binding of warehouse e.
QString periodAndDepartment(const QString& h, const DeptQueryFilter& f, QVariantList& binds) {
    // The warehouse binding's text and binds come first, then the dates and the optional
    // department. The result ends like " and a.ly_rq>=? and a.ly_rq<=? and a.de_sn=?", without the
    // last part for an empty department.
    QString sql = warehouseBinding(QStringLiteral("e"), binds);
    sql += QStringLiteral(" and %1.ly_rq>=? and %1.ly_rq<=?").arg(h);
    binds << f.from << f.to;
    if (!f.department.isEmpty()) {
        sql += QStringLiteral(" and %1.de_sn=?").arg(h);
        binds << f.department;
    }
    return sql;
}

// The headers of the kind with status, their summed quantity and total, department,
// warehouse and handler (a document whose warehouse, department or handler row is gone is
// still listed). A return stores its total negative; it is listed as its lines show it. The
// headers of `booked` show its totals.
QString headersSql(bool deptReturn, int status, const QList<BookedTotal>& booked,
                   QVariantList& binds) {
    // The flag multiplies the total, so a return stored at -120 lists as 120 and a requisition
    // stored at 120 stays 120.
    QString total = QStringLiteral("a.ly_zje");
    QString bookedJoin;
    // Booked totals become a values table of (header id, total). A header missing from it keeps
    // its stored ly_zje through the coalesce.
    if (!booked.isEmpty()) {
        QList<QPair<qint64, QList<double>>> rows;
        for (const BookedTotal& t : booked)
            rows.append({t.headerId, {t.total}});
        total = QStringLiteral("coalesce(t.column2,a.ly_zje)");
        bookedJoin = QStringLiteral(" left join ") + valuesTable(rows, binds) +
                     QStringLiteral(" t on t.column1=a.id");
    }
    // The inner join with the per-number line sums leaves out headers without lines, while
    // department, warehouse and handler are left joins. The arguments fill %1 with the status, %2
    // and %3 with the flag, %4 with the total expression and %5 with the booked join.
    return QStringLiteral("select a.*,a.gl_djh as djh,c.de_name,d.zsl,%3*%4 as zje,e.ck_name,"
                          "f.u_name from jxc_bmlyd a join (select n.gl_djh,sum(m.ly_sl) as zsl "
                          "from jxc_bmlysp m,jxc_bmlyd n where m.gl_djh=n.gl_djh and "
                          "n.ly_status=%1 and n.ly_flag=%2 group by n.gl_djh) d on "
                          "a.gl_djh=d.gl_djh left join jxc_dept c on a.de_sn=c.de_sn left join "
                          "jxc_ckxx e on a.ck_sn=e.ck_sn left join jxc_user f on a.u_sn=f.u_sn%5 "
                          "where a.ly_status=%1 and a.ly_flag=%2")
        .arg(QString::number(status), flagOf(deptReturn), flagOf(deptReturn), total, bookedJoin);
}

const QString kGoodsKey = QStringLiteral("g.g_sn");

} // namespace

QString deptPendingSql(bool deptReturn, const QString& key, const QList<BookedTotal>& booked,
                       QVariantList& binds) {
    // Binds land in text order: the booked values, then the key's patterns on number and note,
    // then the warehouse binding.
    QString sql = headersSql(deptReturn, 0, booked, binds);
    sql +=
        QStringLiteral(" and ") +
        anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.ly_note")}, likePattern(key), binds);
    sql += warehouseBinding(QStringLiteral("e"), binds);
    return sql + QStringLiteral(" order by a.gl_djh");
}

// Lines whose goods row is missing are not listed, because the goods join is an inner join.
QString deptLinesSql() {
    return QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name from jxc_bmlysp "
                          "a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id");
}

QString deptQuerySql(bool deptReturn, DocView view, const DeptQueryFilter& f, QVariantList& binds) {
    const QString pattern = likePattern(f.key);
    switch (view) {
    case DocView::Documents: {
        // Lists audited documents only, matches the key on the number alone and puts the newest
        // numbers first.
        QString sql = headersSql(deptReturn, 1, {}, binds) +
                      periodAndDepartment(QStringLiteral("a"), f, binds);
        sql += QStringLiteral(" and ") + anyLike({QStringLiteral("a.gl_djh")}, pattern, binds);
        return sql + QStringLiteral(" order by a.gl_djh desc");
    }
    case DocView::Summary: {
        // Audited lines are summed per goods and department inside the subquery, where the period,
        // department and warehouse conditions apply. The key then filters on goods code, name and
        // g_jm outside it. Line amounts are summed as stored, without the header sign.
        QString sql =
            QStringLiteral("select g.g_sn,g.g_name,g.dw_name,g.gg_name,g.color_name,g.g_sccs,"
                           "c.de_name,b.de_sn,b.zsl,b.zje from jxc_goods g join (select m.g_sn,"
                           "a.de_sn,sum(m.ly_sl) as zsl,sum(m.ly_zje) as zje from jxc_bmlysp m "
                           "join jxc_bmlyd a on m.gl_djh=a.gl_djh left join jxc_ckxx e on "
                           "a.ck_sn=e.ck_sn where a.ly_flag=%1 and a.ly_status=1")
                .arg(flagOf(deptReturn));
        sql += periodAndDepartment(QStringLiteral("a"), f, binds);
        sql += QStringLiteral(" group by m.g_sn,a.de_sn) b on g.g_sn=b.g_sn left join jxc_dept c "
                              "on b.de_sn=c.de_sn where ");
        sql += anyLike({kGoodsKey, QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")}, pattern,
                       binds);
        return sql + QStringLiteral(" order by b.de_sn,g.g_sn");
    }
    case DocView::Details: {
        // Reads the rows of jxc_goodslist whose gl_flag is "ly" or "lt". The department filter is
        // matched against ghs_sn.
        QString sql = QStringLiteral("select g.*,g.gl_kdrq as rq from jxc_goodslist g left join "
                                     "jxc_ckxx e on g.ck_sn=e.ck_sn where g.gl_flag=? and "
                                     "g.gl_kdrq>=? and g.gl_kdrq<=?");
        // The flag and the period are bound first, because their placeholders sit in the opening
        // text.
        binds << (deptReturn ? QStringLiteral("lt") : QStringLiteral("ly")) << f.from << f.to;
        sql += warehouseBinding(QStringLiteral("e"), binds);
        sql += QStringLiteral(" and ") +
               anyLike({kGoodsKey, QStringLiteral("g.g_name"), QStringLiteral("g.g_jm")}, pattern,
                       binds);
        if (!f.department.isEmpty()) {
            sql += QStringLiteral(" and g.ghs_sn=?");
            binds << f.department;
        }
        return sql + QStringLiteral(" order by g.id desc");
    }
    }
    // Reached only for a view value outside the three cases, which gets an empty statement.
    return QString();
}

namespace {

// The lines of the kind of one goods and department in the period: m (from `lines`), their
// headers a, warehouses e and the further `joins`.
QString goodsLinesOf(bool deptReturn, const QString& lines, const QString& joins,
                     const QString& goods, const QString& department, const DeptQueryFilter& f,
                     QVariantList& binds) {
    // The lines argument must expose the line columns under alias m. The goods is bound before the
    // period because m.g_sn=? precedes it in the text.
    const QString sql = QStringLiteral(" from %1 join jxc_bmlyd a on m.gl_djh=a.gl_djh left join "
                                       "jxc_ckxx e on a.ck_sn=e.ck_sn%2 where a.ly_flag=%3 and "
                                       "m.g_sn=?")
                            .arg(lines, joins, flagOf(deptReturn));
    binds << goods;
    // The row's department replaces the filter's, so a summary row narrows the lines to its own
    // department; an empty one lets every department through.
    DeptQueryFilter rowFilter = f;
    rowFilter.department = department;
    return sql + periodAndDepartment(QStringLiteral("a"), rowFilter, binds);
}

} // namespace

QString deptSummaryLinesSql(bool deptReturn, const QString& goods, const QString& department,
                            const DeptQueryFilter& f, const QList<LineBooking>& booked,
                            QVariantList& binds) {
    // With bookings, the lines come from bookedRows restricted to this goods, and its l.g_sn=?
    // needs the goods bound right after the booked values. Without bookings, the plain line table
    // is used and no extra bind is added.
    QString lines =
        bookedRows(QStringLiteral("jxc_bmlysp"), QStringLiteral("ly_dj"), QStringLiteral("ly_zje"),
                   QStringLiteral("l.g_sn=?"), QStringLiteral("m"), booked, binds);
    if (lines.isEmpty())
        lines = QStringLiteral("jxc_bmlysp m");
    else
        binds << goods;
    return QStringLiteral("select m.*,a.ly_rq,a.ly_note,c.de_name,a.ly_checker,a.ly_chkrq,"
                          "e.ck_name,f.u_name") +
           goodsLinesOf(deptReturn, lines,
                        QStringLiteral(" left join jxc_dept c on a.de_sn=c.de_sn left join "
                                       "jxc_user f on a.u_sn=f.u_sn"),
                        goods, department, f, binds) +
           QStringLiteral(" order by m.id");
}

QString deptSummaryPendingSql(bool deptReturn, const QString& goods, const QString& department,
                              const DeptQueryFilter& f, QVariantList& binds) {
    // distinct is needed because a pending document with several lines of the goods would
    // otherwise come back once per line.
    return QStringLiteral("select distinct a.id,a.gl_djh") +
           goodsLinesOf(deptReturn, QStringLiteral("jxc_bmlysp m"), QString(), goods, department, f,
                        binds) +
           QStringLiteral(" and a.ly_status=0");
}

QString requisitionLinesQuerySql(const DeptQueryFilter& f, QVariantList& binds) {
    // Lists requisitions (ly_flag 1) that are audited only. The header's id comes back as rid
    // beside the line's own id.
    QString sql = QStringLiteral(
        "select a.ly_rq,a.ly_checker,a.ly_chkrq,a.ly_note,c.de_name,e.ck_name,f.u_name,b.gl_djh,"
        "b.g_sn,b.ly_sl,b.ly_hhsl,b.ly_qxsl,b.ly_dj,b.ly_zje,b.gl_djh2,b.a_name,b.t_ph,b.id,"
        "a.id as rid,d.g_name,d.dw_name,d.color_name,d.gg_name from jxc_bmlyd a join jxc_bmlysp "
        "b on a.gl_djh=b.gl_djh join jxc_goods d on b.g_sn=d.g_sn left join jxc_dept c on "
        "a.de_sn=c.de_sn left join jxc_ckxx e on a.ck_sn=e.ck_sn left join jxc_user f on "
        "a.u_sn=f.u_sn where a.ly_flag=1 and a.ly_status=1");
    sql += periodAndDepartment(QStringLiteral("a"), f, binds);
    // The key is matched against the number, the note, the goods code, g_jm and the goods name.
    sql += QStringLiteral(" and ") +
           anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.ly_note"),
                    QStringLiteral("d.g_sn"), QStringLiteral("d.g_jm"), QStringLiteral("d.g_name")},
                   likePattern(f.key), binds);
    return sql + QStringLiteral(" order by a.ly_rq desc,b.gl_djh desc,b.id");
}

QString openRequisitionsSql(const DeptQueryFilter& f, QVariantList& binds) {
    // Open at the quantity decimals: 0.1 + 0.2 returned and cancelled of 0.3 is no more open.
    binds << qtyDecimals;
    QString sql = QStringLiteral(
        "select a.*,a.gl_djh as djh,c.de_name,d.zsl,d.hhsl,d.qxsl,jround(d.zsl-d.hhsl-d.qxsl,?) "
        "as dtsl,a.ly_zje as zje,e.ck_name,f.u_name from jxc_bmlyd a join (select n.gl_djh,"
        "sum(m.ly_sl) as zsl,sum(coalesce(m.ly_hhsl,0)) as hhsl,sum(coalesce(m.ly_qxsl,0)) as "
        "qxsl from jxc_bmlysp m,jxc_bmlyd n where m.gl_djh=n.gl_djh and n.ly_status=1 and "
        "n.ly_flag=1 and ");
    // Only open lines enter the sums, so a requisition with no open line drops out through the
    // inner join. A line of 5 with 2 returned and 3 cancelled leaves 0 and is not counted.
    sql +=
        aboveZeroSql(QStringLiteral("m.ly_sl-coalesce(m.ly_hhsl,0)-coalesce(m.ly_qxsl,0)"), binds);
    sql += QStringLiteral(
        " group by n.gl_djh) d on a.gl_djh=d.gl_djh left join jxc_dept c on a.de_sn=c.de_sn left "
        "join jxc_ckxx e on a.ck_sn=e.ck_sn left join jxc_user f on a.u_sn=f.u_sn where "
        "a.ly_status=1 and a.ly_flag=1");
    sql += periodAndDepartment(QStringLiteral("a"), f, binds);
    sql +=
        QStringLiteral(" and ") + anyLike({QStringLiteral("a.gl_djh"), QStringLiteral("a.ly_note")},
                                          likePattern(f.key), binds);
    return sql + QStringLiteral(" order by a.id desc");
}

QString openRequisitionLinesSql(const QString& number, QVariantList& binds) {
    // The binds follow the text: the rounding decimals, then the above-zero test, then the number.
    binds << qtyDecimals;
    QString sql = QStringLiteral("select a.*,jround(a.ly_sl-coalesce(a.ly_hhsl,0)-"
                                 "coalesce(a.ly_qxsl,0),?) as dtsl,b.g_name,b.dw_name,b.gg_name,"
                                 "b.color_name from jxc_bmlysp a,jxc_goods b where a.g_sn=b.g_sn "
                                 "and ");
    sql +=
        aboveZeroSql(QStringLiteral("a.ly_sl-coalesce(a.ly_hhsl,0)-coalesce(a.ly_qxsl,0)"), binds);
    binds << number;
    return sql + QStringLiteral(" and a.gl_djh=? order by a.id");
}
