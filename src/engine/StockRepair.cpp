#include "engine/StockRepair.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/DirectStatement.h"
#include "dataaccess/LedgerTypes.h"
#include "dataaccess/LongWork.h"
#include "dataaccess/MonthBalances.h"
#include "dataaccess/SqlDialect.h"
#include "dataaccess/Transaction.h"
#include "engine/Globals.h"
#include "engine/GoodsRanges.h"
#include "engine/Parameters.h"
#include "engine/PostingSupport.h"
#include "engine/Prices.h"
#include "engine/Recost.h"
#include "engine/SettledPeriod.h"
#include "engine/StockQuantities.h"
#include "engine/TextUtils.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Numeric.h"

#include <QSet>
#include <QSqlRecord>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// About how many goods and warehouse pairs the recompute reads at a time.
constexpr int kPairsPerBatch = 2000;

bool oneWarehouse(const QString& warehouse) {
    return !warehouse.isEmpty() && warehouse != kAllWarehousesKey;
}

int valueDecimals() {
    return toBool(paraRoundTotals) ? paraTotalDecimals.toInt() : amountDecimals;
}

// The records of a statement over every goods item (`sql` holds %1 where a condition on the goods
// number `column` may stand, its values bound after `binds`). On a file it is one statement,
// whose steps beat; on a server a statement has no beat inside it, and one over the whole
// ledger held the window while the server worked: there it runs a range of goods at a time,
// with a beat between.
QList<QSqlRecord> selectOverGoods(const QString& sql, const QVariantList& binds,
                                  const QString& column) {
    if (!onServer(kWorkConnection))
        return selectRecords(sql.arg(QStringLiteral("1=1")), binds);
    QList<QSqlRecord> out;
    for (const GoodsRange& range : goodsRanges()) {
        QVariantList rangeBinds = binds;
        const QString condition = range.where(rangeBinds, column);
        out += selectRecords(sql.arg(condition), rangeBinds);
        LongWork::beat();
    }
    return out;
}

// A goods item and a warehouse to walk. Tens of thousands of them are held through a walk of
// every pair: as two texts each, not as the records a select hands out (several hundred bytes
// each, tens of megabytes over every pair).
struct WalkedPair {
    QString goods;
    QString warehouse;
};

// The pairs of records of g_sn and ck_sn.
std::vector<WalkedPair> pairsOf(const QList<QSqlRecord>& records) {
    std::vector<WalkedPair> pairs;
    pairs.reserve(size_t(records.size()));
    for (const QSqlRecord& r : records)
        pairs.push_back({r.value(0).toString(), r.value(1).toString()});
    return pairs;
}

// Orders goods and warehouse pairs as the ledger's columns (compared without regard to ASCII
// case) order them. Sorted here rather than by the statement: the statement's sort of tens of
// thousands of pairs is one step of it that no beat reaches, and held the window for a second.
void sortPairs(std::vector<WalkedPair>& pairs) {
    const auto folded = [](const QString& v) {
        QByteArray b = v.toUtf8();
        for (char& c : b)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return b;
    };
    std::vector<std::tuple<QByteArray, QByteArray, size_t>> keyed;
    keyed.reserve(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
        keyed.emplace_back(folded(pairs[i].goods), folded(pairs[i].warehouse), i);
    LongWork::beat();
    std::sort(keyed.begin(), keyed.end());
    LongWork::beat();
    std::vector<WalkedPair> sorted;
    sorted.reserve(pairs.size());
    for (const auto& k : keyed)
        sorted.push_back(std::move(pairs[std::get<2>(k)]));
    pairs = std::move(sorted);
}

// Walks every pair, the warehouses of one goods item together (pairs ordered by goods), so that
// a warehouse a transfer reaches is walked once with the value it receives; tells the progress
// after each goods item.
int walkPairs(const std::vector<WalkedPair>& pairs, const QString& fromDate,
              const WalkOptions& options, const RepairProgress& progress) {
    const int total = int(pairs.size());
    if (progress)
        progress(0, total);
    for (int i = 0; i < total;) {
        const QString& goods = pairs[size_t(i)].goods;
        QList<QPair<QString, QString>> starts;
        for (; i < total && pairs[size_t(i)].goods == goods; ++i)
            starts.append({pairs[size_t(i)].warehouse, fromDate});
        walkGoodsPairs(goods, starts, options);
        if (progress)
            progress(i, total);
    }
    return total;
}

// The walk of a pair from a row a tool wrote.
void walkFromToolRow(const QString& goods, const QString& warehouse, const QString& date) {
    WalkOptions options;
    options.ledgerChanged = true;
    walkGoodsLedger(goods, warehouse, date, options);
}

// A pair with ledger rows takes a new average for the stock as it stands today: a row of its own
// that moves no quantity and sets the stock at its place to the average (its unit price; the
// walk writes the value that changed as its amount, engine/CostEdits.h), dated today
// (appendedRowDate); rows dated later follow it. Answers whether the pair has ledger rows.
bool appendCostEdit(const QString& goods, const QString& warehouse, double average) {
    const QList<QSqlRecord> goodsRow = selectRecords(
        QStringLiteral("select g_name,g_jm,dw_name,gg_name,color_name from jxc_goods where g_sn=?"),
        {goods});
    if (goodsRow.isEmpty())
        return false;
    if (getScalar(QStringLiteral("select count(*) from (select id from jxc_goodslist where "
                                 "g_sn=? and ck_sn=? limit 1) r"),
                  {goods, warehouse})
            .toInt() == 0)
        return false;
    const QString date = appendedRowDate();
    const QSqlRecord& g = goodsRow.first();
    execSql(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,"
                           "dw_name,gl_dj,gl_sl,gl_zje,gl_lr,u_name,a_name,ck_sn,ck_name,ghs_sn,"
                           "ghs_name,gg_name,color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_sqsl,gl_sqje,"
                           "gl_pjjj,gl_kc,gl_kczje,gl_checker,gl_chkrq,gl_note,gl_dzl,gl_djh2) "
                           "select ?,'',?,?,?,?,?,?,0,0,0,'',?,ck_sn,ck_name,'',?,?,?,0,'',0,0,0,"
                           "?,0,0,?,?,?,1,'' from jxc_ckxx where ck_sn=?"),
            {LedgerTypes::ledgerFlagToWrite(QStringLiteral("tj")), date, goods, g.value(0),
             g.value(1), g.value(2), average, operatorName, QString::fromUtf8(kCostEditName),
             g.value(3), g.value(4), average, operatorName, todayText(),
             QString::fromUtf8(kCostEditName), warehouse});
    walkFromToolRow(goods, warehouse, date);
    return true;
}

} // namespace

double ledgerStockValue(const QString& warehouse) {
    const bool one = oneWarehouse(warehouse);
    // Each pair's last row, sought by the ledger's key: the pairs come in key order without a
    // sort of the rows (a window over the whole ledger sorted every row in memory and on disk).
    return getScalar(
               QStringLiteral("select coalesce(sum(v),0) from (select (select y.gl_kczje from "
                              "jxc_goodslist y where y.g_sn=p.g_sn and y.ck_sn=p.ck_sn order by "
                              "y.gl_kdrq desc,y.id desc limit 1) as v from (select g_sn,ck_sn "
                              "from jxc_goodslist where g_sn<>'00000000'") +
                   (one ? QStringLiteral(" and ck_sn=?") : QString()) +
                   QStringLiteral(" group by g_sn,ck_sn) p) lastrows"),
               one ? QVariantList{warehouse} : QVariantList{})
        .toDouble();
}

QString stockValueChangeNote(double before, double after) {
    const double from = roundTo(before, amountDecimals), to = roundTo(after, amountDecimals);
    if (from == to)
        return {};
    return QStringLiteral("\r\n\r\n库存金额由%1元变为%2元。")
        .arg(QString::number(from, 'f', amountDecimals), QString::number(to, 'f', amountDecimals));
}

int recomputeStockLedger(const QString& fromDate, const QString& warehouse,
                         const RepairProgress& progress) {
    Transaction tx;
    MonthBalances::forgetFrom({});
    // Quantities left with binary crumbs (0.3 - 0.1 - 0.2 stored as -2.78e-17) are stored
    // without them first, so that the walks and the totals start from them; a quantity of more
    // places than the set keeps now, written when it kept more, stays as written.
    clearQuantityCrumbs();
    const bool one = oneWarehouse(warehouse);
    const QString synced = QStringLiteral("(ghs_name='期初结转' or ghs_name='库存同步') and "
                                          "gl_flag='qc'");
    // The pairs of other warehouses that lose such rows are not walked: their stock rows take
    // the value their ledger holds afterwards.
    const QList<QSqlRecord> unwalked =
        one ? selectRecords(QStringLiteral("select distinct g_sn,ck_sn from jxc_goodslist where ") +
                                synced + QStringLiteral(" and ck_sn<>?"),
                            {warehouse})
            : QList<QSqlRecord>{};
    execSql(QStringLiteral("delete from jxc_goodslist where ") + synced);
    for (const QSqlRecord& pair : unwalked)
        keepStockValueFromLedger(pair.value(0).toString(), pair.value(1).toString());

    execSql(QStringLiteral("delete from jxc_kcsp where id not in (select min(id) from jxc_kcsp "
                           "group by g_sn,ck_sn)") +
                (one ? QStringLiteral(" and ck_sn=?") : QString()),
            one ? QVariantList{warehouse} : QVariantList{});

    WalkOptions options;
    options.keepCostWithoutRows = true;
    const QString inScope = one ? QStringLiteral(" and ck_sn=?") : QString();
    const auto bindScope = [&](DirectStatement& q, int at) -> DirectStatement& {
        if (one)
            q.bind(at, warehouse);
        return q;
    };
    DirectStatement& counted = DirectStatement::cached(
        QStringLiteral("select count(*) from jxc_kcsp where g_sn<>'00000000'") + inScope);
    const int inAll = bindScope(counted, 0).next() ? int(counted.integer(0)) : 0;
    counted.finish();
    if (progress)
        progress(0, inAll);
    // The pairs are read a few thousand at a time, whole goods items in the order of g_sn and
    // ck_sn, each goods item's walked and its average refreshed before the next are read: the
    // tens of thousands of a large set are never held at once while the walk and the month-end
    // build after it fill their caches.
    int walked = 0;
    QString after = QStringLiteral(""); // the last goods item of the batch before
    while (true) {
        DirectStatement& last = DirectStatement::cached(
            QStringLiteral("select max(g_sn) from (select g_sn from jxc_kcsp where "
                           "g_sn<>'00000000' and g_sn>?") +
            inScope + QStringLiteral(" order by g_sn limit ?) batch"));
        last.bind(0, after);
        bindScope(last, 1).bind(one ? 2 : 1, kPairsPerBatch);
        const QString through = last.next() && !last.isNull(0) ? last.text(0) : QString();
        last.finish();
        if (through.isEmpty())
            break;
        std::vector<WalkedPair> pairs;
        DirectStatement& q = DirectStatement::cached(
            QStringLiteral("select g_sn,ck_sn from jxc_kcsp where g_sn<>'00000000' and g_sn>? "
                           "and g_sn<=?") +
            inScope + QStringLiteral(" order by g_sn,ck_sn"));
        q.bind(0, after).bind(1, through);
        bindScope(q, 2);
        while (q.next())
            pairs.push_back({q.text(0), q.text(1)});
        walkPairs(pairs, fromDate, options, [&](int done, int) {
            if (progress && done > 0)
                progress(walked + done, inAll);
        });
        walked += int(pairs.size());
        after = through;
    }

    // Goods totals and quantities sold, for every goods item whatever the scope, without the
    // crumbs of their sums.
    const QString total =
        QStringLiteral("coalesce((select jround(sum(b.kc_sl),?) from jxc_kcsp b where "
                       "b.g_sn=jxc_goods.g_sn),0)");
    const QString sold = QStringLiteral("(select jround(sum(x.gl_sl),?) from jxc_goodslist x where "
                                        "x.g_sn=jxc_kcsp.g_sn and x.ck_sn=jxc_kcsp.ck_sn and "
                                        "(x.gl_flag='xs' or x.gl_flag='xt'))");
    // A range of goods at a time, so that no statement runs long.
    for (const GoodsRange& range : goodsRanges()) {
        QVariantList totalBinds{kStoredDecimals, kStoredDecimals, kStoredDecimals};
        execSql(QStringLiteral("update jxc_goods set g_kc=%1 where coalesce(jround(g_kc,?),0)<>%1 "
                               "and %2")
                    .arg(total, range.where(totalBinds, QStringLiteral("jxc_goods.g_sn"))),
                totalBinds);
        QVariantList soldBinds{kStoredDecimals, kStoredDecimals, kStoredDecimals, kStoredDecimals};
        execSql(QStringLiteral("update jxc_kcsp set kc_xssl=%1 where %1 is not null and "
                               "coalesce(jround(kc_xssl,?),0)<>%1 and %2")
                    .arg(sold, range.where(soldBinds, QStringLiteral("jxc_kcsp.g_sn"))),
                soldBinds);
        LongWork::beat();
    }
    // The kept months were forgotten above: the reports find them built again.
    MonthBalances::buildRecent(Clock::today());
    tx.commit();
    return walked;
}

QString stockCheckSql(const QString& warehouse, const QString& key, QVariantList& binds,
                      const QString& goodsCondition) {
    // A column of the stock row's pair's last ledger row.
    const auto last = [](const char* column) {
        return QStringLiteral("(select x.%1 from jxc_goodslist x where x.g_sn=b.g_sn and "
                              "x.ck_sn=b.ck_sn order by x.gl_kdrq desc,x.id desc limit 1)")
            .arg(QLatin1String(column));
    };
    // The stock rows come by goods number and warehouse (the joins are written as cross joins,
    // which keep that order), so that their pairs' last ledger rows are sought in the ledger's
    // own order; each is compared as it is found, and only a listed row reads its columns.
    QString sql =
        QStringLiteral(
            "select a.g_sn,a.g_name,a.g_jm,a.dw_name,a.gg_name,a.color_name,b.ck_sn,%1 as ck_name,"
            "a.g_pjjj,b.kc_sl,%2 as gl_kc,%3 as gl_kczje from jxc_goods a cross join jxc_kcsp b "
            "where b.g_sn=a.g_sn and a.g_sn>='' and exists (select 1 from (select x.gl_kc,"
            "x.gl_kczje from jxc_goodslist x where x.g_sn=b.g_sn and x.ck_sn=b.ck_sn order by "
            "x.gl_kdrq desc,x.id desc limit 1) d where jround(b.kc_sl,?)<>jround(d.gl_kc,?) or "
            "b.kc_zje is null or jround(b.kc_zje,?)<>jround(d.gl_kczje,?))")
            .arg(last("ck_name"), last("gl_kc"), last("gl_kczje"));
    binds << qtyDecimals << qtyDecimals << valueDecimals() << valueDecimals();
    if (oneWarehouse(warehouse)) {
        sql += QStringLiteral(" and b.ck_sn=?");
        binds << warehouse;
    }
    const QString k = sanitizeText(key.trimmed());
    if (!k.isEmpty()) {
        QStringList terms;
        for (const QString& column :
             {QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_jm"),
              QStringLiteral("a.gg_name"), QStringLiteral("a.color_name"), last("ck_name")}) {
            terms << column + kLikeEscape;
            binds << likeContains(k);
        }
        sql += QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    if (!goodsCondition.isEmpty())
        sql += QStringLiteral(" and ") + goodsCondition;
    return sql + QStringLiteral(" order by a.g_sn,b.ck_sn");
}

QList<StockMismatch> stockMismatches(const QString& warehouse, const QString& key) {
    QVariantList binds;
    const QString sql = stockCheckSql(warehouse, key, binds, QStringLiteral("%1"));

    QList<StockMismatch> out;
    for (const QSqlRecord& r : selectOverGoods(sql, binds, QStringLiteral("b.g_sn"))) {
        StockMismatch m;
        m.goods = r.value(0).toString();
        m.name = r.value(1).toString();
        m.shortCode = r.value(2).toString();
        m.unit = r.value(3).toString();
        m.sizeModel = r.value(4).toString();
        m.colour = r.value(5).toString();
        m.warehouse = r.value(6).toString();
        m.warehouseName = r.value(7).toString();
        m.goodsAverage = r.value(8).toDouble();
        m.stock = r.value(9).toDouble();
        m.ledgerQty = r.value(10).toDouble();
        m.ledgerValue = r.value(11).toDouble();
        out << m;
    }
    return out;
}

int syncStock(const QList<StockMismatch>& rows, StockSyncMode mode,
              const RepairProgress& progress) {
    Transaction tx;
    const QString today = todayText();
    int changed = 0;
    const int total = int(rows.size());
    int done = 0;
    for (const StockMismatch& m : rows) {
        if (progress)
            progress(done++, total);
        if (mode == StockSyncMode::StockFromLedger) {
            execSql(QStringLiteral("update jxc_kcsp set kc_sl=? where ck_sn=? and g_sn=?"),
                    {roundTo(m.ledgerQty, qtyDecimals), m.warehouse, m.goods});
            keepStockValueFromLedger(m.goods, m.warehouse);
            execSql(QStringLiteral("update jxc_goods set g_kc=coalesce((select jround(sum(kc_sl),"
                                   "?) from jxc_kcsp where g_sn=?),0) where g_sn=?"),
                    {qtyDecimals, m.goods, m.goods});
            ++changed;
            continue;
        }
        const double q = roundTo(m.stock - m.ledgerQty, qtyDecimals);
        if (q == 0) { // listed for its kept value alone
            keepStockValueFromLedger(m.goods, m.warehouse);
            ++changed;
            continue;
        }
        // Today, after a settlement's carried rows; rows dated later follow it.
        const QString date = appendedRowDate();
        const double c = costPriceAt(m.goods, m.warehouse, date);
        const QList<QSqlRecord> goods = selectRecords(
            QStringLiteral("select g_name,g_jm,dw_name,gg_name,color_name from jxc_goods where "
                           "g_sn=?"),
            {m.goods});
        if (goods.isEmpty())
            continue;
        const QSqlRecord& g = goods.first();
        execSql(QStringLiteral(
                    "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,dw_name,"
                    "gl_dj,gl_sl,gl_zje,gl_lr,u_name,a_name,ck_sn,ck_name,ghs_sn,ghs_name,gg_name,"
                    "color_name,gl_sysl,gl_fdmc,gl_dqkc,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje,"
                    "gl_checker,gl_chkrq,gl_note,gl_dzl) values (?,'',?,?,?,?,?,?,?,?,0,'',?,"
                    "?,?,'','同步',?,?,?,'',0,?,?,?,?,?,'',?,'库存同步',1)"),
                {LedgerTypes::ledgerFlagToWrite(QStringLiteral("qc")),
                 date,
                 m.goods,
                 g.value(0),
                 g.value(1),
                 g.value(2),
                 c,
                 q,
                 roundTo(c * q, amountDecimals),
                 operatorName,
                 m.warehouse,
                 m.warehouseName,
                 g.value(3),
                 g.value(4),
                 q,
                 roundTo(m.ledgerQty, qtyDecimals),
                 m.ledgerValue,
                 c,
                 roundTo(m.stock, qtyDecimals),
                 roundTo(roundTo(c * m.stock, valueDecimals()), amountDecimals),
                 today});
        walkFromToolRow(m.goods, m.warehouse, date);
        ++changed;
    }
    if (progress)
        progress(total, total);
    tx.commit();
    return changed;
}

QString editAverageCost(const QString& goods, const QString& warehouse, double newAverage) {
    if (newAverage < 0)
        return QStringLiteral("商品均价不能为负数！");
    const double p = roundTo(newAverage, amountDecimals);
    Transaction tx;
    if (oneWarehouse(warehouse)) {
        execSql(QStringLiteral("update jxc_kcsp set kc_cbj=? where g_sn=? and ck_sn=?"),
                {p, goods, warehouse});
        appendCostEdit(goods, warehouse, p);
        QVariantList binds;
        const QString average = stockedAverageSql(QStringLiteral("k"), binds);
        binds << goods;
        const QString a = getScalar(
            QStringLiteral("select %1 from jxc_kcsp k where k.g_sn=?").arg(average), binds);
        if (!a.isEmpty() && a.toDouble() != 0) // g_pjjj the walk has kept
            execSql(QStringLiteral("update jxc_goods set g_cbj=? where g_sn=?"),
                    {a.toDouble(), goods});
    } else {
        execSql(QStringLiteral("update jxc_kcsp set kc_cbj=? where g_sn=?"), {p, goods});
        execSql(QStringLiteral("update jxc_goods set g_pjjj=?,g_cbj=? where g_sn=?"),
                {p, p, goods});
        for (const QSqlRecord& r : selectRecords(
                 QStringLiteral(
                     "select distinct ck_sn from jxc_goodslist where g_sn=? order by ck_sn"),
                 {goods}))
            appendCostEdit(goods, r.value(0).toString(), p);
    }
    tx.commit();
    return {};
}

int syncOutboundCost(const QString& fromDate, const QString& warehouse,
                     const RepairProgress& progress) {
    Transaction tx;
    const bool one = oneWarehouse(warehouse);
    WalkOptions options;
    options.costOutbound = true;
    std::vector<WalkedPair> pairs = pairsOf(selectOverGoods(
        QStringLiteral("select distinct g_sn,ck_sn from jxc_goodslist where g_sn<>'00000000' and "
                       "gl_kdrq>=? and gl_flag in ('") +
            LedgerTypes::costSyncFlags().join(QStringLiteral("','")) + QStringLiteral("')") +
            (one ? QStringLiteral(" and ck_sn=?") : QString()) + QStringLiteral(" and %1"),
        one ? QVariantList{fromDate, warehouse} : QVariantList{fromDate}, QStringLiteral("g_sn")));
    sortPairs(pairs);
    const int walked = walkPairs(pairs, fromDate, options, progress);
    tx.commit();
    return walked;
}
