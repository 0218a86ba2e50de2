#include "reports/ShdzdLogic.h"

namespace {

// The warehouse and the key of a statement.
QString warehouseAndKey(const LedgerReportFilter& f, QVariantList& binds) {
    QString sql;
    if (!f.warehouse.isEmpty()) {
        sql += QStringLiteral(" and a.ck_sn=? ");
        binds << f.warehouse;
    }
    return sql + goodsKeyCondition(QStringLiteral("a."), reportGoodsKey(f.key), binds);
}

} // namespace

QString receivingStatementSql(const LedgerReportFilter& f, QVariantList& binds) {
    QString sql = documentRowsOfPeriod(QStringLiteral("a.*"), QString(), f, binds);
    sql += warehouseAndKey(f, binds);
    sql += partnerCondition(QStringLiteral("a."), f.partner,
                            {QStringLiteral("cj"), QStringLiteral("ct")},
                            {QStringLiteral("sc"), QStringLiteral("st")}, binds);
    return sql + QStringLiteral("order by a.id desc");
}

QString deliveryStatementSql(const LedgerReportFilter& f, QVariantList& binds) {
    QString sql = documentRowsOfPeriod(QStringLiteral("a.*,d.gc_name"),
                                       QStringLiteral(",jxc_goods c,jxc_goodsclass d"), f, binds);
    sql += QStringLiteral(" and a.g_sn=c.g_sn and c.gc_sn=d.gc_sn ");
    if (!f.classSn.isEmpty()) {
        sql += QStringLiteral(" and c.gc_sn=? ");
        binds << f.classSn;
    }
    sql += warehouseAndKey(f, binds);
    sql += partnerCondition(QStringLiteral("a."), f.partner,
                            {QStringLiteral("xs"), QStringLiteral("xt")},
                            {QStringLiteral("ly"), QStringLiteral("lt")}, binds);
    return sql + QStringLiteral("order by a.id desc");
}
