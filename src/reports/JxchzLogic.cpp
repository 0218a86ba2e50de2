#include "reports/JxchzLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/Transaction.h"
#include "engine/QueryPeriod.h"

#include "reports/ReportQueries.h"

namespace {

const QString kDiscount = QStringLiteral("'00000000'");

// Kinds received and issued whatever the sign of their quantity, and those that move both
// ways by its sign.
const QString kInKinds = QStringLiteral("('cj','xt','lt','sc','jg','ws','by')");
const QString kOutKinds = QStringLiteral("('ct','ly','st','pl','wp','bs','wt','dh','bf')");
const QString kBothWays = QStringLiteral("('db','cf','kb')");

// Rows counted as received (absolute figures), issued (absolute figures), and received as
// stored (stocktakes and opening rows, which may lower the stock).
const QString kReceived =
    QStringLiteral("(gl_flag in %1 or gl_flag in %2 and gl_sl>0 or gl_flag='xs' and gl_sl<0)")
        .arg(kInKinds, kBothWays);
const QString kIssued =
    QStringLiteral("(gl_flag='xs' and gl_sl>0 or gl_flag in %1 or gl_flag in %2 and gl_sl<0)")
        .arg(kOutKinds, kBothWays);
const QString kCounted = QStringLiteral("gl_flag in ('pd','qc')");
const QString kReturn = QStringLiteral("(gl_flag='xt' or gl_flag='xs' and gl_sl<0)");
const QString kSale = QStringLiteral("(gl_flag='xs' and gl_sl>0)");

QString keyFields(const QString& alias, const QString& key, QVariantList& binds) {
    return fieldsContain(alias,
                         {QStringLiteral("g_sn"), QStringLiteral("g_jm"), QStringLiteral("g_name"),
                          QStringLiteral("gg_name")},
                         key, binds);
}

// The key and warehouse conditions on ledger rows (no alias).
QString keyAndWarehouse(const MovementSummaryFilter& f, QVariantList& binds) {
    QString sql = keyFields(QString(), reportGoodsKey(f.key), binds);
    if (!f.warehouse.isEmpty()) {
        sql += QStringLiteral(" and ck_sn=? ");
        binds << f.warehouse;
    }
    return sql;
}

// Every flag the summary counts.
const QString kFlags = QStringLiteral(
    "('cj','xt','lt','sc','jg','ws','by','db','cf','kb','xs','ct','ly','st','pl','wp','bs','wt',"
    "'dh','bf','pd','qc')");

const QString kInsert = QStringLiteral(
    "insert into jxc_jxchz (g_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,hz_glkc,"
    "hz_glkczje,a_name) ");

// What came in and went out per goods item in the period, row by row.
void collectMovementRows(const MovementSummaryFilter& f, const QString& op, bool wide) {
    const QString returnAmount =
        f.atCost ? QStringLiteral("when %1 then abs(gl_zcb) ").arg(kReturn) : QString();
    const QString saleAmount =
        f.atCost ? QStringLiteral("when %1 then abs(gl_zcb) ").arg(kSale) : QString();
    const QString received =
        QStringLiteral("sum(case when g_sn=%1 then 0 when %2 then abs(gl_sl) when %3 then gl_sl "
                       "else 0 end),sum(case when g_sn=%1 then (case when gl_flag='cj' then "
                       "gl_zje else 0 end) %4when %2 then abs(gl_zje) when %3 then gl_zje else 0 "
                       "end),")
            .arg(kDiscount, kReceived, kCounted, returnAmount);
    const QString issued =
        QStringLiteral("sum(case when g_sn=%1 then 0 when %2 then abs(gl_sl) else 0 end),"
                       "sum(case when g_sn=%1 then (case when gl_flag='xs' then gl_zje else 0 "
                       "end) %3when %2 then abs(gl_zje) else 0 end),")
            .arg(kDiscount, kIssued, saleAmount);
    // Over most of the ledger's dates its rows are read in its own order (by goods item,
    // without sorting them) rather than through an index.
    const QString flag = withoutIndex(QStringLiteral("gl_flag"), wide);
    const QString date = withoutIndex(QStringLiteral("gl_kdrq"), wide);
    QVariantList binds{op, f.from, reportPeriodEnd(f.to)};
    QString sql = kInsert + QStringLiteral("select g_sn,0,0,") + received + issued +
                  QStringLiteral("0,0,? from jxc_goodslist where %1 in %2 and %3>=? and %3<=? and "
                                 "(g_sn<>%4 or gl_flag in ('cj','xs')) ")
                      .arg(flag, kFlags, date, kDiscount) +
                  keyAndWarehouse(f, binds) + QStringLiteral(" group by g_sn");
    execSql(sql, binds);
}

// The same totals over most of the ledger's dates, on a database file, without a key or
// costs: each kind's rows are totalled per goods item from the ledger's index by kind and
// goods, in its order and without reading a row, and the kind's rule is applied once to each
// total rather than to every row. Kinds taken whole (received or issued whatever the sign) come
// in one part, the kinds split by the sign of the quantity in another, stocktakes and
// opening rows (as stored) and the discount item in parts of their own.
void collectMovementTotals(const MovementSummaryFilter& f, const QString& op,
                           const DateSpan& span) {
    // A part's columns: g_sn, then received quantity and amount, issued quantity and amount.
    static const QString kWholePart =
        QStringLiteral(
            "select g_sn,case when gl_flag in %1 then sum(abs(gl_sl)) else 0 end as rq,case when "
            "gl_flag in %1 then sum(abs(gl_zje)) else 0 end as rz,case when gl_flag in %1 then 0 "
            "else sum(abs(gl_sl)) end as iq,case when gl_flag in %1 then 0 else sum(abs(gl_zje)) "
            "end as iz")
            .arg(kInKinds);
    // Transfers, splits and kits come in above zero; a sale comes in below zero (taken back).
    static const QString kSignedPart = QStringLiteral(
        "select g_sn,case when gl_flag='xs' then sum(abs(gl_sl)) filter (where gl_sl<0) else "
        "sum(abs(gl_sl)) filter (where gl_sl>0) end,case when gl_flag='xs' then sum(abs(gl_zje)) "
        "filter (where gl_sl<0) else sum(abs(gl_zje)) filter (where gl_sl>0) end,case when "
        "gl_flag='xs' then sum(abs(gl_sl)) filter (where gl_sl>0) else sum(abs(gl_sl)) filter "
        "(where gl_sl<0) end,case when gl_flag='xs' then sum(abs(gl_zje)) filter (where gl_sl>0) "
        "else sum(abs(gl_zje)) filter (where gl_sl<0) end");
    static const QString kCountedPart = QStringLiteral("select g_sn,sum(gl_sl),sum(gl_zje),0,0");
    // The discount item: its purchase discounts received, its sales discounts issued, as
    // amounts alone.
    static const QString kDiscountPart = QStringLiteral(
        "select g_sn,0,case when gl_flag='cj' then sum(gl_zje) else 0 end,0,case when "
        "gl_flag='xs' then sum(gl_zje) else 0 end");
    // A period that holds every row of the ledger tests no row's date.
    const QString end = reportPeriodEnd(f.to);
    const bool everyDate = !span.first.isEmpty() && span.first >= f.from && span.last <= end;
    QVariantList binds{op};
    QStringList parts;
    // The discount item's rows are found by their key; the other parts leave its totals out
    // one total at a time rather than testing every row.
    const auto part = [&](const QString& columns, const QString& flags, bool discount) {
        QString sql =
            columns + QStringLiteral(" from jxc_goodslist indexed by ix_jxc_goodslist_5 where "
                                     "gl_flag in %1 ")
                          .arg(flags);
        if (discount)
            sql += QStringLiteral("and g_sn=%1 ").arg(kDiscount);
        if (!everyDate) {
            sql += QStringLiteral("and gl_kdrq>=? and gl_kdrq<=? ");
            binds << f.from << end;
        }
        if (!f.warehouse.isEmpty()) {
            sql += QStringLiteral("and ck_sn=? ");
            binds << f.warehouse;
        }
        sql += QStringLiteral("group by gl_flag,g_sn");
        if (!discount)
            sql += QStringLiteral(" having g_sn<>%1").arg(kDiscount);
        parts << sql;
    };
    part(kWholePart, kInKinds.chopped(1) + QLatin1Char(',') + kOutKinds.mid(1), false);
    part(kSignedPart, kBothWays.chopped(1) + QStringLiteral(",'xs')"), false);
    part(kCountedPart, QStringLiteral("('pd','qc')"), false);
    part(kDiscountPart, QStringLiteral("('cj','xs')"), true);
    execSql(kInsert +
                QStringLiteral("select g_sn,0,0,coalesce(sum(rq),0),coalesce(sum(rz),0),"
                               "coalesce(sum(iq),0),coalesce(sum(iz),0),0,0,? from (") +
                parts.join(QStringLiteral(" union all ")) + QStringLiteral(") group by g_sn"),
            binds);
}

// What came in and went out per goods item in the period.
void collectMovements(const MovementSummaryFilter& f, const QString& op) {
    const DateSpan span = ledgerDateSpan();
    const bool wide = periodIsWide(span, f.from, f.to);
    if (wide && !f.atCost && reportGoodsKey(f.key).isEmpty() && !onServer(kWorkConnection))
        collectMovementTotals(f, op, span);
    else
        collectMovementRows(f, op, wide);
}

// The goods whose balances the summary shows: under 统计本期 those collected from the
// period's rows, else every goods item of the key.
QString balanceGoods(const MovementSummaryFilter& f, const QString& op, QVariantList& binds) {
    if (f.periodOnly) {
        binds << op;
        return QStringLiteral("select distinct g_sn from jxc_jxchz where a_name=? and g_sn<>%1")
            .arg(kDiscount);
    }
    return QStringLiteral("select g_sn from jxc_goods where g_sn<>%1 ").arg(kDiscount) +
           keyFields(QString(), reportGoodsKey(f.key), binds);
}

// The balance of each goods item over the warehouses of the scope before the period and at
// its end: the sum of each warehouse's running balance at its last ledger row (latest date,
// then highest id), one scratch row per goods item with a row up to the end. Each balance is
// named once in the statement, so that each is looked up once. Under 统计本期 the goods are
// those collected from the period's rows.
void seekBalances(const MovementSummaryFilter& f, const QString& op) {
    const QString last = QStringLiteral(
        "(select x.%1 from jxc_goodslist x where x.g_sn=g.g_sn and x.ck_sn=w.ck_sn and "
        "x.gl_kdrq%2? order by x.gl_kdrq desc,x.id desc limit 1)");
    const QString before = QStringLiteral("<");
    const QString upTo = QStringLiteral("<=");
    const QString end = reportPeriodEnd(f.to);
    // Bound in the order they stand: the operator, the opening's and the closing's dates.
    QVariantList binds{op, f.from, f.from, end, end};
    const QString goods = balanceGoods(f, op, binds);
    QString warehouses = QStringLiteral("select ck_sn from jxc_ckxx");
    if (!f.warehouse.isEmpty()) {
        warehouses += QStringLiteral(" where ck_sn=?");
        binds << f.warehouse;
    }
    const QString sql =
        kInsert +
        QStringLiteral("select g_sn,coalesce(sum(ok),0),coalesce(sum(oz),0),0,0,0,0,sum(ck),"
                       "sum(cz),? from (select g.g_sn,") +
        last.arg(QStringLiteral("gl_kc"), before) + QStringLiteral(" as ok,") +
        last.arg(QStringLiteral("gl_kczje"), before) + QStringLiteral(" as oz,") +
        last.arg(QStringLiteral("gl_kc"), upTo) + QStringLiteral(" as ck,") +
        last.arg(QStringLiteral("gl_kczje"), upTo) + QStringLiteral(" as cz from (") + goods +
        QStringLiteral(") g,(") + warehouses +
        QStringLiteral(") w) p group by g_sn having count(ck)>0");
    execSql(sql, binds);
}

// The same balances as seekBalances, taken from the month-end balances the database keeps and
// the ledger rows after them.
void keptBalances(const MovementSummaryFilter& f, const QString& op, const QDate& from,
                  const QDate& to) {
    const QDate today = QDate::currentDate();
    QVariantList binds{op};
    auto side = [&](const QDate& bound, const QString& columns) {
        // Each part appends its binds: they are put together in the order they stand.
        QString sql = QStringLiteral("select b.g_sn,") + columns + QStringLiteral(" from (");
        sql += MonthBalances::balancesBeforeSql(bound, today, binds);
        sql += QStringLiteral(") b where b.g_sn in (");
        sql += balanceGoods(f, op, binds);
        sql += QStringLiteral(") and b.ck_sn in (select ck_sn from jxc_ckxx)");
        if (!f.warehouse.isEmpty()) {
            sql += QStringLiteral(" and b.ck_sn=?");
            binds << f.warehouse;
        }
        return sql + QStringLiteral(" group by b.g_sn");
    };
    // Each side is summed per goods item as its balances come, in goods order.
    const QString opening = side(from, QStringLiteral("sum(b.kc) as ok,sum(b.kczje) as oz,null "
                                                      "as ck,null as cz"));
    const QString closing = side(to.addDays(1), QStringLiteral("null,null,sum(b.kc),"
                                                               "sum(b.kczje)"));
    execSql(kInsert +
                QStringLiteral("select g_sn,coalesce(sum(ok),0),coalesce(sum(oz),0),0,0,"
                               "0,0,sum(ck),sum(cz),? from (") +
                opening + QStringLiteral(" union all ") + closing +
                QStringLiteral(") p group by g_sn having count(ck)>0"),
            binds);
}

// The balance of each goods item over the warehouses of the scope before the period and at
// its end; from the kept month-end balances where the database keeps them.
void collectBalances(const MovementSummaryFilter& f, const QString& op) {
    const QDate from = QDate::fromString(f.from, QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(f.to, QStringLiteral("yyyy-MM-dd"));
    if (from.isValid() && to.isValid() && MonthBalances::kept())
        keptBalances(f, op, from, to);
    else
        seekBalances(f, op);
}

} // namespace

void collectMovementSummary(const MovementSummaryFilter& filter, const QString& operatorName) {
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_jxchz where a_name=?"), {operatorName});
    collectMovements(filter, operatorName);
    collectBalances(filter, operatorName);
    tx.commit();
}

QString movementSummarySql(const MovementSummaryFilter& filter, const QString& operatorName,
                           QVariantList& binds) {
    binds << operatorName;
    QString sql = QStringLiteral(
        "select k.*,c.gc_name,b.g_name,b.dw_name,b.gg_name,b.color_name from (select g_sn,"
        "sum(hz_kc) as gl_kc,sum(hz_kczje) as gl_kczje,sum(hz_rksl) as rksl,sum(hz_rkzje) as "
        "rkzje,sum(hz_cksl) as cksl,sum(hz_ckzje) as ckzje,sum(hz_glkc) as glkc,sum(hz_glkczje) "
        "as glkczje from jxc_jxchz where a_name=? group by g_sn) k,jxc_goods b,jxc_goodsclass c "
        "where k.g_sn=b.g_sn and b.gc_sn=c.gc_sn ");
    sql += keyFields(QStringLiteral("b."), reportGoodsKey(filter.key), binds);
    if (!filter.classSn.isEmpty()) {
        sql += QStringLiteral(" and b.gc_sn=? ");
        binds << filter.classSn;
    }
    return sql + QStringLiteral(" order by b.g_sn");
}
