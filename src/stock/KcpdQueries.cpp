/*
 * Builds the SQL for the pending list, the query tab's document and detail views, and a document's
 * lines. Each builder appends the warehouse restriction and the LIKE search in text order, pushing
 * bind values in the order their placeholders appear. Every view derives cysl as counted minus
 * book quantity and joins the warehouse name.
 */
#include "stock/KcpdQueries.h"

#include "documents/PendingDocs.h"

QString pendingStocktakesSql(const QString& key, QVariantList& binds) {
    QString sql = QStringLiteral("select a.*,a.pd_sl-a.kc_sl as cysl,b.ck_name from jxc_kcpd a,"
                                 "jxc_ckxx b where a.ck_sn=b.ck_sn and a.pd_status=0");
    // The warehouse binds are pushed before the LIKE binds, matching the order in which the
    // placeholders appear in the text.
    sql += warehouseBinding(QStringLiteral("b"), binds);
    sql += QStringLiteral(" and ") +
           anyLike({QStringLiteral("a.gl_djh")}, likePattern(key), binds) +
           QStringLiteral(" order by a.gl_djh");
    return sql;
}

QString stocktakeQuerySql(DocView view, const QString& key, const QString& from, const QString& to,
                          QVariantList& binds) {
    QString sql;
    // The detail view searches goods by number, g_jm or name, while the document view searches
    // only the document number; both list only audited stocktakes.
    if (view == DocView::Details) {
        sql = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,"
                             "a.pd_sl-a.kc_sl as cysl,c.pd_rq,c.pd_checker,c.pd_chkrq,d.ck_name "
                             "from jxc_kcpdsp a,jxc_goods b,jxc_kcpd c,jxc_ckxx d where "
                             "a.gl_djh=c.gl_djh and a.g_sn=b.g_sn and c.ck_sn=d.ck_sn and "
                             "c.pd_status=1");
        sql += warehouseBinding(QStringLiteral("d"), binds);
        sql += QStringLiteral(" and c.pd_rq>=? and c.pd_rq<=? and ");
        // The date bounds are inclusive, and they are pushed between the warehouse binds and the
        // LIKE binds to match placeholder order.
        binds << from << to;
        sql += anyLike(
            {QStringLiteral("b.g_sn"), QStringLiteral("b.g_jm"), QStringLiteral("b.g_name")},
            likePattern(key), binds);
        return sql + QStringLiteral(" order by a.gl_djh desc,a.id");
    }
    sql = QStringLiteral("select a.*,a.gl_djh as djh,a.pd_sl-a.kc_sl as cysl,b.ck_name from "
                         "jxc_kcpd a,jxc_ckxx b where a.ck_sn=b.ck_sn and a.pd_status=1");
    sql += warehouseBinding(QStringLiteral("b"), binds);
    sql += QStringLiteral(" and a.pd_rq>=? and a.pd_rq<=? and ");
    binds << from << to;
    sql += anyLike({QStringLiteral("a.gl_djh")}, likePattern(key), binds);
    return sql + QStringLiteral(" order by a.gl_djh desc");
}

QString stocktakeLinesSql() {
    // The caller binds the one placeholder to the document number; lines come newest first.
    return QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,"
                          "a.pd_sl-a.kc_sl as cysl from jxc_kcpdsp a,jxc_goods b where "
                          "a.g_sn=b.g_sn and a.gl_djh=? order by a.id desc");
}
