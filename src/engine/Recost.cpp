#include "engine/Recost.h"

#include "dataaccess/DataAccess.h"
#include "dataaccess/PendingRowValues.h"
#include "dataaccess/Transaction.h"
#include "engine/LedgerNumbers.h"
#include "engine/Parameters.h"
#include "engine/RecostStep.h"
#include "engine/TextUtils.h"

#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The new values of a changed row, in the order of the update below: gl_sqsl, gl_sqje,
// gl_pjjj, gl_kc, gl_kczje, then gl_cbj, gl_zcb, gl_lr (NaN: left as they are).
using RowValues = PendingRowValues::Values;
constexpr int kStateColumns = 5;
constexpr int kCostColumns = 3;
constexpr double kKeep = std::numeric_limits<double>::quiet_NaN();

// One walked row: its movement and what it holds now.
struct WalkRow {
    qint64 id = 0;
    LedgerMove move;
    RowValues stored{};
    bool anyNull = false;        // a running column is still empty
    bool customerReturn = false; // xt: its cost goes on a line of jxc_xsthsp
};

bool sameState(const RowRecost& r, const WalkRow& w) {
    return !w.anyNull && r.qtyBefore == w.stored[0] && r.valueBefore == w.stored[1] &&
           r.average == w.stored[2] && r.qty == w.stored[3] && r.value == w.stored[4];
}

bool sameCost(const RowRecost& r, const WalkRow& w) {
    return !r.costed ||
           (r.unitCost == w.stored[5] && r.totalCost == w.stored[6] && r.profit == w.stored[7]);
}

// The price range of the stock on hand before the walk's first row: the rows before it, back
// to the last one that left the stock at or below zero, replayed with the running columns
// they hold.
PriceRange priceRangeBefore(const QString& goods, const QString& warehouse,
                            const QString& fromDate) {
    struct Stored {
        LedgerMove move;
        double qtyBefore, qtyAfter, average;
    };
    std::vector<Stored> rows;
    QSqlQuery& q =
        cachedQuery(QStringLiteral("select gl_flag,gl_sl,gl_zje,gl_dj,gl_sqsl,gl_kc,gl_pjjj from "
                                   "jxc_goodslist where g_sn=? and ck_sn=? and gl_kdrq<? "
                                   "order by gl_kdrq desc,id desc"));
    q.bindValue(0, goods);
    q.bindValue(1, warehouse);
    q.bindValue(2, fromDate);
    execCached(q);
    while (q.next()) {
        const double qtyAfter = q.value(5).toDouble();
        if (qtyAfter <= 0)
            break;
        const double qty = q.value(1).toDouble();
        rows.push_back({{moveKind(q.value(0).toString(), qty), qty, q.value(2).toDouble(),
                         q.value(3).toDouble()},
                        q.value(4).toDouble(),
                        qtyAfter,
                        q.value(6).toDouble()});
        if (rows.back().qtyBefore <= 0)
            break;
    }
    q.finish();
    PriceRange range;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        carryPriceRange(range, it->move, it->qtyBefore, it->qtyAfter, it->average);
    return range;
}

// The cost of a sale or customer return on its document lines, as on its ledger row.
void writeLineCost(const QString& lineTable, const QString& prefix, qint64 ledgerId, double cost,
                   const RecostRules& rules, int valueDecimals) {
    QSqlQuery& q = cachedQuery(
        QStringLiteral("update %1 set %2cbj=?,%2zcb=jround(jround(%2sl*?,?),?) where g_sn="
                       "(select g_sn from jxc_goodslist where id=?) and gl_djh=(select gl_djh "
                       "from jxc_goodslist where id=?)")
            .arg(lineTable, prefix));
    q.bindValue(0, cost);
    q.bindValue(1, cost);
    q.bindValue(2, valueDecimals);
    q.bindValue(3, rules.amountDecimals);
    q.bindValue(4, ledgerId);
    q.bindValue(5, ledgerId);
    execCached(q);
}

} // namespace

void recostGoodsLedger(const QString& goods, const QString& warehouse, const QString& fromDate,
                       const QString& excludeId) {
    Transaction tx;
    const int valueDecimals = toBool(paraRoundTotals) ? paraTotalDecimals.toInt() : amountDecimals;
    const RecostRules rules(qtyDecimals, amountDecimals, valueDecimals, toBool(paraFixedCost));

    // Opening state: the last row of an earlier date.
    RunningState opening;
    {
        QSqlQuery& q = cachedQuery(
            QStringLiteral("select gl_kc,gl_pjjj,gl_kczje from jxc_goodslist where g_sn=? and "
                           "ck_sn=? and gl_kdrq<? order by gl_kdrq desc,id desc limit 1"));
        q.bindValue(0, goods);
        q.bindValue(1, warehouse);
        q.bindValue(2, fromDate);
        execCached(q);
        if (q.next()) {
            opening.qty = storedNumber(q.value(0).toDouble());
            opening.average = q.value(1).toDouble();
            opening.value = storedNumber(q.value(2).toDouble());
            if (opening.qty > 0)
                opening.range = PriceRange::unknown();
        } else {
            QSqlQuery& average =
                cachedQuery(QStringLiteral("select g_pjjj from jxc_goods where g_sn=?"));
            average.bindValue(0, goods);
            execCached(average);
            opening.average = average.next() ? average.value(0).toDouble() : 0.0;
            average.finish();
        }
        q.finish();
    }

    // The rows of that date and later, read whole before any is rewritten.
    QString range = QStringLiteral("g_sn=? and ck_sn=? and gl_kdrq>=?");
    QVariantList binds{goods, warehouse, fromDate};
    if (!excludeId.isEmpty()) {
        range += QStringLiteral(" and id<>?");
        binds.append(excludeId.toLongLong());
    }
    std::vector<WalkRow> rows;
    {
        QSqlQuery& select = cachedQuery(
            QStringLiteral("select id,gl_flag,gl_sl,gl_zje,gl_dj,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,"
                           "gl_kczje,gl_cbj,gl_zcb,gl_lr from jxc_goodslist where %1 "
                           "order by gl_kdrq,id")
                .arg(range));
        for (int i = 0; i < binds.size(); ++i)
            select.bindValue(i, binds.at(i));
        execCached(select);
        while (select.next()) {
            WalkRow& r = rows.emplace_back();
            r.id = select.value(0).toLongLong();
            r.move.qty = select.value(2).toDouble();
            const QString flag = select.value(1).toString();
            r.move.kind = moveKind(flag, r.move.qty);
            r.customerReturn = flag.compare(QLatin1String("xt"), Qt::CaseInsensitive) == 0;
            r.move.amount = select.value(3).toDouble();
            r.move.price = select.value(4).toDouble();
            for (int i = 0; i < kStateColumns + kCostColumns; ++i) {
                const QVariant value = select.value(5 + i);
                if (i < kStateColumns)
                    r.anyNull = r.anyNull || value.isNull();
                r.stored[i] = value.isNull() ? kKeep : value.toDouble();
            }
        }
        select.finish();
    }

    // The walk; once more from the start when a return needs the price range of stock the
    // walk did not build.
    RunningState state = opening;
    std::vector<RowRecost> walked;
    walked.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::optional<RowRecost> step = recostRow(state, rows[i].move, rules);
        if (!step) {
            opening.range = priceRangeBefore(goods, warehouse, fromDate);
            state = opening;
            walked.clear();
            i = std::size_t(-1);
            continue;
        }
        walked.push_back(*step);
    }

    PendingRowValues changed;
    std::vector<std::pair<const WalkRow*, double>> costedLines;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RowRecost& r = walked[i];
        const WalkRow& w = rows[i];
        const bool costChanged = !sameCost(r, w);
        if (sameState(r, w) && !costChanged)
            continue;
        RowValues values{r.qtyBefore, r.valueBefore, r.average, r.qty,
                         r.value,     kKeep,         kKeep,     kKeep};
        if (costChanged) {
            values[5] = r.unitCost;
            values[6] = r.totalCost;
            values[7] = r.profit;
            costedLines.emplace_back(&w, r.unitCost);
        }
        changed.set(w.id, values);
    }

    // Every changed row in one statement over the same range.
    changed.write(QStringLiteral("jxc_goodslist"),
                  QStringLiteral("gl_sqsl=pending_value(id,0),gl_sqje=pending_value(id,1),"
                                 "gl_pjjj=pending_value(id,2),gl_kc=pending_value(id,3),"
                                 "gl_kczje=pending_value(id,4),"
                                 "gl_cbj=coalesce(pending_value(id,5),gl_cbj),"
                                 "gl_zcb=coalesce(pending_value(id,6),gl_zcb),"
                                 "gl_lr=coalesce(pending_value(id,7),gl_lr)"),
                  range, binds);
    for (const auto& [row, cost] : costedLines) {
        if (row->customerReturn)
            writeLineCost(QStringLiteral("jxc_xsthsp"), QStringLiteral("th_"), row->id, cost, rules,
                          valueDecimals);
        else
            writeLineCost(QStringLiteral("jxc_lsxssp"), QStringLiteral("ls_"), row->id, cost, rules,
                          valueDecimals);
    }

    // The stock row takes the final average, whatever the walk started from.
    if (!rules.fixedCost) {
        QSqlQuery& cost =
            cachedQuery(QStringLiteral("update jxc_kcsp set kc_cbj=? where ck_sn=? and g_sn=?"));
        cost.bindValue(0, state.average);
        cost.bindValue(1, warehouse);
        cost.bindValue(2, goods);
        execCached(cost);
    }
    tx.commit();
}

void recostLedger(const QString& ledgerId, const QString& mode) {
    const QList<QSqlRecord> start =
        selectRecords(QStringLiteral("select g_sn,ck_sn,gl_kdrq from jxc_goodslist where id=?"),
                      {ledgerId.toLongLong()});
    if (start.isEmpty())
        return;
    const QSqlRecord& r = start.first();
    recostGoodsLedger(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                      mode == u"1" ? ledgerId : QString());
}
