/*
 * Splits the goods table into half-open ranges of goods numbers and turns one range into a SQL
 * condition with bound values, so long ledger work can run a range at a time.
 */
#include "engine/GoodsRanges.h"

#include "dataaccess/DataAccess.h"

#include <QSqlRecord>
#include <QStringList>

QString GoodsRange::where(QVariantList& binds, const QString& column) const {
    QStringList terms;
    if (!from.isEmpty()) {
        terms << column + QStringLiteral(">=?");
        binds << from;
    }
    if (!to.isEmpty()) {
        terms << column + QStringLiteral("<?");
        binds << to;
    }
    // An unbounded range gives 1=1, so callers can always join the result into a where clause with
    // "and".
    return terms.isEmpty() ? QStringLiteral("1=1") : terms.join(QStringLiteral(" and "));
}

QList<GoodsRange> goodsRanges(int perRange) {
    const QList<QSqlRecord> goods =
        selectRecords(QStringLiteral("select g_sn from jxc_goods order by g_sn"));
    QList<GoodsRange> ranges;
    QString from;
    // The bounds are the numbers at every perRange-th position. With perRange 100 and 250 goods
    // the bounds sit at positions 100 and 200, giving ('',n100), (n100,n200) and (n200,''). Fewer
    // goods than perRange give one range open at both ends.
    for (qsizetype i = perRange; i < goods.size(); i += perRange) {
        const QString to = goods[i].value(0).toString();
        ranges.append({from, to});
        from = to;
    }
    ranges.append({from, QString()});
    return ranges;
}
