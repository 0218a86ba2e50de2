#include "reports/JxcmxLogic.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/LedgerTypes.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/SqlDialect.h"
#include "platform/Clock.h"
#include "reports/ReportQueries.h"

#include <QSqlRecord>
#include <vector>

namespace {

using LedgerTypes::DetailCost;
using LedgerTypes::Side;

// The helpers up to rowColumns only make text, from the fixed table of ledger types
// (movementKinds is made once, on first use, as function-local statics are: safely from any
// thread): each may run on a thread aside, where movementDetailTotals runs them.

// The discount item: it holds no stock and has no cost, so the detail at cost leaves it out.
const QString kDiscountGoods = QStringLiteral("'00000000'");

// One way the detail shows ledger rows: the condition on the row and how it shows it (the
// faces of a type the detail shows alike taken together).
struct MovementKind {
    QString condition;
    LedgerTypes::Detail detail;
};

bool sameDetail(const LedgerTypes::Detail& a, const LedgerTypes::Detail& b) {
    return QByteArrayView(a.label) == QByteArrayView(b.label) && a.side == b.side &&
           a.negated == b.negated && a.atCost == b.atCost;
}

// The faces of the ledger types the detail shows, in the table's order.
const std::vector<MovementKind>& movementKinds() {
    static const std::vector<MovementKind> kinds = [] {
        std::vector<MovementKind> out;
        const auto all = LedgerTypes::faces();
        for (std::size_t i = 0; i < all.size(); ++i) {
            const LedgerTypes::Face& f = all[i];
            if (f.detail.label == nullptr)
                continue;
            std::uint8_t signs = f.signs;
            for (; i + 1 < all.size() && qstrcmp(all[i + 1].flag, f.flag) == 0 &&
                   sameDetail(all[i + 1].detail, f.detail);
                 ++i)
                signs |= all[i + 1].signs;
            const QString sign = LedgerTypes::signCondition(signs);
            out.push_back({QStringLiteral("gl_flag='%1'").arg(QLatin1String(f.flag)) +
                               (sign.isEmpty() ? QString() : QStringLiteral(" and ") + sign),
                           f.detail});
        }
        return out;
    }();
    return kinds;
}

// "case when <kind> then <its term> ... end"; a row of no kind gives null.
template <typename F> QString perKind(F term) {
    QString sql = QStringLiteral("case");
    for (const MovementKind& k : movementKinds())
        sql += QStringLiteral(" when (") + k.condition + QStringLiteral(") then ") + term(k.detail);
    return sql + QStringLiteral(" end");
}

enum class Figure { Price, Qty, Amount };

// The amount a row of the kind shows on its side.
QString amountOf(const LedgerTypes::Detail& k, bool atCost) {
    const DetailCost cost = atCost ? k.atCost : DetailCost::Amount;
    if (cost == DetailCost::Cost)
        return QStringLiteral("gl_zcb");
    if (cost == DetailCost::AbsCost)
        return QStringLiteral("abs(gl_zcb)");
    return k.negated ? QStringLiteral("-1*gl_zje") : QStringLiteral("gl_zje");
}

// A side's unit price, quantity or amount: 0 on the other side.
QString sideTerm(Side side, Figure figure, bool atCost) {
    return perKind([&](const LedgerTypes::Detail& k) -> QString {
        if (k.side != side)
            return QStringLiteral("0");
        const DetailCost cost = atCost ? k.atCost : DetailCost::Amount;
        switch (figure) {
        case Figure::Price:
            return cost == DetailCost::Amount ? QStringLiteral("gl_dj") : QStringLiteral("gl_cbj");
        case Figure::Qty:
            return k.negated ? QStringLiteral("-1*gl_sl") : QStringLiteral("gl_sl");
        case Figure::Amount:
            return amountOf(k, atCost);
        }
        return QStringLiteral("0");
    });
}

// At cost, what the row revalued beside what it booked (re-costing's rules; all that a row
// shown on neither side changed, the average-cost edit's), so that
// gl_sqje + rkje - ckje + cgje = gl_kczje: null where it revalued nothing.
QString revaluationTerm() {
    return perKind([](const LedgerTypes::Detail& k) {
        if (k.side == Side::Neither)
            return QStringLiteral("nullif(jround(gl_kczje-gl_sqje,6),0)+0.0");
        const QString booked = k.side == Side::Out ? QStringLiteral("+") : QStringLiteral("-");
        return QStringLiteral("nullif(jround(gl_kczje-gl_sqje%1(%2),6),0)+0.0")
            .arg(booked, amountOf(k, true));
    });
}

QString typeText() {
    return perKind([](const LedgerTypes::Detail& k) {
        return QStringLiteral("'%1'").arg(QString::fromUtf8(k.label));
    });
}

// The goods the filter keeps, as conditions on goods n of class m ("and ..." each).
QString goodsConditions(const MovementDetailFilter& f, QVariantList& binds) {
    QString sql;
    const QString key = reportGoodsKey(f.key);
    if (!key.isEmpty()) {
        if (f.exact) {
            sql += QStringLiteral("and (n.g_sn=? or n.g_jm=? or n.g_name=? or n.gg_name=?) ");
            binds << key << key << key << key;
        } else {
            sql += fieldsContain(QStringLiteral("n."),
                                 {QStringLiteral("g_sn"), QStringLiteral("g_jm"),
                                  QStringLiteral("g_name"), QStringLiteral("gg_name")},
                                 key, binds);
        }
    }
    if (!f.classSn.isEmpty()) {
        sql += QStringLiteral("and m.gc_sn=? ");
        binds << f.classSn;
    }
    if (f.atCost)
        sql += QStringLiteral("and n.g_sn<>%1 ").arg(kDiscountGoods);
    return sql;
}

const QString kGoods = QStringLiteral("select m.gc_name,n.g_sn,n.dw_name,n.gg_name,n.color_name "
                                      "from jxc_goodsclass m,jxc_goods n where m.gc_sn=n.gc_sn ");

// The row's own columns (each after `prefix`), its type text and its inbound and outbound
// figures.
QString rowColumns(const QString& prefix, bool atCost) {
    QString sql;
    for (const char* column :
         {"id", "gl_flag", "gl_djh", "gl_kdrq", "g_sn", "g_name", "gl_kc", "gl_pjjj", "gl_kczje",
          "gl_checker", "gl_chkrq", "gl_sqsl", "gl_sqje", "a_name", "ghs_name", "ck_name", "t_ph"})
        sql += prefix + QLatin1String(column) + QLatin1Char(',');
    return sql + typeText() + QStringLiteral(" as dnote,") +
           sideTerm(Side::In, Figure::Price, atCost) + QStringLiteral(" as rkdj,") +
           sideTerm(Side::In, Figure::Qty, atCost) + QStringLiteral(" as rksl,") +
           sideTerm(Side::In, Figure::Amount, atCost) + QStringLiteral(" as rkje,") +
           sideTerm(Side::Out, Figure::Price, atCost) + QStringLiteral(" as ckdj,") +
           sideTerm(Side::Out, Figure::Qty, atCost) + QStringLiteral(" as cksl,") +
           sideTerm(Side::Out, Figure::Amount, atCost) + QStringLiteral(" as ckje,") +
           (atCost ? revaluationTerm() : QStringLiteral("null")) + QStringLiteral(" as cgje");
}

// The period's rows (alias c) of the goods a kept, every one read; `named` keeps only rows
// that carry a goods name. `ledger` names the table as the statement reads it.
QString everyRowSql(const MovementDetailFilter& f, QVariantList& binds, const QString& named,
                    const QString& ledger = QStringLiteral("jxc_goodslist")) {
    QString goods = kGoods + goodsConditions(f, binds);
    QString rows = QStringLiteral("select ") + rowColumns({}, f.atCost) + QStringLiteral(" from ") +
                   ledger + QStringLiteral(" where gl_kdrq>=? and gl_kdrq<=? ");
    binds << f.from << reportPeriodEnd(f.to);
    if (!f.warehouse.isEmpty()) {
        rows += QStringLiteral("and ck_sn=? ");
        binds << f.warehouse;
    }
    rows += named;
    return QStringLiteral("select a.gc_name,a.dw_name,a.gg_name,a.color_name,c.* from (") + goods +
           QStringLiteral(") a inner join (") + rows + QStringLiteral(") c on a.g_sn=c.g_sn ");
}

// The warehouses' numbers grouped by name, in the order of their names: the chosen one
// alone, or every listed warehouse (a number listed twice under its first name only).
QList<QStringList> warehousesByName(const QString& chosen) {
    if (!chosen.isEmpty())
        return {{chosen}};
    QList<QStringList> groups;
    QString lastName;
    QStringList seen;
    for (const QSqlRecord& r : selectRecords(QStringLiteral(
             "select ck_name,ck_sn from jxc_ckxx order by ck_name collate nocase,ck_sn"))) {
        const QString name = r.value(0).toString();
        const QString sn = r.value(1).toString();
        if (seen.contains(sn))
            continue;
        seen << sn;
        if (groups.isEmpty() || QString::compare(name, lastName, Qt::CaseInsensitive) != 0)
            groups.append(QStringList());
        groups.last() << sn;
        lastName = name;
    }
    return groups;
}

} // namespace

QString movementDetailSql(const MovementDetailFilter& f, QVariantList& binds) {
    if (onServer(kWorkConnection))
        return everyRowSql(f, binds, {}) +
               QStringLiteral("where c.g_name is not null and c.dnote is not null order by "
                              "c.ck_name,c.g_sn,c.gl_kdrq,c.id");
    // The keys of each warehouse, by warehouse name, each in goods order from the goods'
    // numbers and the ledger's own order (so that no list of the period is sorted whole),
    // after those of a warehouse no longer listed. The warehouse's name is its own, not the
    // name the row carries.
    const bool someGoods = !reportGoodsKey(f.key).isEmpty() || !f.classSn.isEmpty();
    const auto goodsKept = [&](const QString& column) {
        return someGoods ? QStringLiteral("and %1 in (select g_sn from (").arg(column) + kGoods +
                               goodsConditions(f, binds) + QStringLiteral(")) ")
                         : QString();
    };
    QStringList keys;
    if (f.warehouse.isEmpty()) {
        binds << f.from << reportPeriodEnd(f.to);
        keys << QStringLiteral("from jxc_goodslist k where k.gl_kdrq>=? and k.gl_kdrq<=? and "
                               "k.ck_sn not in (select w.ck_sn from jxc_ckxx w) ") +
                    goodsKept(QStringLiteral("k.g_sn")) +
                    QStringLiteral("order by k.g_sn,k.gl_kdrq,k.id");
    }
    for (const QStringList& warehouses : warehousesByName(f.warehouse)) {
        binds += QVariantList(warehouses.cbegin(), warehouses.cend());
        binds << f.from << reportPeriodEnd(f.to);
        keys << QStringLiteral("from jxc_goods g cross join jxc_goodslist k on k.g_sn=g.g_sn "
                               "and k.ck_sn in (%1) where k.gl_kdrq>=? and k.gl_kdrq<=? ")
                        .arg(QStringList(warehouses.size(), QStringLiteral("?"))
                                 .join(QLatin1Char(','))) +
                    goodsKept(QStringLiteral("g.g_sn")) +
                    QStringLiteral("order by g.g_sn,k.gl_kdrq,k.id");
    }
    return ledgerRowsInKeyOrder(
        keys,
        QStringLiteral("a.gc_name,a.dw_name,a.gg_name,a.color_name,") +
            rowColumns(QStringLiteral("c."), f.atCost),
        QStringLiteral("c"),
        QStringLiteral("cross join (") + kGoods +
            QStringLiteral(") a on a.g_sn=c.g_sn where c.g_name is not null and ") + typeText() +
            QStringLiteral(" is not null") +
            (f.atCost ? QStringLiteral(" and c.g_sn<>%1").arg(kDiscountGoods) : QString()));
}

QString movementDetailCountingSql(const MovementDetailFilter& f, QVariantList& binds) {
    if (onServer(kWorkConnection))
        return {};
    // The same rows unordered; the rows without a goods name are found by the index that holds
    // only them, so that the count and the totals come from the kinds' index without reading
    // the rows (unless at cost, whose figures only the rows hold). The kinds' index is named:
    // left to itself SQLite took the date index and sought every row of the period in the
    // ledger, a page each (all time took 10 s instead of 1.5 s).
    const QString sql = everyRowSql(
        f, binds,
        QStringLiteral("and id not in (select x.id from jxc_goodslist x where x.g_name is null "
                       "and x.gl_kdrq>=? and x.gl_kdrq<=?)"),
        QStringLiteral("jxc_goodslist indexed by ix_jxc_goodslist_4"));
    binds << f.from << reportPeriodEnd(f.to);
    return sql + QStringLiteral("where c.dnote is not null");
}

std::optional<MovementDetailTotals> movementDetailTotals(const MovementDetailFilter& f) {
    const QDate from = QDate::fromString(f.from, QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(f.to, QStringLiteral("yyyy-MM-dd"));
    const QDate today = Clock::today();
    if (!MonthBalances::kept() || !MonthBalances::totalsCheaper(from, to, today))
        return std::nullopt;
    // The goods of the filter, as the rows' join with the goods and their classes keeps them.
    const auto goods = [&f](QVariantList& binds) {
        return QStringLiteral("select n.g_sn from jxc_goodsclass m,jxc_goods n where "
                              "m.gc_sn=n.gc_sn ") +
               goodsConditions(f, binds);
    };
    const QString& discount = kDiscountGoods;
    // Every pair's totals at the period's end less those at its start; the discount item's
    // (no walk passes its rows) left out. A pair walked since the figures at the end were kept
    // is sought in the ledger at both ends, with only its rows of the period counted.
    const std::optional<MonthBalances::TotalsCounted> walked =
        MonthBalances::walkedCountedFrom(from, to.addDays(1), today);
    QVariantList binds;
    QString sql = QStringLiteral("select round(total(n),6),round(total(rq),6),round(total(%1),6),"
                                 "round(total(iq),6),round(total(%2),6),total(an),"
                                 "round(total(kczje)-total(rzc)+total(izc),6) from (select "
                                 "g_sn,ck_sn,n,rq,rz,iq,iz,rzc,izc,an,kczje from (")
                      .arg(f.atCost ? QStringLiteral("rzc") : QStringLiteral("rz"),
                           f.atCost ? QStringLiteral("izc") : QStringLiteral("iz"));
    sql += MonthBalances::balancesBeforeSql(to.addDays(1), today, binds, true, {}, walked);
    sql += QStringLiteral(
        ") union all select g_sn,ck_sn,-n,-rq,-rz,-iq,-iz,-rzc,-izc,-an,-kczje from (");
    sql += MonthBalances::balancesBeforeSql(from, today, binds, true, {}, walked);
    sql += QStringLiteral(")) t where g_sn<>%1 and g_sn in (").arg(discount) + goods(binds) +
           QLatin1Char(')');
    if (!f.warehouse.isEmpty()) {
        sql += QStringLiteral(" and ck_sn=?");
        binds << f.warehouse;
    }
    const QList<QSqlRecord> kept = selectRecords(sql, binds);
    if (kept.isEmpty() || kept.first().value(5).toDouble() != 0)
        return std::nullopt; // a row of the scope is counted otherwise: the rows are counted
    // The discount item's rows, read as the detail reads them.
    QVariantList rowBinds{f.from, reportPeriodEnd(f.to)};
    QString rows = QStringLiteral("select ") + rowColumns({}, f.atCost) +
                   QStringLiteral(" from jxc_goodslist where g_sn=%1 and +gl_kdrq>=? and "
                                  "+gl_kdrq<=? and g_name is not null")
                       .arg(discount);
    if (!f.warehouse.isEmpty()) {
        rows += QStringLiteral(" and ck_sn=?");
        rowBinds << f.warehouse;
    }
    rows =
        QStringLiteral("select count(*),total(rksl),total(rkje),total(cksl),total(ckje) from (") +
        rows + QStringLiteral(") c where c.dnote is not null and %1 in (").arg(discount) +
        goods(rowBinds) + QLatin1Char(')');
    const QList<QSqlRecord> own = selectRecords(rows, rowBinds);
    const QSqlRecord& k = kept.first();
    MovementDetailTotals totals;
    totals.rows = qRound64(k.value(0).toDouble()) + own.first().value(0).toLongLong();
    totals.inQty = k.value(1).toDouble() + own.first().value(1).toDouble();
    totals.inAmount = k.value(2).toDouble() + own.first().value(2).toDouble();
    totals.outQty = k.value(3).toDouble() + own.first().value(3).toDouble();
    totals.outAmount = k.value(4).toDouble() + own.first().value(4).toDouble();
    // At cost what the rows revalued: each pair's value moved over the period less what its
    // rows booked (the value each row starts from is the one the row before it left).
    if (f.atCost)
        totals.revaluation = k.value(6).toDouble() + 0.0;
    return totals;
}
