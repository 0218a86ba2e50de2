#include "reports/JxchzLogic.h"

#include "dataaccess/AsideReadConnection.h"
#include "dataaccess/DataAccess.h"
#include "dataaccess/DirectStatement.h"
#include "dataaccess/LedgerMovements.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/Transaction.h"
#include "engine/QueryPeriod.h"
#include "platform/Clock.h"

#include "reports/ReportQueries.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace LedgerMovements;

// What MovementSummaryCollection::read() runs (readFigures and every function it calls, each
// said so below) may run on a thread aside: it only reads, through the connection the calling
// thread's statements run on (threadConnection), and keeps nothing of its own between calls.

const QString kDiscount = QStringLiteral("'00000000'");

// The key's conditions on the goods fields after `alias`. May run on a thread aside.
QString keyFields(const QString& alias, const QString& key, QVariantList& binds) {
    return fieldsContain(alias,
                         {QStringLiteral("g_sn"), QStringLiteral("g_jm"), QStringLiteral("g_name"),
                          QStringLiteral("gg_name")},
                         key, binds);
}

// The key and warehouse conditions on ledger rows (no alias). May run on a thread aside.
QString keyAndWarehouse(const MovementSummaryFilter& f, QVariantList& binds) {
    QString sql = keyFields(QString(), reportGoodsKey(f.key), binds);
    if (!f.warehouse.isEmpty()) {
        sql += QStringLiteral(" and ck_sn=? ");
        binds << f.warehouse;
    }
    return sql;
}

const QString kInsert = QStringLiteral(
    "insert into jxc_jxchz (g_sn,hz_kc,hz_kczje,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,hz_glkc,"
    "hz_glkczje,a_name) ");

// Each ledger row the period's movements count, with what it counts as: its goods item (g_sn)
// and the quantity and amount it brings in (rq, rz) and takes out (iq, iz), the discount item's
// by rules of its own; of the one goods item `goods` where it is given. May run on a thread
// aside.
QString movedRowsSql(const MovementSummaryFilter& f, bool wide, const QString& goods,
                     QVariantList& binds) {
    const QString received =
        QStringLiteral("case when g_sn=%1 then 0 else %2 end as rq,case when g_sn=%1 then "
                       "(case when gl_flag='cj' then gl_zje else 0 end) else %3 end as rz,")
            .arg(kDiscount, kReceivedQty, f.atCost ? kReceivedAmountAtCost : kReceivedAmount);
    const QString issued =
        QStringLiteral("case when g_sn=%1 then 0 else %2 end as iq,case when g_sn=%1 then "
                       "(case when gl_flag='xs' then gl_zje else 0 end) else %3 end as iz ")
            .arg(kDiscount, kIssuedQty, f.atCost ? kIssuedAmountAtCost : kIssuedAmount);
    // Over most of the ledger's dates its rows are read in its own order (by goods item,
    // without sorting them) rather than through an index.
    const QString flag = withoutIndex(QStringLiteral("gl_flag"), wide);
    const QString date = withoutIndex(QStringLiteral("gl_kdrq"), wide);
    binds << f.from << reportPeriodEnd(f.to);
    QString sql = QStringLiteral("select g_sn,") + received + issued +
                  QStringLiteral("from jxc_goodslist where %1 in %2 and %3>=? and %3<=? and "
                                 "(g_sn<>%4 or gl_flag in ('cj','xs')) ")
                      .arg(flag, kCountedKinds, date, kDiscount) +
                  keyAndWarehouse(f, binds);
    if (!goods.isEmpty()) {
        sql += QStringLiteral(" and g_sn=?");
        binds << goods;
    }
    return sql;
}

// What came in and went out per goods item in the period, one scratch row per goods item; of
// the one goods item `goods` where it is given.
void collectMovementRows(const MovementSummaryFilter& f, const QString& op, bool wide,
                         const QString& goods = {}) {
    QVariantList binds{op};
    const QString rows = movedRowsSql(f, wide, goods, binds);
    execSql(kInsert +
                QStringLiteral("select g_sn,0,0,sum(rq),sum(rz),sum(iq),sum(iz),0,0,? from (") +
                rows + QStringLiteral(") m group by g_sn"),
            binds);
}

// The movement rows collectMovementRows wrote (the operator's scratch rows up to `lastMoved`),
// as a part of foldFigures: g_sn, the balances' four columns empty, the movements and a mark.
QString movedPart(const QString& op, qint64 lastMoved, QVariantList& binds) {
    binds << op << lastMoved;
    return QStringLiteral("select g_sn,null,null,null,null,hz_rksl,hz_rkzje,hz_cksl,hz_ckzje,1 "
                          "from jxc_jxchz where a_name=? and id<=?");
}

// The balances' and the movement rows' parts (g_sn,ok,oz,ck,cz,rq,rz,iq,iz,m) summed into one
// scratch row per goods item: those with a balance at the period's end, and those that moved.
// The operator is the first value bound. The movement rows are then deleted, so that the
// summary's grid reads one row per goods item.
void foldFigures(const QString& parts, const QString& op, qint64 lastMoved,
                 const QVariantList& binds) {
    execSql(kInsert +
                QStringLiteral("select g_sn,coalesce(sum(ok),0),coalesce(sum(oz),0),"
                               "coalesce(sum(rq),0),coalesce(sum(rz),0),coalesce(sum(iq),0),"
                               "coalesce(sum(iz),0),coalesce(sum(ck),0),coalesce(sum(cz),0),? "
                               "from (") +
                parts + QStringLiteral(") p group by g_sn having count(ck)>0 or count(m)>0"),
            binds);
    execSql(QStringLiteral("delete from jxc_jxchz where a_name=? and id<=?"), {op, lastMoved});
}

// The id of the operator's last scratch row (0: none).
qint64 lastScratchId(const QString& op) {
    return getScalar(QStringLiteral("select coalesce(max(id),0) from jxc_jxchz where a_name=?"),
                     {op})
        .toLongLong();
}

// The goods whose balances the summary shows: under 统计本期 those collected from the
// period's rows, else every goods item of the key. May run on a thread aside.
QString balanceGoods(const MovementSummaryFilter& f, const QString& op, QVariantList& binds) {
    if (f.periodOnly) {
        binds << op;
        return QStringLiteral("select distinct g_sn from jxc_jxchz where a_name=? and g_sn<>%1")
            .arg(kDiscount);
    }
    return QStringLiteral("select g_sn from jxc_goods where g_sn<>%1 ").arg(kDiscount) +
           keyFields(QString(), reportGoodsKey(f.key), binds);
}

// The whole summary on a server as one select, one row per goods item: g_sn and its eight
// figures (opening, received, issued, closing; quantity and amount each) as the scratch table
// keeps them. The movements are summed per goods item from the period's rows; the balance of
// each goods item over the warehouses of the scope before the period and at its end is the sum
// of each warehouse's running balance at its last ledger row (latest date, then highest id),
// each balance named once in the statement, so that each is looked up once. Under 统计本期 the
// goods are those that moved in the period. Only reads: where one statement is one round trip.
// May run on a thread aside.
QString serverFiguresSql(const MovementSummaryFilter& f, bool wide, QVariantList& binds) {
    const QString kept = QStringLiteral("cast(%1 as numeric(28,6))");
    QString sql = QStringLiteral("with m as (select g_sn,") + kept.arg(QStringLiteral("sum(rq)")) +
                  QStringLiteral(" as rq,") + kept.arg(QStringLiteral("sum(rz)")) +
                  QStringLiteral(" as rz,") + kept.arg(QStringLiteral("sum(iq)")) +
                  QStringLiteral(" as iq,") + kept.arg(QStringLiteral("sum(iz)")) +
                  QStringLiteral(" as iz from (") + movedRowsSql(f, wide, {}, binds) +
                  QStringLiteral(") r group by g_sn) ");
    const QString last = QStringLiteral(
        "(select x.%1 from jxc_goodslist x where x.g_sn=g.g_sn and x.ck_sn=w.ck_sn and "
        "x.gl_kdrq%2? order by x.gl_kdrq desc,x.id desc limit 1)");
    const QString before = QStringLiteral("<");
    const QString upTo = QStringLiteral("<=");
    const QString end = reportPeriodEnd(f.to);
    binds << f.from << f.from << end << end;
    const QString goods = f.periodOnly
                              ? QStringLiteral("select g_sn from m where g_sn<>%1").arg(kDiscount)
                              : balanceGoods(f, {}, binds);
    QString warehouses = QStringLiteral("select ck_sn from jxc_ckxx");
    if (!f.warehouse.isEmpty()) {
        warehouses += QStringLiteral(" where ck_sn=?");
        binds << f.warehouse;
    }
    const QString pairs =
        QStringLiteral("select g.g_sn,") + last.arg(QStringLiteral("gl_kc"), before) +
        QStringLiteral(" as ok,") + last.arg(QStringLiteral("gl_kczje"), before) +
        QStringLiteral(" as oz,") + last.arg(QStringLiteral("gl_kc"), upTo) +
        QStringLiteral(" as ck,") + last.arg(QStringLiteral("gl_kczje"), upTo) +
        QStringLiteral(" as cz,null as rq,null as rz,null as iq,null as iz,null as m from (") +
        goods + QStringLiteral(") g,(") + warehouses + QStringLiteral(") w");
    QStringList sums;
    for (const char* figure : {"ok", "oz", "rq", "rz", "iq", "iz", "ck", "cz"})
        sums << kept.arg(QStringLiteral("coalesce(sum(%1),0)").arg(QLatin1String(figure)));
    // Those with a balance at the period's end, and those that moved.
    return sql + QStringLiteral("select g_sn,") + sums.join(QLatin1Char(',')) +
           QStringLiteral(" from (") + pairs +
           QStringLiteral(" union all select g_sn,null,null,null,null,rq,rz,iq,iz,1 from m) p "
                          "group by g_sn having count(ck)>0 or count(m)>0");
}

// The figures of each part summed per goods item on its own, joined by union all: `sum` puts
// a part's select into a statement summing it and appends the values of what it adds after
// the part. The kept figures come in goods order and are summed as they come, without being
// sorted together with the walked pairs'. May run on a thread aside.
QString summedPerPart(const QList<MonthBalances::BalancesPart>& parts, QVariantList& binds,
                      const std::function<QString(const QString&, QVariantList&)>& sum) {
    QStringList sql;
    for (const MonthBalances::BalancesPart& part : parts) {
        binds << part.binds;
        sql << sum(part.sql, binds);
    }
    return sql.join(QStringLiteral(" union all "));
}

// One goods item's figures in the summary: its balances over the warehouses of the scope before
// the period and at its end, and what came in and went out in the period.
struct GoodsFigures {
    QByteArray goods;
    double opening = 0, openingAmount = 0, received = 0, receivedAmount = 0, issued = 0,
           issuedAmount = 0, closing = 0, closingAmount = 0;
};

// A select on the working connection (on a thread aside, the one standing in for it) with its
// values bound in order: numbers as numbers, the rest as texts. May run on a thread aside.
DirectStatement& boundSelect(const QString& sql, const QVariantList& binds) {
    DirectStatement& q = DirectStatement::cached(sql);
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds.at(i);
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            q.bind(i, v.toLongLong());
            break;
        case QMetaType::Double:
            q.bind(i, v.toDouble());
            break;
        default:
            q.bind(i, v.toString());
        }
    }
    return q;
}

// The figures rows of a select of g_sn and the eight figures in the scratch table's order. May
// run on a thread aside.
std::vector<GoodsFigures> figuresRows(const QString& sql, const QVariantList& binds) {
    DirectStatement& q = boundSelect(sql, binds);
    std::vector<GoodsFigures> rows;
    while (q.next())
        rows.push_back({q.utf8(0).toByteArray(), q.real(1), q.real(2), q.real(3), q.real(4),
                        q.real(5), q.real(6), q.real(7), q.real(8)});
    return rows;
}

// The column of a select run on the working connection, as UTF-8. May run on a thread aside.
QList<QByteArray> textColumn(const QString& sql, const QVariantList& binds) {
    DirectStatement& q = boundSelect(sql, binds);
    QList<QByteArray> values;
    while (q.next())
        values << q.utf8(0).toByteArray();
    return values;
}

// A goods number as the database compares goods numbers: without case (short enough to be
// kept without an allocation). May run on a thread aside.
std::string goodsKey(QByteArrayView goods) {
    std::string key(goods.data(), size_t(goods.size()));
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return key;
}

using MovedGoods = std::unordered_map<std::string, GoodsFigures>;

// The period's movements per goods item, summed from its rows as they come, by goodsKey. May run
// on a thread aside.
MovedGoods movedPerGoods(const MovementSummaryFilter& f, bool wide) {
    QVariantList binds;
    const QString sql = movedRowsSql(f, wide, {}, binds);
    DirectStatement& rows = boundSelect(sql, binds);
    MovedGoods moved;
    // Over most of the ledger the rows come by goods item, one item's after another.
    GoodsFigures* g = nullptr;
    while (rows.next()) {
        const QByteArrayView goods = rows.utf8(0);
        if (!g || g->goods != goods) {
            g = &moved[goodsKey(goods)];
            if (g->goods.isEmpty())
                g->goods = goods.toByteArray();
        }
        g->received += rows.real(1);
        g->receivedAmount += rows.real(2);
        g->issued += rows.real(3);
        g->issuedAmount += rows.real(4);
    }
    return moved;
}

// Scratch rows of the summary's figures, many to a statement: the scratch table numbers its
// rows with a counter kept aside, read and written once per statement.
void insertFigures(const std::vector<GoodsFigures>& rows, const QByteArray& op) {
    constexpr qsizetype kRowsPerStatement = 100;
    constexpr int kValues = 10;
    const QString values = QStringLiteral("(?,?,?,?,?,?,?,?,?,?)");
    const QString many = kInsert + QStringLiteral("values ") +
                         QStringList(kRowsPerStatement, values).join(QLatin1Char(','));
    const QString one = kInsert + QStringLiteral("values ") + values;
    for (qsizetype at = 0; at < qsizetype(rows.size());) {
        const qsizetype n =
            qsizetype(rows.size()) - at >= kRowsPerStatement ? kRowsPerStatement : 1;
        DirectStatement& insert = DirectStatement::cached(n > 1 ? many : one);
        for (int i = 0; i < n; ++i, ++at) {
            const GoodsFigures& g = rows.at(size_t(at));
            const int first = i * kValues;
            insert.bindText(first, g.goods)
                .bind(first + 1, g.opening)
                .bind(first + 2, g.openingAmount)
                .bind(first + 3, g.received)
                .bind(first + 4, g.receivedAmount)
                .bind(first + 5, g.issued)
                .bind(first + 6, g.issuedAmount)
                .bind(first + 7, g.closing)
                .bind(first + 8, g.closingAmount)
                .bindText(first + 9, op);
        }
        insert.run();
    }
}

// The whole summary from the ledger, one figures row per goods item; on a server by
// serverFiguresSql. On a database file the period's movements are summed from its rows, and the
// balances that serverFiguresSql seeks read pair by pair with short statements (one statement
// seeking four figures per pair reads about twice as long): the pair's last row up to the end gives
// the closing, and the first row before the period, among the few rows back from there or sought on
// its own, the opening. Only reads. May run on a thread aside.
std::vector<GoodsFigures> readLedgerFigures(const MovementSummaryFilter& f, bool wide) {
    if (onServer(kWorkConnection)) {
        QVariantList binds;
        const QString sql = serverFiguresSql(f, wide, binds);
        std::vector<GoodsFigures> rows;
        for (const QSqlRecord& r : selectRecords(sql, binds))
            rows.push_back({r.value(0).toString().toUtf8(), r.value(1).toDouble(),
                            r.value(2).toDouble(), r.value(3).toDouble(), r.value(4).toDouble(),
                            r.value(5).toDouble(), r.value(6).toDouble(), r.value(7).toDouble(),
                            r.value(8).toDouble()});
        return rows;
    }
    // Rows back from the closing's one read before the opening is sought instead.
    constexpr int kRowsBack = 3;
    const std::string discount = "00000000";
    const QByteArray from = f.from.toUtf8();
    const QByteArray end = reportPeriodEnd(f.to).toUtf8();
    // A period that ends before it starts has rows between its end and its start.
    const bool reversed = from > end;
    MovedGoods moved = movedPerGoods(f, wide);
    QList<QByteArray> goods;
    if (f.periodOnly) {
        // In goods order, so that the pairs are read in the ledger's order.
        std::vector<const MovedGoods::value_type*> items;
        for (const MovedGoods::value_type& item : moved)
            if (item.first != discount)
                items.push_back(&item);
        std::sort(items.begin(), items.end(),
                  [](const auto* a, const auto* b) { return a->first < b->first; });
        for (const MovedGoods::value_type* item : items)
            goods << item->second.goods;
    } else {
        QVariantList goodsBinds;
        const QString goodsSql = balanceGoods(f, {}, goodsBinds);
        goods = textColumn(QStringLiteral("select g_sn from (%1) g order by g_sn").arg(goodsSql),
                           goodsBinds);
    }
    const QList<QByteArray> warehouses =
        f.warehouse.isEmpty()
            ? textColumn(QStringLiteral("select ck_sn from jxc_ckxx"), {})
            : textColumn(QStringLiteral("select ck_sn from jxc_ckxx where ck_sn=?"), {f.warehouse});
    DirectStatement& last = DirectStatement::cached(
        QStringLiteral("select gl_kc,gl_kczje,gl_kdrq<? from jxc_goodslist where g_sn=? and "
                       "ck_sn=? and gl_kdrq<=? order by gl_kdrq desc,id desc"));
    DirectStatement& before = DirectStatement::cached(
        QStringLiteral("select gl_kc,gl_kczje from jxc_goodslist where g_sn=? and ck_sn=? and "
                       "gl_kdrq<? order by gl_kdrq desc,id desc limit 1"));
    // A statement reset keeps its values: each is bound again only when it changes.
    last.bindText(0, from).bindText(3, end);
    before.bindText(2, from);
    std::vector<GoodsFigures> rows;
    for (const QByteArray& g : goods) {
        // The goods item's movements, if it has any in the period, and its balances.
        GoodsFigures b;
        const auto movedHere = moved.find(goodsKey(g));
        const bool hasMoved = movedHere != moved.end();
        if (hasMoved) {
            b = movedHere->second;
            moved.erase(movedHere);
        }
        b.goods = g;
        bool closed = false;
        last.finish();
        before.finish();
        last.bindText(1, g);
        before.bindText(0, g);
        for (const QByteArray& w : warehouses) {
            last.finish();
            last.bindText(2, w);
            // Whether the opening is read, or known to have no row.
            bool opened = !reversed;
            if (last.next()) {
                closed = true;
                b.closing += last.real(0);
                b.closingAmount += last.real(1);
                opened = false;
                for (int back = 0; !reversed && back <= kRowsBack; ++back) {
                    if (last.integer(2)) {
                        b.opening += last.real(0);
                        b.openingAmount += last.real(1);
                        opened = true;
                        break;
                    }
                    if (!last.next()) {
                        opened = true;
                        break;
                    }
                }
            }
            if (opened)
                continue;
            before.finish();
            before.bindText(1, w);
            if (before.next()) {
                b.opening += before.real(0);
                b.openingAmount += before.real(1);
            }
        }
        if (closed || hasMoved)
            rows.push_back(b);
    }
    last.finish();
    before.finish();
    // Movements of goods whose balances are not shown (the discount item's): without balances.
    for (const auto& [key, g] : moved)
        rows.push_back(g);
    return rows;
}

// The same balances as serverFiguresSql's, folded the same way with the movement rows up to
// `lastMoved`, taken from the month-end balances the database keeps and the ledger rows after
// them.
void keptBalances(const MovementSummaryFilter& f, const QString& op, const QDate& from,
                  const QDate& to, qint64 lastMoved) {
    const QDate today = Clock::today();
    QVariantList binds{op};
    // Under 统计本期 only the period's goods are sought, usually a few of them.
    MonthBalances::GoodsSelect sought;
    if (f.periodOnly)
        sought = [&f, &op](QVariantList& goodsBinds) { return balanceGoods(f, op, goodsBinds); };
    auto side = [&](const QDate& bound, const QString& columns) {
        return summedPerPart(
            MonthBalances::balancesBeforeParts(bound, today, false, sought), binds,
            [&](const QString& part, QVariantList& partBinds) {
                QString sql = QStringLiteral("select b.g_sn,") + columns +
                              QStringLiteral(
                                  ",null as rq,null as rz,null as iq,null as iz,null as m from (") +
                              part + QStringLiteral(") b where b.g_sn in (") +
                              balanceGoods(f, op, partBinds) +
                              QStringLiteral(") and b.ck_sn in (select ck_sn from jxc_ckxx)");
                if (!f.warehouse.isEmpty()) {
                    sql += QStringLiteral(" and b.ck_sn=?");
                    partBinds << f.warehouse;
                }
                return sql + QStringLiteral(" group by b.g_sn");
            });
    };
    // Each side is summed per goods item as its balances come, in goods order.
    const QString opening = side(from, QStringLiteral("sum(b.kc) as ok,sum(b.kczje) as oz,null "
                                                      "as ck,null as cz"));
    const QString closing = side(to.addDays(1), QStringLiteral("null,null,sum(b.kc),"
                                                               "sum(b.kczje)"));
    const QString parts = opening + QStringLiteral(" union all ") + closing +
                          QStringLiteral(" union all ") + movedPart(op, lastMoved, binds);
    foldFigures(parts, op, lastMoved, binds);
}

// Whether the month-end balances the database keeps give the figures at the period's two
// ends now (a database file whose months are built that far). May run on a thread aside.
bool keptAtBothEnds(const QDate& from, const QDate& to) {
    const QDate today = Clock::today();
    return from.isValid() && to.isValid() && MonthBalances::kept() &&
           MonthBalances::readyBefore(from, today) &&
           MonthBalances::readyBefore(to.addDays(1), today);
}

// The whole summary from the kept month-end figures, one figures row per goods item: the
// movements are the differences of the running totals at the period's two ends, the balances
// those at its two ends over the warehouses of the scope. The discount item's movements are
// read from its own rows. Only reads. May run on a thread aside.
std::vector<GoodsFigures> readKeptTotals(const MovementSummaryFilter& f, const QDate& from,
                                         const QDate& to) {
    QVariantList discountBinds;
    std::vector<GoodsFigures> rows =
        figuresRows(QStringLiteral("select g_sn,0,0,sum(rq),sum(rz),sum(iq),sum(iz),0,0 from (") +
                        movedRowsSql(f, false, QStringLiteral("00000000"), discountBinds) +
                        QStringLiteral(") m group by g_sn"),
                    discountBinds);
    const QDate today = Clock::today();
    QVariantList binds;
    // The pairs walked since the figures at the period's end were kept are sought in the
    // ledger at both ends, their totals counted from the period's first day: only their rows
    // of the period are read.
    const std::optional<MonthBalances::TotalsCounted> walked =
        MonthBalances::walkedCountedFrom(from, to.addDays(1), today);
    // Each side's figures per goods item, the opening's totals negated; balances count only
    // in the warehouses there are.
    const auto side = [&](const QDate& bound, bool opening) {
        const QString sign = opening ? QStringLiteral("-") : QString();
        QString sql = opening ? QStringLiteral("select g_sn,sum(case when w then kc end) as ok,"
                                               "sum(case when w then kczje end) as oz,")
                              : QStringLiteral("select g_sn,null,null,");
        // At cost the amounts are those of the returns and sales at cost.
        const QStringList totals{QStringLiteral("n"), QStringLiteral("rq"),
                                 f.atCost ? QStringLiteral("rzc") : QStringLiteral("rz"),
                                 QStringLiteral("iq"),
                                 f.atCost ? QStringLiteral("izc") : QStringLiteral("iz")};
        const QStringList names{QStringLiteral("n"), QStringLiteral("rq"), QStringLiteral("rz"),
                                QStringLiteral("iq"), QStringLiteral("iz")};
        for (int i = 0; i < totals.size(); ++i)
            sql += QStringLiteral("%1sum(%2) as %3,").arg(sign, totals.at(i), names.at(i));
        sql += opening ? QStringLiteral("null as ck,null as cz")
                       : QStringLiteral("sum(case when w then kc end),sum(case when w then "
                                        "kczje end)");
        return summedPerPart(MonthBalances::balancesBeforeParts(bound, today, true, {}, walked),
                             binds, [&](const QString& part, QVariantList& partBinds) {
                                 QString partSql =
                                     sql +
                                     QStringLiteral(" from (select b.*,b.ck_sn in (select ck_sn "
                                                    "from jxc_ckxx) as w from (") +
                                     part + QStringLiteral(") b where b.g_sn<>%1").arg(kDiscount);
                                 if (!f.warehouse.isEmpty()) {
                                     partSql += QStringLiteral(" and b.ck_sn=?");
                                     partBinds << f.warehouse;
                                 }
                                 return partSql + QStringLiteral(") group by g_sn");
                             });
    };
    const QString opening = side(from, true);
    const QString closing = side(to.addDays(1), false);
    // Differences of long running totals: rounded to the ledger's six places, and a zero
    // without its sign.
    const auto difference = [](const char* total) {
        return QStringLiteral("round(sum(%1),6)+0.0").arg(QLatin1String(total));
    };
    // Goods with rows in the period; unless 统计本期, also those with a balance at its end.
    const QString shown =
        f.periodOnly ? QStringLiteral("sum(n)>0") : QStringLiteral("sum(n)>0 or count(ck)>0");
    std::vector<GoodsFigures> kept = figuresRows(
        QStringLiteral("select g_sn,coalesce(sum(ok),0),coalesce(sum(oz),0),%1,%2,%3,%4,"
                       "coalesce(sum(ck),0),coalesce(sum(cz),0) from (")
                .arg(difference("rq"), difference("rz"), difference("iq"), difference("iz")) +
            opening + QStringLiteral(" union all ") + closing +
            QStringLiteral(") p group by g_sn having ") + shown,
        binds);
    rows.insert(rows.end(), std::make_move_iterator(kept.begin()),
                std::make_move_iterator(kept.end()));
    return rows;
}

// Whether the summary takes its movements from the kept running totals: on a database file
// whose months are built that far, for every goods item, over a period that does not end before
// it starts (which moves nothing), and where that reads fewer ledger rows than the period
// holds. May run on a thread aside.
bool fromKeptTotals(const MovementSummaryFilter& f, const QDate& from, const QDate& to) {
    return MonthBalances::kept() && reportGoodsKey(f.key).isEmpty() &&
           MonthBalances::totalsCheaper(from, to, Clock::today());
}

// Deletes the operator's scratch rows; where no other operator has any, the table is emptied
// whole, which frees its pages at once instead of deleting row by row.
void clearScratchRows(const QString& op) {
    const bool othersToo =
        getScalar(QStringLiteral("select case when exists(select 1 from jxc_jxchz where "
                                 "a_name<?) or exists(select 1 from jxc_jxchz where a_name>?) "
                                 "then 1 else 0 end"),
                  {op, op}) == u"1";
    if (othersToo)
        execSql(QStringLiteral("delete from jxc_jxchz where a_name=?"), {op});
    else
        execSql(QStringLiteral("delete from jxc_jxchz"));
}

// Whether readFigures reads the summary's figures whole before any is written.
bool readsWhole(const MovementSummaryFilter& f, const QDate& from, const QDate& to) {
    return fromKeptTotals(f, from, to) || !keptAtBothEnds(from, to);
}

// The figures of the summary where they are read whole before any is written: from the kept
// running totals, or from the ledger alone (where the month-end figures it would take are not
// kept: yet, on a database file; never, on a server). None where the kept balances are folded
// with the period's movement rows in the scratch table itself. Only reads. May run on a thread
// aside.
std::optional<std::vector<GoodsFigures>> readFigures(const MovementSummaryFilter& f, bool wide,
                                                     const QDate& from, const QDate& to) {
    if (fromKeptTotals(f, from, to))
        return readKeptTotals(f, from, to);
    if (!keptAtBothEnds(from, to))
        return readLedgerFigures(f, wide);
    return std::nullopt;
}

// A filter's day as a date. May run on a thread aside.
QDate filterDate(const QString& day) {
    return QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
}

} // namespace

struct MovementSummaryCollection::Figures {
    std::vector<GoodsFigures> rows;
};

MovementSummaryCollection::MovementSummaryCollection(const MovementSummaryFilter& filter,
                                                     const QString& operatorName)
    : m_filter(filter), m_operator(operatorName),
      m_wide(ledgerPeriodIsWide(filter.from, filter.to)) {
    const QDate from = filterDate(filter.from);
    const QDate to = filterDate(filter.to);
    m_readsAside = readsWhole(filter, from, to);
}

MovementSummaryCollection::~MovementSummaryCollection() = default;

void MovementSummaryCollection::read() {
    if (!m_readsAside)
        return;
    // The figures are read in a snapshot first, so that other operators may save while the
    // ledger or the kept figures are read (seconds over a long period from the ledger), and
    // only written under the write lock.
    const ReadSnapshot snapshot;
    if (std::optional<std::vector<GoodsFigures>> rows =
            readFigures(m_filter, m_wide, filterDate(m_filter.from), filterDate(m_filter.to)))
        m_read = std::make_unique<Figures>(Figures{std::move(*rows)});
}

void MovementSummaryCollection::write() {
    const MovementSummaryFilter& filter = m_filter;
    const QString& operatorName = m_operator;
    const QDate from = filterDate(filter.from);
    const QDate to = filterDate(filter.to);
    // Years of ledger rows may be read under it; only the scratch rows are written.
    Transaction tx(kWorkConnection, Transaction::Cache::Reading);
    clearScratchRows(operatorName);
    std::optional<std::vector<GoodsFigures>> rows;
    if (m_read)
        rows = std::move(m_read->rows);
    else // read now: the kept figures the decision took may have changed since
        rows = readFigures(filter, m_wide, from, to);
    if (rows) {
        insertFigures(*rows, operatorName.toUtf8());
    } else {
        collectMovementRows(filter, operatorName, m_wide);
        keptBalances(filter, operatorName, from, to, lastScratchId(operatorName));
    }
    tx.commit();
    m_read.reset();
}

void collectMovementSummary(const MovementSummaryFilter& filter, const QString& operatorName) {
    MovementSummaryCollection collection(filter, operatorName);
    collection.read();
    collection.write();
}

QString movementSummarySql(const MovementSummaryFilter& filter, const QString& operatorName,
                           QVariantList& binds) {
    // At cost the stock's value is carried from the opening to the closing by what came in and
    // went out, but for what the period's rows revalued on purpose (re-costing's rules: stock
    // brought back through zero at the row's price, a re-averaging row leaving no stock, a
    // return's remainder held within its prices, sales at a fixed cost): shown beside the
    // closing, so that each row adds up to the cent. The discount item holds no stock and
    // has no cost: it is left out at cost.
    const QString revaluation =
        filter.atCost ? QStringLiteral("jround(k.hz_glkczje-(k.hz_kczje+k.hz_rkzje-k.hz_ckzje),6)"
                                       "+0.0")
                      : QStringLiteral("null");
    binds << operatorName;
    // One scratch row per goods item, read in the order of the scratch table's index.
    QString sql =
        QStringLiteral(
            "select k.g_sn,k.hz_kc as gl_kc,k.hz_kczje as gl_kczje,k.hz_rksl as rksl,k.hz_rkzje as "
            "rkzje,k.hz_cksl as cksl,k.hz_ckzje as ckzje,k.hz_glkc as glkc,k.hz_glkczje as "
            "glkczje,%1 as cgje,c.gc_name,b.g_name,b.dw_name,b.gg_name,b.color_name from "
            "jxc_jxchz k,jxc_goods b,jxc_goodsclass c where k.a_name=? and k.g_sn=b.g_sn and "
            "b.gc_sn=c.gc_sn ")
            .arg(revaluation);
    if (filter.atCost)
        sql += QStringLiteral("and k.g_sn<>%1 ").arg(kDiscount);
    sql += keyFields(QStringLiteral("b."), reportGoodsKey(filter.key), binds);
    if (!filter.classSn.isEmpty()) {
        sql += QStringLiteral(" and b.gc_sn=? ");
        binds << filter.classSn;
    }
    return sql + QStringLiteral(" order by k.g_sn");
}
