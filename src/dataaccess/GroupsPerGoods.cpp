/*
 * Builds SQLite statements that pair each goods row with its groups. Each goods item's groups are
 * packed into a JSON array of arrays, and json_each unpacks them into columns. totalsPerGoodsSql
 * fills a GroupsPerGoods with one totals group per goods item and hands it to groupsPerGoodsSql.
 */
#include "dataaccess/GroupsPerGoods.h"

QString groupKey() {
    return QStringLiteral("(j.value->>0)");
}

QString groupsPerGoodsSql(const QString& columns, const GroupsPerGoods& groups,
                          const QString& joins) {
    // A goods item's groups travel as one JSON array of arrays, each number written with every
    // digit it holds so that it reads back the same.
    QStringList packed;
    QString unpacked;
    if (!groups.key.isEmpty()) {
        packed << groups.key;
        unpacked += QStringLiteral(",%1 as %2").arg(groupKey(), groups.key);
    }
    for (const QString& t : groups.texts) {
        // The JSON index is the packed count before the append: with key k, texts [t] and numbers
        // [n], t is ->>1 and n is ->>2.
        unpacked += QStringLiteral(",(j.value->>%1) as %2").arg(packed.size()).arg(t);
        packed << t;
    }
    for (const QString& n : groups.numbers) {
        unpacked += QStringLiteral(",cast(j.value->>%1 as real) as %2").arg(packed.size()).arg(n);
        packed
            << QStringLiteral("case when %1 is null then null else printf('%!.17g',%1) end").arg(n);
    }
    return QStringLiteral("select ") + columns + unpacked + QStringLiteral(" from (") +
           groups.goods + kKeepOrder +
           QStringLiteral(") a cross join json_each((select json_group_array(json_array(%1)) "
                          "from (%2%3))) j ")
               .arg(packed.join(QLatin1Char(',')), groups.groups, kKeepOrder) +
           joins;
}

QString totalsPerGoodsSql(const QStringList& goodsColumns, const QString& totals,
                          const QStringList& numbers) {
    GroupsPerGoods goods;
    goods.goods = QStringLiteral("select %1 from jxc_goods order by g_sn")
                      .arg(goodsColumns.join(QLatin1Char(',')));
    // A select of sums without group by yields one row even over no rows; the having clause
    // removes that row, so a goods item without rows is left out.
    goods.groups = totals + QStringLiteral(" having count(*)>0");
    goods.numbers = numbers;
    QStringList columns;
    for (const QString& c : goodsColumns)
        columns << QStringLiteral("a.") + c;
    return groupsPerGoodsSql(columns.join(QLatin1Char(',')), goods);
}
