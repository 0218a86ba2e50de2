/*
 * Builds the SQL text and binds for the goods catalogue, and runs its small lookups. The list,
 * search and label statements all start from one head that joins goods to their class name. The
 * helper anyOf appends one escaped LIKE test per column and one bound pattern per test, so the
 * binds stay in the same order as the placeholders. Callers run the returned text with the binds
 * filled here, while goodsStockSum, classNameStartingWith and goodsSalesPrices run their own
 * statements through the data-access helpers.
 */
#include "masterdata/goods/SpxxglLogic.h"

#include "dataaccess/DataAccess.h"
#include "engine/Parameters.h"

#include <QSqlRecord>

namespace {

// Every builder appends " and ..." conditions to this head, so it has to end inside the where
// clause.
const QString kListHead =
    QStringLiteral("select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn");

// The goods columns a search text is looked for in, each as an escaped LIKE test.
QString anyOf(std::initializer_list<const char*> columns, const QString& key, QVariantList& binds) {
    QStringList tests;
    for (const char* column : columns) {
        tests << QLatin1String(column) + kLikeEscape;
        binds.append(likeContains(key));
    }
    return QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + QStringLiteral(") ");
}

} // namespace

QString goodsListSql(bool showDisabled) {
    if (showDisabled)
        return kListHead + QStringLiteral(" order by a.g_sn");
    // The "00000000" exclusion sits next to the g_jy filter, so showing disabled goods also brings
    // that row back.
    return kListHead + QStringLiteral(" and a.g_jy=0 and a.g_sn<>'00000000' order by a.g_sn");
}

QString goodsSearchSql(const QString& key, QVariantList& binds) {
    // Binds are cleared first because anyOf only appends, and earlier values would shift every
    // placeholder.
    binds.clear();
    QString sql = kListHead + QStringLiteral(" and a.g_jy=0 and a.g_sn<>'00000000' ");
    const QString k = key.trimmed().toUpper();
    if (!k.isEmpty()) {
        sql += anyOf({"a.g_sn", "a.g_name", "a.g_jm", "a.g_sptm", "a.gg_name", "a.color_name"}, k,
                     binds);
    }
    return sql + QStringLiteral(" order by a.g_sn");
}

QString orderedSql(const QString& sql, const QString& field, bool descending) {
    // The search is case-insensitive, so "ORDER BY" is also found. Example: "... order by a.g_sn"
    // with field g_name and descending becomes "... order by g_name desc". Without an "order", a
    // space is added before the new clause.
    const int cut = sql.lastIndexOf(QStringLiteral("order"), -1, Qt::CaseInsensitive);
    QString out =
        (cut >= 0 ? sql.left(cut) : sql + QLatin1Char(' ')) + QStringLiteral("order by ") + field;
    if (descending)
        out += QStringLiteral(" desc");
    return out;
}

double goodsStockSum(const QString& key, const QString& classSn) {
    // Only enabled goods are summed, and here the "00000000" row is not left out.
    QString sql = QStringLiteral("select sum(g_kc) as gkc from jxc_goods where g_jy=0 ");
    QVariantList binds;
    if (!key.isEmpty()) {
        sql += anyOf({"g_jm", "g_name", "g_sn", "gg_name"}, key, binds);
    }
    if (!classSn.isEmpty()) {
        // This is a prefix match: classSn "0102" matches "0102" and "010203". The length is bound
        // first, then the text, in placeholder order.
        sql += QStringLiteral(" and substr(gc_sn,1,?)=? ");
        binds << classSn.size() << classSn;
    }
    return getScalar(sql, binds).toDouble();
}

QString classNameStartingWith(const QString& typed) {
    // The same starts-with pattern is bound twice, once per LIKE test. gc_pid<>0 keeps the root
    // out, and with no order by, limit 1 takes whichever match the database returns first.
    const QString pattern = likeStarts(typed);
    return getScalar(QStringLiteral("select gc_name from jxc_goodsclass where (gc_jm") +
                         kLikeEscape + QStringLiteral(" or gc_name") + kLikeEscape +
                         QStringLiteral(") and gc_pid<>0 limit 1"),
                     {pattern, pattern});
}

QString labelOneSql(qint64 goodsId, QVariantList& binds) {
    // The binds are assigned rather than appended. The company name comes first because its
    // placeholder is in the select list, ahead of a.id.
    binds = {companyShortName, goodsId};
    return QStringLiteral("select a.*,b.gc_name,? as company from jxc_goods a,jxc_goodsclass b "
                          "where a.gc_sn=b.gc_sn and a.id=?");
}

QString labelAllSql(const QString& key, const QString& classSn, bool showDisabled,
                    QVariantList& binds) {
    // The company placeholder comes before the where placeholders, so it is bound first; anyOf
    // then appends after it.
    binds = {companyShortName};
    QString sql = QStringLiteral("select a.*,b.gc_name,? as company from jxc_goods a,"
                                 "jxc_goodsclass b where a.gc_sn=b.gc_sn and g_sn<>'00000000' ");
    const QString k = key.trimmed();
    // A key overrides the class: with any key the class is ignored. The class test is an exact
    // gc_sn match, not the subclass prefix used in goodsStockSum.
    if (!k.isEmpty()) {
        sql += anyOf({"g_name", "g_sn", "g_jm", "gg_name"}, k, binds);
    } else if (!classSn.isEmpty()) {
        sql += QStringLiteral(" and a.gc_sn=? ");
        binds.append(classSn);
    }
    if (!showDisabled)
        sql += QStringLiteral(" and g_jy=0 ");
    return sql + QStringLiteral(" order by a.g_sn");
}

SalesPrices goodsSalesPrices(const QString& goodsSn) {
    SalesPrices p;
    const auto rows = selectRecords(
        QStringLiteral("select g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5 from jxc_goods where g_sn=?"),
        {goodsSn});
    // With no row, all six prices stay 0; with several rows, the first is used. Values are read by
    // position 0..5, which matches the select order g_sj..g_sj5.
    if (!rows.isEmpty())
        for (int i = 0; i < 6; ++i)
            p.price[i] = rows.first().value(i).toDouble();
    return p;
}
