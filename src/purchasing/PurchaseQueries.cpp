/*
 * Builds statement pieces that receipt and return lists share. The supplier text becomes a like
 * pattern, with the markers standing for any supplier, and is matched over the supplier's number,
 * name and short code. The from clause and the per-goods totals append their binds in the order
 * their ?s stand.
 */
#include "purchasing/PurchaseQueries.h"

#include "documents/PendingDocs.h"

QStringList supplierMarkers() {
    return {QStringLiteral("全部供货商"), QStringLiteral("当前供货商")};
}

QString supplierPattern(const QString& supplierText) {
    // partyFilterText turns either marker into no filter before the text becomes a like pattern.
    return likePattern(partyFilterText(supplierText, supplierMarkers()));
}

QStringList supplierMatchColumns(const QString& alias) {
    QStringList columns;
    for (const char* column : {"ghs_sn", "ghs_name", "ghs_jm"})
        columns << alias + QLatin1Char('.') + QLatin1String(column);
    return columns;
}

QString supplierLike(const QString& alias, const QString& supplierText, QVariantList& binds) {
    return anyLike(supplierMatchColumns(alias), supplierPattern(supplierText), binds);
}

QString supplierHeadersFrom(const DocKind& kind, int status, QVariantList& binds) {
    // The kind's table and status column and the status number are formatted into the text, not
    // bound; only warehouseBinding can add binds here.
    return QStringLiteral(" from %1 a,jxc_ghsxx b,jxc_ckxx c,jxc_user d where a.ghs_sn=b.ghs_sn "
                          "and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.%2=%3 ")
               .arg(kind.headerTable, kind.statusColumn)
               .arg(status) +
           warehouseBinding(QStringLiteral("c"), binds);
}

QString goodsTotalsSql(const DocKind& kind, const QString& goodsColumns, const QString& from,
                       const QString& to, const QStringList& matchColumns, const QString& pattern,
                       QVariantList& binds) {
    QString sql = QStringLiteral("select %1,b.sl,b.zje from jxc_goods a,(select c.g_sn,"
                                 "sum(c.%2) as sl,sum(c.%3) as zje from %4 c,%5 d,jxc_ghsxx e,"
                                 "jxc_ckxx f where c.gl_djh=d.gl_djh and d.%6=1 and "
                                 "d.ck_sn=f.ck_sn and d.ghs_sn=e.ghs_sn ")
                      .arg(goodsColumns, kind.qtyColumn, kind.amountColumn, kind.lineTable,
                           kind.headerTable, kind.statusColumn);
    sql += warehouseBinding(QStringLiteral("f"), binds);
    // Both ends of the period are inclusive; they are bound after the warehouse's values and
    // before the pattern's, matching the order of the ?s.
    sql += QStringLiteral(" and d.%1>=? and d.%1<=? and ").arg(kind.dateColumn);
    binds << from << to;
    sql += anyLike(matchColumns, pattern, binds);
    return sql + QStringLiteral(" group by c.g_sn) b where a.g_sn=b.g_sn");
}
