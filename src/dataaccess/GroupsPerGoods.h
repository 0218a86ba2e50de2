#pragma once

#include <QString>
#include <QStringList>

// Put after a subquery's order by: a subquery with a limit keeps its order, which the
// database may otherwise drop (a database file only).
inline const QString kKeepOrder = QStringLiteral(" limit 2147483647");

// Groups of ledger rows listed goods item by goods item, each goods item's groups made only
// when the list reaches it, so that the first page of a long period reads the rows of the
// first goods items alone. For a database file only. Any other list can stand for the goods
// items (the sales documents, each with the totals of its own rows).
struct GroupsPerGoods {
    // The goods items in the list's order: "select g_sn,... from jxc_goods ... order by g_sn".
    QString goods;
    // One goods item's groups in the list's order: a select of rows tested against a.g_sn,
    // the group's key first (when there is one), then the texts, then the numbers. A goods
    // item without a group is left out.
    QString groups;
    QString key;         // the key's name in the result; empty for one group per goods item
    QStringList texts{}; // further texts' names in the result
    QStringList numbers; // the numbers' names in the result
};
// "select <columns>[,<key>],<texts>,<numbers> from (goods) a cross join <the groups of a.g_sn>
// <joins>": columns may name the goods item's columns (a.) and groupKey(); joins are "cross
// join ... on", which keep the list's order.
QString groupsPerGoodsSql(const QString& columns, const GroupsPerGoods& groups,
                          const QString& joins = {});
// One line per goods item with rows, in goods order: the goods item's columns of jxc_goods
// (g_sn first) and its totals, `totals` being a select of sums (named by `numbers`) over the
// rows of a.g_sn.
QString totalsPerGoodsSql(const QStringList& goodsColumns, const QString& totals,
                          const QStringList& numbers);
// The key of the group in groupsPerGoodsSql.
QString groupKey();
