#include "documents/DocQueries.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/GroupsPerGoods.h"
#include "dataaccess/SqlDialect.h"
#include "documents/PendingDocs.h"
#include "engine/QueryPeriod.h"

namespace {

// How a statement over the ledger rows of a kind reaches them.
enum class RowsFound {
    ByKindAndDate, // the kinds' index finds the period's rows
    ByKind,        // the kind's rows in the order of an index on kind and goods
    InOrder,       // every row in the order of the statement's own index (ids)
};

// The stock-ledger rows (alias `t`) of the flag in the period whose party is one of the
// parties and whose warehouse the operator may see; the party and warehouse tests as lists
// looked up once, not joined per row. The tests `found` does not look up by index are kept
// out of the indexes' reach.
QString ledgerRowsTest(const QString& t, const QString& flag, RowsFound found,
                       const PartyNumbers& parties, const QString& from, const QString& to,
                       QVariantList& binds) {
    const auto term = [&t](const char* column, bool indexed) {
        return withoutIndex(t + QLatin1Char('.') + QLatin1String(column), !indexed);
    };
    // The flag is one of the system's own two letters, written into the statement as the
    // posting wrote it, so that the planner weighs the kinds' index with its value.
    Q_ASSERT(flag.size() == 2 && flag.at(0).isLower() && flag.at(1).isLower());
    QString sql = QStringLiteral("%1='%2' and %3.ghs_sn in (")
                      .arg(term("gl_flag", found != RowsFound::InOrder), flag, t) +
                  parties.sql;
    binds += parties.binds;
    sql += QStringLiteral(") and %1.ck_sn in (select w.ck_sn from jxc_ckxx w where 1=1").arg(t) +
           warehouseBinding(QStringLiteral("w"), binds) +
           QStringLiteral(") and %1>=? and %1<=?")
               .arg(term("gl_kdrq", found == RowsFound::ByKindAndDate));
    binds << from << to;
    return sql;
}

// The summary's totals per goods item, read in goods order over most of the ledger's dates
// (`wide`).
QString summaryTotalsSql(const QString& flag, const PartyNumbers& parties, const QString& from,
                         const QString& to, bool wide, QVariantList& binds) {
    return QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,"
                          "a.g_sccs,a.g_bz,b.sl,b.zje from jxc_goods a,(select c.g_sn,"
                          "sum(c.gl_sl) as sl,sum(c.gl_zje) as zje from jxc_goodslist c where ") +
           ledgerRowsTest(QStringLiteral("c"), flag,
                          wide ? RowsFound::ByKind : RowsFound::ByKindAndDate, parties, from, to,
                          binds) +
           QStringLiteral(" group by c.g_sn) b where a.g_sn=b.g_sn");
}

} // namespace

QString ledgerSummarySql(const QString& flag, const PartyNumbers& parties, const QString& from,
                         const QString& to, QVariantList& binds) {
    // Totalled from the kind's stock-ledger rows, one per line of a posted document with its
    // date, party and warehouse. Over most of the ledger's dates on a database file the
    // summary is made goods item by goods item as it is read, and counted and totalled aside.
    const bool wide = ledgerPeriodIsWide(from, to);
    if (!wide || onServer(kWorkConnection))
        return summaryTotalsSql(flag, parties, from, to, wide, binds) +
               QStringLiteral(" order by a.g_sn");
    return totalsPerGoodsSql(
        {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"),
         QStringLiteral("g_kc"), QStringLiteral("gg_name"), QStringLiteral("color_name"),
         QStringLiteral("g_sccs"), QStringLiteral("g_bz")},
        QStringLiteral("select sum(c.gl_sl) as sl,sum(c.gl_zje) as zje from jxc_goodslist c "
                       "indexed by ix_jxc_goodslist_5 where c.g_sn=a.g_sn and ") +
            ledgerRowsTest(QStringLiteral("c"), flag, RowsFound::ByKindAndDate, parties, from, to,
                           binds),
        {QStringLiteral("sl"), QStringLiteral("zje")});
}

QString ledgerSummaryCountingSql(const QString& flag, const PartyNumbers& parties,
                                 const QString& from, const QString& to, QVariantList& binds) {
    if (onServer(kWorkConnection) || !ledgerPeriodIsWide(from, to))
        return {};
    return summaryTotalsSql(flag, parties, from, to, true, binds);
}

QString ledgerDetailsSql(const QString& flag, const PartyNumbers& parties, const QString& from,
                         const QString& to, QVariantList& binds, const QString& extraColumns) {
    const QString select = QStringLiteral("select a.*") + extraColumns;
    if (ledgerPeriodIsWide(from, to)) {
        // Over most of the ledger's dates the rows are read in id order as they come, tested
        // in the ids' index; the count and totals from one index read whole.
        return select + QStringLiteral(" from jxc_goodslist a where ") +
               ledgerRowsTest(QStringLiteral("a"), flag, RowsFound::InOrder, parties, from, to,
                              binds) +
               QStringLiteral(" and a.gl_djh<>'' order by a.id");
    }
    // Over a shorter period the rows' ids are found and ordered from the kinds' index, and
    // only the rows shown are read; the count and totals come from the ids' index.
    return select +
           QStringLiteral(" from jxc_goodslist a where a.id in (select x.id from jxc_goodslist x "
                          "where ") +
           ledgerRowsTest(QStringLiteral("x"), flag, RowsFound::ByKindAndDate, parties, from, to,
                          binds) +
           QStringLiteral(" and x.gl_djh<>'') order by a.id");
}

QString ledgerDetailsCountingSql(const QString& flag, const PartyNumbers& parties,
                                 const QString& from, const QString& to, QVariantList& binds,
                                 const QString& extraColumns) {
    if (!ledgerPeriodIsWide(from, to)) {
        // Over a shorter period the ids' index counts and totals the rows, unless the extra
        // columns need the rows themselves (the sales' profit): those are then read goods item
        // by goods item, the kind's goods found one after the other from the kinds' index,
        // since a goods item's rows of a warehouse lie together in the ledger where the rows
        // of a period in date order lie on a page each.
        if (extraColumns.isEmpty() || onServer(kWorkConnection))
            return {};
        const QString goods =
            QStringLiteral(
                "with recursive g(s) as (select (select min(g_sn) from jxc_goodslist where "
                "gl_flag='%1') union all select (select min(y.g_sn) from jxc_goodslist y where "
                "y.gl_flag='%1' and y.g_sn>g.s) from g where s is not null) ")
                .arg(flag);
        return goods + QStringLiteral("select a.*") + extraColumns +
               QStringLiteral(" from g cross join jxc_goodslist a indexed by ix_jxc_goodslist_5 "
                              "on a.g_sn=g.s where ") +
               ledgerRowsTest(QStringLiteral("a"), flag, RowsFound::ByKindAndDate, parties, from,
                              to, binds) +
               QStringLiteral(" and a.gl_djh<>''");
    }
    return QStringLiteral("select a.*") + extraColumns +
           QStringLiteral(" from jxc_goodslist a where ") +
           ledgerRowsTest(QStringLiteral("a"), flag, RowsFound::ByKind, parties, from, to, binds) +
           QStringLiteral(" and a.gl_djh<>''");
}

QString documentLedgerSql() {
    return QStringLiteral("select *,gl_sl as sl,gl_zje as zje from jxc_goodslist where gl_djh=? "
                          "order by id");
}
